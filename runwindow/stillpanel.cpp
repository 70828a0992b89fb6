#include "stillpanel.h"

#include "cutplan.h"
#include "followedlog.h"
#include "quantity.h"
#include "tinted.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

namespace {

// The figures at two and a half times the desktop's type, the cut's line at
// one and a half: large at any scale the desktop sets.
constexpr double figureScale = 2.5;
constexpr double cutScale = 1.5;

QString text(const std::string &text)
{
    return QString::fromStdString(text);
}

QString temperatureText(double celsius, units::TemperatureUnit unit)
{
    return text(quantity::text({units::fromCelsius(celsius, unit), unit}, quantity::temperatureDecimals()));
}

QString pressureText(units::Pressure pressure)
{
    return text(quantity::text(pressure, quantity::pressureDecimals(pressure.value)));
}

const QString none = QStringLiteral("–");

} // namespace

StillPanel::StillPanel(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    vapour_ = figure(tr("Vapour temperature"), 0);
    pressure_ = figure(tr("Pressure"), 1);
    aet_ = figure(tr("AET"), 2);
    yield_ = figure(tr("Yield"), 3);
    nextCut_ = new QLabel(this);
    ceiling_ = new QLabel(this);
    warning_ = new QLabel(this);
    for (QLabel *line : {nextCut_, ceiling_, warning_}) {
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(line, layout->rowCount(), 0, 1, 4);
    }
    nextCut_->setAccessibleName(tr("Next cut"));
    ceiling_->setAccessibleName(tr("Pressure for the vapour ceiling"));
    warning_->setAccessibleName(tr("Warning"));
    warning_->setAutoFillBackground(true);
    warning_->setMargin(6);
    warning_->hide();
    setAccessibleName(tr("At the still"));
    setFonts();
    setWarningColours();
    clear();
}

QLabel *StillPanel::figure(const QString &caption, int column)
{
    auto *layout = static_cast<QGridLayout *>(this->layout());
    auto *title = new QLabel(caption, this);
    auto *value = new QLabel(none, this);
    value->setAccessibleName(caption);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    title->setBuddy(value);
    layout->addWidget(title, 0, column);
    layout->addWidget(value, 1, column);
    layout->setColumnStretch(column, 1);
    captions_.append(title);
    return value;
}

void StillPanel::setFonts()
{
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * figureScale);
    big.setBold(true);
    for (QLabel *value : {vapour_, pressure_, aet_, yield_})
        value->setFont(big);
    QFont medium = font();
    medium.setPointSizeF(medium.pointSizeF() * cutScale);
    for (QLabel *line : {nextCut_, ceiling_})
        line->setFont(medium);
    medium.setBold(true);
    warning_->setFont(medium);
}

// Red on the palette's own window colour, light or dark, with the
// palette's text on it.
void StillPanel::setWarningColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, tinted(colours.color(QPalette::Window), QColor(220, 40, 30), 0.35));
    warning_->setPalette(colours);
}

void StillPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        setFonts();
    else if (event->type() == QEvent::PaletteChange)
        setWarningColours();
    QWidget::changeEvent(event);
}

void StillPanel::showLatest(const FollowedLog &log)
{
    const auto latest = log.latest();
    const runlog::Reader *reader = log.reader();
    const runlog::Reduction *reduction = log.reduction();
    clear();
    if (!latest || !reader || !reduction)
        return;
    const units::TemperatureUnit logUnit = reader->temperatureUnit();
    const units::TemperatureUnit aetUnit = log.aetUnit();
    const units::Pressure pressure = latest->reading.pressure;
    vapour_->setText(temperatureText(units::toCelsius(latest->reading.temperature), logUnit));
    pressure_->setText(pressureText(pressure));
    aet_->setText(temperatureText(latest->aet, aetUnit));
    yield_->setText(text(quantity::fixed(latest->reading.yield, 1)) + QStringLiteral(" %"));

    const std::vector<tbp::Cut> cuts = reduction->curve().cuts();
    const auto next = std::find_if(cuts.begin(), cuts.end(),
                                   [](const tbp::Cut &cut) { return !cut.yield && !cut.belowFirstReading; });
    if (next == cuts.end()) {
        nextCut_->setText(tr("Every cut point is reached"));
        return;
    }
    const profiles::Method method = log.settings().method();
    const double vapour = profiles::observedFromAet(next->aet, pressure, method).celsius;
    nextCut_->setText(
        tr("Next cut at AET %1: take it at %2 vapour at %3")
            .arg(temperatureText(next->aet, aetUnit), temperatureText(vapour, logUnit), pressureText(pressure)));

    std::optional<units::Temperature> ceiling;
    try {
        ceiling = log.settings().ceiling(aetUnit);
    } catch (const Failure &) {
        // The settings dialog refuses such a text; one left from elsewhere
        // sets no ceiling.
    }
    if (!ceiling)
        return;
    const QString ceilingText = text(quantity::text(*ceiling, quantity::temperatureDecimals()));
    // As aet plan --max-vapour answers it, in the gauge's unit.
    const std::optional<double> highest = cutplan::maxPressure(next->aet, units::toCelsius(*ceiling), pressure.unit,
                                                               method);
    if (!highest) {
        ceiling_->setText(tr("No pressure down to %1 keeps the next cut's vapour at or below %2")
                              .arg(pressureText(quantity::lowestPressure), ceilingText));
        warning_->setText(tr("The next cut cannot be taken below the vapour ceiling of %1").arg(ceilingText));
        warning_->show();
        return;
    }
    const QString needed = text(quantity::significant(*highest, 4) + " " + std::string(units::symbol(pressure.unit)));
    ceiling_->setText(tr("The next cut's vapour stays at or below %1 up to %2").arg(ceilingText, needed));
    if (pressure.value > *highest) {
        warning_->setText(tr("The pressure is too high for the next cut: lower it to %1 or less").arg(needed));
        warning_->show();
    }
}

void StillPanel::clear()
{
    for (QLabel *value : {vapour_, pressure_, aet_, yield_})
        value->setText(none);
    nextCut_->setText(tr("No reading yet"));
    ceiling_->clear();
    warning_->hide();
}

QString StillPanel::vapour() const
{
    return vapour_->text();
}
QString StillPanel::pressure() const
{
    return pressure_->text();
}
QString StillPanel::aet() const
{
    return aet_->text();
}
QString StillPanel::yield() const
{
    return yield_->text();
}
QString StillPanel::nextCut() const
{
    return nextCut_->text();
}
QString StillPanel::ceiling() const
{
    return ceiling_->text();
}
QString StillPanel::warning() const
{
    return warning_->isHidden() ? QString() : warning_->text();
}
