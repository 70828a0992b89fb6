#include "summaryview.h"

#include "quantity.h"
#include "reduction.h"
#include "runlog.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString text(const std::string &text)
{
    return QString::fromStdString(text);
}

QTableWidget *summaryTable(const QStringList &headers, const QString &name, QWidget *parent)
{
    auto *table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setAccessibleName(name);
    return table;
}

// Fills the table's rows, reusing the items that are there, so that a
// table that grows as the run goes on keeps its place.
void fill(QTableWidget *table, const std::vector<QStringList> &rows)
{
    table->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem *item = table->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table->setItem(row, column, item);
            }
            item->setText(rows[static_cast<std::size_t>(row)][column]);
        }
    }
}

} // namespace

SummaryView::SummaryView(QWidget *parent)
    : QWidget(parent),
      overview_(new QLabel(this)),
      points_(summaryTable({tr("Yield"), tr("AET")}, tr("AET at every 5 % of yield"), this)),
      cuts_(summaryTable({tr("Cut"), tr("Yield"), tr("Fraction")}, tr("Yield and fraction at each cut point"), this))
{
    overview_->setWordWrap(true);
    overview_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    overview_->setAccessibleName(tr("Run overview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(overview_);
    layout->addWidget(points_, 3);
    layout->addWidget(cuts_, 2);
    setAccessibleName(tr("Summary"));
    // Wide enough for any cut's row, whatever has been read yet: the
    // highest standard cut, the longest yield and the fraction's title.
    fill(cuts_, {{QStringLiteral("565.0 °C"), tr("below the first reading"), tr("Fraction")}});
    setMinimumWidth(cuts_->sizeHint().width());
    cuts_->setRowCount(0);
}

QString SummaryView::overview() const
{
    return overview_->text();
}

void SummaryView::clear()
{
    overview_->clear();
    points_->setRowCount(0);
    cuts_->setRowCount(0);
}

void SummaryView::showSummary(const runlog::Reduction &reduction, const runlog::Reader &log,
                              const std::vector<units::Temperature> &cutPoints, const QString &fileName,
                              units::TemperatureUnit unit)
{
    const tbp::Curve &curve = reduction.curve();
    const int decimals = quantity::temperatureDecimals();
    const auto temperature = [&](double celsius) {
        return text(quantity::text({units::fromCelsius(celsius, unit), unit}, decimals));
    };
    const auto given = [&](units::Temperature cut) {
        return text(quantity::text({quantity::valueIn(cut, unit), unit}, decimals));
    };
    const auto percent = [](std::optional<double> value) {
        return value ? text(quantity::fixed(*value, 1)) + QStringLiteral(" %") : QStringLiteral("-");
    };

    const std::size_t readings = curve.readings();
    QString overview = fileName + QStringLiteral(": ") + QString::number(readings)
        + (readings == 1 ? tr(" reading") : tr(" readings"));
    if (const auto last = curve.last()) {
        const QString basis = log.basis() ? tr(" by %1").arg(text(std::string(distillate::name(*log.basis()))))
                                          : QString();
        overview += tr(", %1%2 distilled, AET up to %3").arg(percent(last->yield), basis, temperature(last->aet));
    }
    overview += tr(" (profile %1)").arg(text(std::string(profiles::name(reduction.method().profile))));
    if (const std::size_t falling = reduction.falling())
        overview += u'\n' + QString::number(falling) + (falling == 1 ? tr(" reading falls") : tr(" readings fall"))
            + tr(" below an earlier AET: the curve keeps the running maximum");
    overview_->setText(overview);

    std::vector<QStringList> points;
    for (const tbp::Point &p : curve.points())
        points.push_back({text(quantity::significant(p.yield, 6)) + QStringLiteral(" %"), temperature(p.aet)});
    fill(points_, points);
    std::vector<QStringList> cuts;
    const std::vector<tbp::Cut> curveCuts = curve.cuts();
    for (std::size_t i = 0; i < curveCuts.size() && i < cutPoints.size(); ++i) {
        const tbp::Cut &c = curveCuts[i];
        const QString yield = c.belowFirstReading ? tr("below the first reading")
            : c.yield                             ? percent(c.yield)
                                                  : tr("not reached");
        cuts.push_back({given(cutPoints[i]), yield, percent(c.fraction)});
    }
    fill(cuts_, cuts);
}
