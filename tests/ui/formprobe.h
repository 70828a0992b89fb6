/*
 * Each test builds one probe, which holds the calculator window by value, so the window is created
 * and destroyed with it. Controls are looked up by object name on every call rather than cached,
 * and a missing name aborts the whole run.
 */
#pragma once

#include "AET_Unit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

// Starts the window as the program does and gives the tests its controls and
// a read-only look at the calculator state.
class FormProbe
{
public:
    FormProbe()
    {
        form.show();
        // Tests type straight into the focused box, so they must not start before the window is
        // active.
        if (!QTest::qWaitForWindowActive(&form))
            qFatal("the calculator window was never activated");
    }

    // A window that the test shows itself.
    struct NotShown {
    };
    // Leaves the window hidden, so the test decides when it is shown and activated.
    explicit FormProbe(NotShown) { }

    template <class Control = QWidget>
    Control *control(const char *name)
    {
        auto *found = form.findChild<Control *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    QLineEdit *tempEdit() { return control<QLineEdit>("TempEdit"); }
    QLineEdit *pressureEdit() { return control<QLineEdit>("PressureEdit"); }
    QPlainTextEdit *aetMemo() { return control<QPlainTextEdit>("AET_Memo"); }
    QLabel *tempUnits() { return control<QLabel>("TempUnitsLabel"); }
    QLabel *pressureUnits() { return control<QLabel>("PressureUnitsLabel"); }
    QLabel *aetUnits() { return control<QLabel>("AET_UnitsLabel"); }

    // These read the window's fields directly, so a test can tell a computed, displayed value from
    // a committed entry.
    bool tempValid() const { return form.TempValid; }
    bool pressureValid() const { return form.PressureValid; }
    bool aetValid() const { return form.AET_Valid; }
    bool inCelsius() const { return form.TempInCelsius; }
    bool inTorr() const { return form.PressureInTorr; }
    double tempValue() const { return form.TempValue; }
    double pressureValue() const { return form.PressureValue; }
    int pictureStep() const { return form.PictureStep; }

    TAET_Form form;
};
