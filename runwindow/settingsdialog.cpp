#include "settingsdialog.h"

#include "failure.h"
#include "profiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

constexpr units::TemperatureUnit temperatureUnits[] = {units::TemperatureUnit::celsius,
                                                       units::TemperatureUnit::fahrenheit,
                                                       units::TemperatureUnit::kelvin, units::TemperatureUnit::rankine};
constexpr units::PressureUnit pressureUnits[] = {
    units::PressureUnit::torr, units::PressureUnit::mmHg, units::PressureUnit::kPa, units::PressureUnit::pascal,
    units::PressureUnit::mbar, units::PressureUnit::hPa,  units::PressureUnit::bar, units::PressureUnit::psia,
    units::PressureUnit::inHg, units::PressureUnit::atm};
constexpr profiles::Profile profileList[] = {profiles::Profile::window, profiles::Profile::astm,
                                             profiles::Profile::api};

QString symbol(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <class Unit, std::size_t count>
QComboBox *unitBox(const Unit (&list)[count], Unit chosen, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const Unit unit : list) {
        box->addItem(symbol(units::symbol(unit)), static_cast<int>(unit));
        if (unit == chosen)
            box->setCurrentIndex(box->count() - 1);
    }
    return box;
}

template <class Value>
Value chosen(const QComboBox *box)
{
    return static_cast<Value>(box->currentData().toInt());
}

QLineEdit *textBox(const QString &text, const QString &placeholder, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setPlaceholderText(placeholder);
    box->setAccessibleDescription(placeholder);
    box->setClearButtonEnabled(true);
    return box;
}

} // namespace

SettingsDialog::SettingsDialog(const RunSettings &settings, QWidget *parent)
    : QDialog(parent),
      profile_(new QComboBox(this)),
      useK_(new QCheckBox(tr("Correct for &K"), this)),
      k_(new QDoubleSpinBox(this)),
      aetUnit_(new QComboBox(this)),
      temperatureUnit_(unitBox(temperatureUnits, settings.temperatureUnit, this)),
      pressureUnit_(unitBox(pressureUnits, settings.pressureUnit, this)),
      cuts_(textBox(settings.cuts, tr("a crude assay's: 65, 100, 150 … 565 °C"), this)),
      charge_(textBox(settings.charge, tr("none: the distillate is in % of the charge"), this)),
      ceiling_(textBox(settings.vapourCeiling, tr("none"), this)),
      error_(new QLabel(this))
{
    setWindowTitle(tr("Run Settings"));
    profile_->setObjectName(QStringLiteral("profile"));
    aetUnit_->setObjectName(QStringLiteral("aetUnit"));
    cuts_->setObjectName(QStringLiteral("cuts"));
    charge_->setObjectName(QStringLiteral("charge"));
    ceiling_->setObjectName(QStringLiteral("ceiling"));
    error_->setObjectName(QStringLiteral("error"));
    const QStringList profileNames{tr("astm: as published with the ASTM methods"),
                                   tr("api: the refining data book form"), tr("window: the calculator's arithmetic")};
    for (std::size_t i = 0; i < std::size(profileList); ++i) {
        profile_->addItem(profileNames[static_cast<qsizetype>(i)], static_cast<int>(profileList[i]));
        if (profileList[i] == settings.profile)
            profile_->setCurrentIndex(static_cast<int>(i));
    }
    // Numbers in the C locale, whatever the desktop's.
    k_->setLocale(QLocale::c());
    k_->setRange(profiles::lowestWatsonK, profiles::highestWatsonK);
    k_->setDecimals(2);
    k_->setSingleStep(0.1);
    k_->setValue(settings.watsonK.value_or(12.0));
    k_->setEnabled(settings.watsonK.has_value());
    k_->setAccessibleName(tr("Watson characterization factor K"));
    useK_->setChecked(settings.watsonK.has_value());
    connect(useK_, &QCheckBox::toggled, k_, &QWidget::setEnabled);
    aetUnit_->addItem(tr("as the log's temperatures"), -1);
    for (const units::TemperatureUnit unit : temperatureUnits) {
        aetUnit_->addItem(symbol(units::symbol(unit)), static_cast<int>(unit));
        if (settings.aetUnit == unit)
            aetUnit_->setCurrentIndex(aetUnit_->count() - 1);
    }
    error_->setWordWrap(true);
    error_->setAccessibleName(tr("What cannot be used"));
    error_->hide();

    auto *kRow = new QHBoxLayout;
    kRow->addWidget(useK_);
    kRow->addWidget(k_, 1);
    auto *form = new QFormLayout;
    form->addRow(tr("&Profile:"), profile_);
    form->addRow(QString(), kRow);
    form->addRow(tr("&AETs in:"), aetUnit_);
    form->addRow(tr("Log &temperatures without a unit in:"), temperatureUnit_);
    form->addRow(tr("Log p&ressures without a unit in:"), pressureUnit_);
    form->addRow(tr("C&ut points:"), cuts_);
    form->addRow(tr("C&harge:"), charge_);
    form->addRow(tr("&Vapour ceiling:"), ceiling_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(error_);
    layout->addWidget(buttons);
    ceiling_->setToolTip(tr("The highest vapour temperature the still may reach (the cracking limit), as 300 or "
                            "572 F: the panel then gives the pressure the next cut needs"));
    charge_->setToolTip(tr("With a charge (500 g, 1.5 kg, 750 mL, 1 L) the distillate column holds amounts of it"));
    cuts_->setToolTip(tr("AETs, comma-separated, in the unit of the AETs unless given: 200, 300, 370"));
}

RunSettings SettingsDialog::settings() const
{
    RunSettings settings;
    settings.profile = chosen<profiles::Profile>(profile_);
    if (useK_->isChecked())
        settings.watsonK = k_->value();
    if (aetUnit_->currentData().toInt() >= 0)
        settings.aetUnit = chosen<units::TemperatureUnit>(aetUnit_);
    settings.temperatureUnit = chosen<units::TemperatureUnit>(temperatureUnit_);
    settings.pressureUnit = chosen<units::PressureUnit>(pressureUnit_);
    settings.cuts = cuts_->text().trimmed();
    settings.charge = charge_->text().trimmed();
    settings.vapourCeiling = ceiling_->text().trimmed();
    return settings;
}

void SettingsDialog::accept()
{
    try {
        settings().check();
    } catch (const Failure &failure) {
        error_->setText(QString::fromStdString(failure.what()));
        error_->show();
        return;
    }
    QDialog::accept();
}
