#include "rawicon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

class RawIconTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsThePng_data();
    void sameAsThePng();
    void wrongSizeIsNull();
};

void RawIconTest::sameAsThePng_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("png");
    QTest::newRow("32 px") << 32 << QStringLiteral(RESOURCES_DIR "/app-icon.png");
    QTest::newRow("64 px, for 2x") << 64 << QStringLiteral(RESOURCES_DIR "/app-icon-64.png");
}

// The window's icon, as it is shown at each size, is the installed PNG icon.
void RawIconTest::sameAsThePng()
{
    QFETCH(int, side);
    QFETCH(QString, png);
    const QIcon icon = rawIcon({{QStringLiteral(":/icons/app-icon.rgba"), QSize(32, 32)},
                                {QStringLiteral(":/icons/app-icon@2x.rgba"), QSize(64, 64)}});
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(64, 64)}));
    const QImage image(png);
    QVERIFY(!image.isNull());
    // Both through a pixmap, as the window shows them.
    QCOMPARE(icon.pixmap(side, side).toImage(), QPixmap::fromImage(image).toImage());
}

void RawIconTest::wrongSizeIsNull()
{
    QVERIFY(rawIcon({{QStringLiteral(":/icons/app-icon.rgba"), QSize(16, 16)}}).isNull());
    QVERIFY(rawIcon({{QStringLiteral(":/icons/no-such-icon.rgba"), QSize(32, 32)}}).isNull());
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(resources);
    RawIconTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rawicon.moc"
