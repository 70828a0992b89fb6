// shrinkpictures: a build tool. Shrinks the window's pictures to the size
// their boxes have on a screen of scale 1, the same way the window would,
// and writes them as C++ tables, compressed as qCompress() packs them, so
// that the window only inflates the one it shows.
//
//   shrinkpictures OUTPUT.cpp WIDTH HEIGHT RESOURCE_PATH=BMP_FILE...

#include "stretchedbitmap.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "shrinkpictures: %s\n", qPrintable(message));
    std::exit(1);
}

// Returns the size of the table written.
qsizetype writeTable(QTextStream &out, int index, const QImage &picture)
{
    // RGB32 rows have no padding, so the pixels are one block.
    const QByteArray packed = qCompress(picture.constBits(), picture.sizeInBytes(), 9);
    if (packed.isEmpty())
        fail(QStringLiteral("cannot compress picture %1").arg(index));
    out << "const uchar packed" << index << "[] = {";
    for (qsizetype i = 0; i < packed.size(); ++i)
        out << (i % 16 ? " " : "\n    ") << static_cast<uchar>(packed[i]) << ',';
    out << "\n};\n\n";
    return packed.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 5)
        fail(QStringLiteral("usage: shrinkpictures OUTPUT.cpp WIDTH HEIGHT RESOURCE_PATH=BMP_FILE..."));
    const QSize size(arguments[2].toInt(), arguments[3].toInt());
    if (size.isEmpty())
        fail(QStringLiteral("no size %1 x %2").arg(arguments[2], arguments[3]));

    QSaveFile output(arguments[1]);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Text))
        fail(QStringLiteral("cannot write %1").arg(arguments[1]));
    QTextStream out(&output);
    out << "// Made by shrinkpictures at build time from the window's pictures.\n"
           "#include \"shrunkpictures.h\"\n\nnamespace {\n\n";
    QStringList entries;
    for (qsizetype i = 4; i < arguments.size(); ++i) {
        const qsizetype equals = arguments[i].indexOf(u'=');
        if (equals <= 0)
            fail(QStringLiteral("'%1' is not RESOURCE_PATH=BMP_FILE").arg(arguments[i]));
        QFile file(arguments[i].mid(equals + 1));
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(file.fileName()));
        const QImage picture = StretchedBitmap::read(file.readAll(), false, size);
        if (picture.isNull())
            fail(QStringLiteral("%1 is no 8-bit BMP").arg(file.fileName()));
        const int index = static_cast<int>(entries.size());
        const qsizetype packedSize = writeTable(out, index, picture);
        entries << QStringLiteral("    {\"%1\", %2, %3, packed%4, %5},\n")
                       .arg(arguments[i].left(equals))
                       .arg(size.width())
                       .arg(size.height())
                       .arg(index)
                       .arg(packedSize);
    }
    out << "const ShrunkPicture table[] = {\n"
        << entries.join(QString()) << "};\n\n} // namespace\n\n"
        << "const std::span<const ShrunkPicture> shrunkPictures(table);\n";
    out.flush();
    if (out.status() != QTextStream::Ok || !output.commit())
        fail(QStringLiteral("cannot write %1").arg(arguments[1]));
    return 0;
}
