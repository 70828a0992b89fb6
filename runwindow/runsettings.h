#pragma once

#include "distillate.h"
#include "profiles.h"
#include "units.h"

#include <QString>

#include <optional>
#include <vector>

class QSettings;

// What the user sets for a run, remembered as the user's defaults: how the
// log is read (the units of columns whose headers name none, the charge),
// the form of the correlation, the cut points, the unit of the AETs shown
// and the vapour ceiling. Lists and amounts are kept as typed and read by
// the run-log library's readers, so that they mean what aet's options mean.
struct RunSettings {
    profiles::Profile profile = profiles::Profile::astm; // aet's
    std::optional<double> watsonK;
    std::optional<units::TemperatureUnit> aetUnit; // nothing: the log's
    units::TemperatureUnit temperatureUnit = units::TemperatureUnit::celsius;
    units::PressureUnit pressureUnit = units::PressureUnit::torr;
    QString cuts;          // comma-separated; empty: a crude assay's
    QString charge;        // "500 g"; empty: the distillate is a percentage
    QString vapourCeiling; // the cracking limit; empty: none

    static RunSettings load(QSettings &settings);
    void save(QSettings &settings) const;

    profiles::Method method() const { return {profile, watsonK}; }
    // Each throws a Failure that names the setting when its text cannot be
    // read; unit is that of a value written without one.
    std::optional<distillate::Amount> chargeAmount() const;
    // The cut points as given, from the lowest up, as aet reduce takes them.
    std::vector<units::Temperature> cutPoints(units::TemperatureUnit unit) const;
    std::optional<units::Temperature> ceiling(units::TemperatureUnit unit) const;
    // All of them, for a dialog that must not accept what a run cannot use.
    void check() const;
};
