// Standard icons read at their first use look as the style's own.
#include "deferrediconstyle.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTest>

class DeferredIconStyleTest : public QObject
{
    Q_OBJECT

private slots:
    // First: once any image is read, the plugins stay loaded.
    void menuBarLoadsNoImagePlugin();
    void sameIcons_data();
    void sameIcons();
};

void DeferredIconStyleTest::menuBarLoadsNoImagePlugin()
{
    QApplication::setStyle(new DeferredIconStyle);
    QMenuBar bar;
    bar.addMenu(QStringLiteral("&File"));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(!maps.readAll().contains("/imageformats/"));
}

void DeferredIconStyleTest::sameIcons_data()
{
    QTest::addColumn<QStyle::StandardPixmap>("which");
    QTest::addColumn<qreal>("scale");
    for (qreal scale : {1.0, 2.0}) {
        QTest::addRow("menu bar overflow, x%g", scale) << QStyle::SP_ToolBarHorizontalExtensionButton << scale;
        QTest::addRow("error box, x%g", scale) << QStyle::SP_MessageBoxCritical << scale;
    }
}

void DeferredIconStyleTest::sameIcons()
{
    QFETCH(QStyle::StandardPixmap, which);
    QFETCH(qreal, scale);
    const DeferredIconStyle style;
    const QIcon deferred = style.standardIcon(which);
    const QIcon read = style.baseStyle()->standardIcon(which);
    QVERIFY(!deferred.isNull());
    QCOMPARE(deferred.availableSizes(), read.availableSizes());
    const QPixmap shown = deferred.pixmap(QSize(16, 16), scale);
    QCOMPARE(shown.devicePixelRatio(), read.pixmap(QSize(16, 16), scale).devicePixelRatio());
    QCOMPARE(shown.toImage(), read.pixmap(QSize(16, 16), scale).toImage());
}

QTEST_MAIN(DeferredIconStyleTest)
#include "tst_deferrediconstyle.moc"
