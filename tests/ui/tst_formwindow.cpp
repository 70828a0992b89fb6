// The window paints nothing before its first activation, which hides
// controls, and paints all of it then.
#include "formwindow.h"

#include <QTest>

namespace {

class PaintCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class FormWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void paintsOnlyOnceActivated();
};

void FormWindowTest::paintsOnlyOnceActivated()
{
    FormWindow window;
    auto *content = new PaintCounter(&window);
    window.setCentralWidget(content);
    int paintsBeforeActivation = -1;
    connect(&window, &FormWindow::firstActivated, this, [&] { paintsBeforeActivation = content->paints; });

    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(paintsBeforeActivation, 0);
    QTRY_VERIFY(content->paints > 0);
}

QTEST_MAIN(FormWindowTest)
#include "tst_formwindow.moc"
