// The window icon read from raw pixels is the installed PNG icon.
#include "rawicon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

class RawIconTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsThePng();
    void wrongSizeIsNull();
};

void RawIconTest::sameAsThePng()
{
    const QIcon icon = rawIcon(QStringLiteral(":/icons/app-icon.rgba"), QSize(32, 32));
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    const QImage png(QStringLiteral(RESOURCES_DIR "/app-icon.png"));
    QVERIFY(!png.isNull());
    // Both as the window shows them, through a pixmap.
    QCOMPARE(icon.pixmap(32, 32).toImage(), QPixmap::fromImage(png).toImage());
}

void RawIconTest::wrongSizeIsNull()
{
    QVERIFY(rawIcon(QStringLiteral(":/icons/app-icon.rgba"), QSize(16, 16)).isNull());
    QVERIFY(rawIcon(QStringLiteral(":/icons/no-such-icon.rgba"), QSize(32, 32)).isNull());
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(resources);
    RawIconTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rawicon.moc"
