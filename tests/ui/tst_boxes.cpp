// The entry boxes under the window: the key code goes to the window by
// reference, and a window that sets it to 0 keeps the key from the box.
#include "editbox.h"
#include "memobox.h"

#include <QTest>

class BoxesTest : public QObject
{
    Q_OBJECT

private slots:
    void zeroKeyIsSwallowed_data();
    void zeroKeyIsSwallowed();
};

void BoxesTest::zeroKeyIsSwallowed_data()
{
    QTest::addColumn<bool>("memo");
    QTest::newRow("edit box") << false;
    QTest::newRow("memo") << true;
}

void BoxesTest::zeroKeyIsSwallowed()
{
    QFETCH(bool, memo);
    EditBox edit;
    MemoBox memoBox;
    const auto swallowX = [](QObject *, quint16 &key, Qt::KeyboardModifiers) {
        if (key == 'X')
            key = 0;
    };
    connect(&edit, &EditBox::keyDown, this, swallowX);
    connect(&memoBox, &MemoBox::keyDown, this, swallowX);
    BoxText &box = memo ? static_cast<BoxText &>(memoBox) : edit;
    QWidget *widget = memo ? static_cast<QWidget *>(&memoBox) : &edit;

    QTest::keyClicks(widget, QStringLiteral("AXB"));
    QCOMPARE(box.boxText(), QStringLiteral("AB"));
}

QTEST_MAIN(BoxesTest)
#include "tst_boxes.moc"
