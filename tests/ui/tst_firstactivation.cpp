// The first activation under a real window manager, which activates a new
// window some time after it is mapped: a click that comes before that counts,
// and the captions agree with the units in use.
#include "formprobe.h"

class FirstActivationTest : public QObject
{
    Q_OBJECT

private slots:
    void clickBeforeTheWindowManagerActivates();
};

void FirstActivationTest::clickBeforeTheWindowManagerActivates()
{
    FormProbe w{FormProbe::NotShown{}};
    w.form.show();
    QVERIFY(!w.form.isActiveWindow());
    QTest::mouseClick(w.tempUnits(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QTRY_VERIFY(w.tempEdit()->hasFocus());

    QVERIFY(!w.inCelsius());
    QCOMPARE(w.tempUnits()->text(), QStringLiteral("°F"));
    QCOMPARE(w.aetUnits()->text(), QStringLiteral("°F"));
}

QTEST_MAIN(FirstActivationTest)
#include "tst_firstactivation.moc"
