#include "runsettings.h"

#include "failure.h"
#include "quantity.h"
#include "valuelist.h"

#include <QSettings>

#include <charconv>

namespace {

std::string utf8(const QString &text)
{
    return text.trimmed().toStdString();
}

QString name(std::string_view symbol)
{
    return QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
}

// A setting's own message in front of the reader's.
template <class Read>
auto reading(const char *setting, Read read)
{
    try {
        return read();
    } catch (const Failure &failure) {
        throw Failure(failure.status(), std::string(setting) + ": " + failure.what());
    }
}

} // namespace

RunSettings RunSettings::load(QSettings &settings)
{
    RunSettings run;
    settings.beginGroup(QStringLiteral("run"));
    const std::string profile = settings.value(QStringLiteral("profile")).toString().toStdString();
    run.profile = profiles::profileNamed(profile).value_or(run.profile);
    const std::string k = settings.value(QStringLiteral("k")).toString().toStdString();
    double value = 0.0;
    const auto [end, error] = std::from_chars(k.data(), k.data() + k.size(), value);
    if (!k.empty() && error == std::errc() && end == k.data() + k.size() && value >= profiles::lowestWatsonK
        && value <= profiles::highestWatsonK)
        run.watsonK = value;
    run.aetUnit = units::temperatureUnit(settings.value(QStringLiteral("aetUnit")).toString().toStdString());
    run.temperatureUnit = units::temperatureUnit(
                              settings.value(QStringLiteral("temperatureUnit")).toString().toStdString())
                              .value_or(run.temperatureUnit);
    run.pressureUnit = units::pressureUnit(settings.value(QStringLiteral("pressureUnit")).toString().toStdString())
                           .value_or(run.pressureUnit);
    run.cuts = settings.value(QStringLiteral("cuts")).toString();
    run.charge = settings.value(QStringLiteral("charge")).toString();
    run.vapourCeiling = settings.value(QStringLiteral("vapourCeiling")).toString();
    settings.endGroup();
    return run;
}

void RunSettings::save(QSettings &settings) const
{
    settings.beginGroup(QStringLiteral("run"));
    settings.setValue(QStringLiteral("profile"), name(profiles::name(profile)));
    settings.setValue(QStringLiteral("k"), watsonK ? QString::fromStdString(quantity::roundTrip(*watsonK)) : QString());
    settings.setValue(QStringLiteral("aetUnit"), aetUnit ? name(units::symbol(*aetUnit)) : QString());
    settings.setValue(QStringLiteral("temperatureUnit"), name(units::symbol(temperatureUnit)));
    settings.setValue(QStringLiteral("pressureUnit"), name(units::symbol(pressureUnit)));
    settings.setValue(QStringLiteral("cuts"), cuts);
    settings.setValue(QStringLiteral("charge"), charge);
    settings.setValue(QStringLiteral("vapourCeiling"), vapourCeiling);
    settings.endGroup();
}

std::optional<distillate::Amount> RunSettings::chargeAmount() const
{
    const std::string text = utf8(charge);
    if (text.empty())
        return std::nullopt;
    const std::optional<distillate::Amount> amount = quantity::readAmount(text);
    if (!amount)
        throw Failure(Failure::usage,
                      "Charge " + quantity::quoted(text)
                          + ": give it as a positive amount with its unit, for example 500 g, "
                            "1.5 kg, 750 mL or 1 L");
    return amount;
}

std::vector<units::Temperature> RunSettings::cutPoints(units::TemperatureUnit unit) const
{
    return valuelist::fromLowest(reading("Cut points", [&] { return valuelist::cutPoints(utf8(cuts), unit); }));
}

std::optional<units::Temperature> RunSettings::ceiling(units::TemperatureUnit unit) const
{
    const std::string text = utf8(vapourCeiling);
    if (text.empty())
        return std::nullopt;
    return reading("Vapour ceiling", [&] {
        const units::Temperature ceiling = quantity::readTemperature(text, unit);
        quantity::checkTemperature(ceiling);
        return ceiling;
    });
}

void RunSettings::check() const
{
    chargeAmount();
    cutPoints(aetUnit.value_or(temperatureUnit));
    ceiling(aetUnit.value_or(temperatureUnit));
}
