// The window as a whole: its description, the menu, the information panels
// and the picture rotation, driven by real clicks, keys and timer ticks.
#include "../palettes.h"
#include "formprobe.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const char *const rightHandArea[] = {"Image1", "Image2", "Image3", "InstructionsMemo", "AboutMemo", "OkButton"};

// How many colours an image holds: one for an empty area, hundreds for a
// picture.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

} // namespace

class WindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyControlIsVisibleBeforeActivation();
    void description();
    void accessibleNames();
    void accessibleDescriptionsFollowTheUnits();
    void unitLabelsHaveAPressAction();
    void picturesShow();
    void readableUnderADarkPalette();
    void longPasteStaysResponsive_data();
    void longPasteStaysResponsive();
    void scrollsWhenSmallerThanItsContent();
    void tabOrder_data();
    void tabOrder();
    void panels_data();
    void panels();
    void pictureRotation();
    void ticksWhilePanelIsOpen();
    void focusRestsOnTheWindowAfterOk();
    void exitClosesTheWindow();

private:
    FormProbe *w = nullptr;
    void choose(const char *menu, const char *item);
    void tick();
    QStringList shownOnTheRight();
};

void WindowTest::init()
{
    // The handlers are connected in code, which the compiler checks; what is
    // left to fail at run time (a control missing from the description, and
    // so a null sender) Qt reports only as a warning.
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("connect|signal|slot"), QRegularExpression::CaseInsensitiveOption));
    w = new FormProbe;
}

void WindowTest::cleanup()
{
    delete w;
    w = nullptr;
}

// Opens a menu of the menu bar with the mouse and clicks one of its items.
void WindowTest::choose(const char *menu, const char *item)
{
    auto *bar = w->control<QMenuBar>("MainMenu1");
    auto *popup = w->control<QMenu>(menu);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popup->menuAction()).center());
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    auto *action = w->control<QAction>(item);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
    QTRY_VERIFY(!popup->isVisible());
}

// One tick of the ten-second timer, without waiting ten seconds.
void WindowTest::tick()
{
    auto *timer = w->control<QTimer>("Timer1");
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

QStringList WindowTest::shownOnTheRight()
{
    QStringList shown;
    for (const char *name : rightHandArea) {
        if (w->control(name)->isVisible())
            shown << QLatin1String(name);
    }
    return shown;
}

void WindowTest::everyControlIsVisibleBeforeActivation()
{
    TAET_Form unshown;
    const QList<QWidget *> controls =
        unshown.findChild<QWidget *>(QStringLiteral("ClientArea"))->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QVERIFY(!controls.isEmpty());
    for (QWidget *control : controls)
        QVERIFY2(!control->isHidden(), qPrintable(control->objectName()));

    QCOMPARE(shownOnTheRight(), QStringList{QStringLiteral("Image3")});
    QCOMPARE(w->pictureStep(), 3);
}

void WindowTest::description()
{
    QCOMPARE(w->form.windowTitle(), QStringLiteral("Quentara Tevarin 1.0"));
    QVERIFY(!w->form.windowIcon().isNull());
    QCOMPARE(w->form.pos(), QPoint(5, 7));

    const QStringList hinted{QStringLiteral("TempUnitsLabel"), QStringLiteral("PressureUnitsLabel"),
                             QStringLiteral("AET_UnitsLabel")};
    for (QWidget *control : w->form.findChildren<QWidget *>()) {
        const bool unit = hinted.contains(control->objectName());
        QCOMPARE(control->toolTip(), unit ? QStringLiteral("Click to change") : QString());
    }

    QCOMPARE(w->control<QTimer>("Timer1")->interval(), 10'000);
    QVERIFY(w->control<QTimer>("Timer1")->isActive());

    // Every font at the pixel size the description gives it, in the font
    // that stands in for the description's.
    for (QWidget *control : w->form.findChildren<QWidget *>()) {
        const QVariant height = control->property("pixelHeight");
        if (height.isValid())
            QCOMPARE(control->font().pixelSize(), height.toInt());
    }
    QCOMPARE(QFontInfo(w->tempEdit()->font()).family(), QStringLiteral("Liberation Sans"));
}

void WindowTest::accessibleNames()
{
    QCOMPARE(QAccessible::queryAccessibleInterface(w->tempEdit())->text(QAccessible::Name),
             QStringLiteral("Actual Temperature"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w->pressureEdit())->text(QAccessible::Name),
             QStringLiteral("Pressure"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w->aetMemo())->text(QAccessible::Name),
             QStringLiteral("Atmospheric Equivalent Temperature"));
    QTest::mouseClick(w->pressureUnits(), Qt::LeftButton);
    QCOMPARE(QAccessible::queryAccessibleInterface(w->pressureUnits())->text(QAccessible::Name), QStringLiteral("kPa"));
}

void WindowTest::accessibleDescriptionsFollowTheUnits()
{
    const auto description = [](QWidget *box) {
        return QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description);
    };
    QCOMPARE(description(w->tempEdit()), QStringLiteral("°C, from 0 to 500"));
    QCOMPARE(description(w->aetMemo()), QStringLiteral("°C, from 0 to 500"));
    QCOMPARE(description(w->pressureEdit()), QStringLiteral("Torr, from 0.01 to 760"));
    QTest::mouseClick(w->aetUnits(), Qt::LeftButton);
    QTest::mouseClick(w->pressureUnits(), Qt::LeftButton);
    QCOMPARE(description(w->tempEdit()), QStringLiteral("°F, from 32 to 932"));
    QCOMPARE(description(w->aetMemo()), QStringLiteral("°F, from 32 to 932"));
    QCOMPARE(description(w->pressureEdit()), QStringLiteral("kPa, from 0.002 to 101.306"));
}

// A screen reader presses a unit label as a click would.
void WindowTest::unitLabelsHaveAPressAction()
{
    QTest::keyClicks(w->tempEdit(), QStringLiteral("150"));
    QTest::keyClick(w->tempEdit(), Qt::Key_Return);
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(w->pressureUnits())->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(w->pressureUnits()->text(), QStringLiteral("kPa"));
    QVERIFY(!w->inTorr());
    QCOMPARE(w->tempEdit()->text(), QString());
}

// The picture area as the user sees it, at start-up and after the first turn:
// a picture each time, and another one after the turn.
void WindowTest::picturesShow()
{
    QWidget *area = w->control("Image3");
    const QRect onScreen(area->mapTo(&w->form, QPoint()), area->size());
    const QImage first = w->form.grab(onScreen).toImage();
    tick();
    const QImage second = w->form.grab(onScreen).toImage();
    QVERIFY2(colourCount(first) > 100, "no picture at start-up");
    QVERIFY2(colourCount(second) > 100, "no picture after the first turn");
    QVERIFY(first != second);
}

// Wherever the window fixes a background or a text colour, it fixes the
// other one too, so that no desktop palette makes a text unreadable.
void WindowTest::readableUnderADarkPalette()
{
    const QPalette desktop = QApplication::palette();
    const QString desktopStyle = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());
    const auto restore = qScopeGuard([&] {
        QApplication::setStyle(desktopStyle);
        QApplication::setPalette(desktop);
    });
    for (const char *panel : {"Instructions1", "About1"})
        choose("Help1", panel);

    for (QWidget *control : w->control("ClientArea")->findChildren<QWidget *>()) {
        const bool textBox = qobject_cast<QLineEdit *>(control) || qobject_cast<QPlainTextEdit *>(control);
        const QPalette::ColorRole background = textBox ? QPalette::Base : control->backgroundRole();
        const QPalette::ColorRole text = textBox ? QPalette::Text : control->foregroundRole();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QPalette &palette = control->palette();
            QVERIFY2(contrast(palette.color(group, background), palette.color(group, text)) >= 3,
                     qPrintable(control->objectName()));
        }
    }
}

void WindowTest::longPasteStaysResponsive_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("panel");

    for (const char *box : {"TempEdit", "PressureEdit", "AET_Memo", "Memo1"})
        QTest::newRow(box) << QString::fromLatin1(box) << QString();
    QTest::newRow("InstructionsMemo") << QStringLiteral("InstructionsMemo") << QStringLiteral("Instructions1");
    QTest::newRow("AboutMemo") << QStringLiteral("AboutMemo") << QStringLiteral("About1");
}

// A megabyte without line breaks, pasted with Ctrl+V: every text control
// takes what a one-line box takes of it, and the next key is handled and
// painted in a moment, where laying out the whole paste took minutes.
void WindowTest::longPasteStaysResponsive()
{
    QFETCH(QString, control);
    QFETCH(QString, panel);
    if (!panel.isEmpty())
        choose("Help1", panel.toLatin1().constData());
    QWidget *target = w->control(control.toLatin1().constData());
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::clipboard()->setText(QString(1 << 20, u'7'));

    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_1);
    QCoreApplication::processEvents();
    target->repaint();
    QVERIFY2(timer.elapsed() < 10'000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    const auto *memo = qobject_cast<QPlainTextEdit *>(target);
    const qsizetype taken = memo ? memo->toPlainText().size() : qobject_cast<QLineEdit *>(target)->text().size();
    QVERIFY(taken <= QLineEdit().maxLength());
}

void WindowTest::scrollsWhenSmallerThanItsContent()
{
    auto *scroll = w->control<QScrollArea>("ScrollBox");
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    w->form.resize(300, 250);
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->isVisible());
}

void WindowTest::tabOrder_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QStringList>("order");

    const QStringList boxes{QStringLiteral("TempEdit"), QStringLiteral("PressureEdit"), QStringLiteral("AET_Memo"),
                            QStringLiteral("Memo1")};
    QTest::newRow("instructions") << QStringLiteral(
        "Instructions1") << boxes + QStringList{QStringLiteral("InstructionsMemo"), QStringLiteral("OkButton")};
    QTest::newRow("about") << QStringLiteral("About1")
                           << boxes + QStringList{QStringLiteral("OkButton"), QStringLiteral("AboutMemo")};
    QTest::newRow("pictures") << QString() << boxes;
}

// Tab walks the visible controls in order and comes back round.
void WindowTest::tabOrder()
{
    QFETCH(QString, panel);
    QFETCH(QStringList, order);
    if (!panel.isEmpty())
        choose("Help1", panel.toLatin1().constData());
    w->tempEdit()->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i <= order.size(); ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, order + QStringList{order.first()});
}

void WindowTest::panels_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QStringList>("shown");

    const QString instructions = QStringLiteral("Instructions1");
    const QString about = QStringLiteral("About1");
    const QString ok = QStringLiteral("Ok");
    const QStringList instructionsPanel{QStringLiteral("InstructionsMemo"), QStringLiteral("OkButton")};
    const QStringList aboutPanel{QStringLiteral("AboutMemo"), QStringLiteral("OkButton")};
    const QStringList firstPicture{QStringLiteral("Image3")};

    QTest::newRow("instructions") << QStringList{instructions} << instructionsPanel;
    QTest::newRow("about") << QStringList{about} << aboutPanel;
    QTest::newRow("instructions, then about") << QStringList{instructions, about} << aboutPanel;
    QTest::newRow("about, then instructions") << QStringList{about, instructions} << instructionsPanel;
    QTest::newRow("instructions twice") << QStringList{instructions, instructions} << instructionsPanel;
    QTest::newRow("instructions, Ok") << QStringList{instructions, ok} << firstPicture;
    QTest::newRow("about, Ok") << QStringList{about, ok} << firstPicture;
    QTest::newRow("Ok, then about") << QStringList{instructions, ok, about} << aboutPanel;
}

void WindowTest::panels()
{
    QFETCH(QStringList, choices);
    QFETCH(QStringList, shown);
    tick(); // leave the first picture, so that Ok visibly returns to it
    for (const QString &choice : choices) {
        if (choice == QLatin1String("Ok"))
            QTest::mouseClick(w->control("OkButton"), Qt::LeftButton);
        else
            choose("Help1", choice.toLatin1().constData());
    }
    QCOMPARE(shownOnTheRight(), shown);
}

void WindowTest::pictureRotation()
{
    QStringList seen{shownOnTheRight()};
    for (int i = 0; i < 4; ++i) {
        tick();
        seen << shownOnTheRight();
    }
    QCOMPARE(seen,
             (QStringList{QStringLiteral("Image3"), QStringLiteral("Image2"), QStringLiteral("Image1"),
                          QStringLiteral("Image3"), QStringLiteral("Image2")}));
}

void WindowTest::ticksWhilePanelIsOpen()
{
    tick();
    QCOMPARE(w->pictureStep(), 2);
    choose("Help1", "About1");
    tick();
    tick();
    QCOMPARE(shownOnTheRight(), (QStringList{QStringLiteral("AboutMemo"), QStringLiteral("OkButton")}));
    QCOMPARE(w->pictureStep(), 2);

    QTest::mouseClick(w->control("OkButton"), Qt::LeftButton);
    QCOMPARE(shownOnTheRight(), QStringList{QStringLiteral("Image3")});
    QCOMPARE(w->pictureStep(), 3);
    QVERIFY(w->control<QTimer>("Timer1")->isActive());
    tick();
    QCOMPARE(shownOnTheRight(), QStringList{QStringLiteral("Image2")});
}

// Ok hides the button that has the focus: the focus stays with the window,
// keys reach no box, and Tab enters the temperature box.
void WindowTest::focusRestsOnTheWindowAfterOk()
{
    QTest::keyClicks(w->tempEdit(), QStringLiteral("150"));
    QTest::keyClick(w->tempEdit(), Qt::Key_Return);
    choose("Help1", "Instructions1");
    QTest::mouseClick(w->control("OkButton"), Qt::LeftButton);

    QCOMPARE(QApplication::focusWidget(), &w->form);
    QTest::keyClicks(&w->form, QStringLiteral("99"));
    QTest::keyClick(&w->form, Qt::Key_Return);
    QCOMPARE(w->tempEdit()->text(), QStringLiteral("  150.0"));
    QVERIFY(w->tempValid());

    QTest::keyClick(&w->form, Qt::Key_Tab);
    QVERIFY(w->tempEdit()->hasFocus());
    QCOMPARE(w->tempEdit()->text(), QString());
    QVERIFY(!w->tempValid());

    // The same when a menu choice hides the panel memo that has the focus.
    choose("Help1", "About1");
    w->control("AboutMemo")->setFocus(Qt::MouseFocusReason);
    choose("Help1", "Instructions1");
    QCOMPARE(QApplication::focusWidget(), &w->form);
}

void WindowTest::exitClosesTheWindow()
{
    choose("File1", "Exit1");
    QVERIFY(!w->form.isVisible());
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
