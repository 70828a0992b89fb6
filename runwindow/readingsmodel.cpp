#include "readingsmodel.h"

#include "followedlog.h"
#include "quantity.h"
#include "tinted.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace {

// The shade of a falling reading: the view's base mixed with amber, dark
// enough on a light palette and light enough on a dark one that the text
// keeps its contrast.
QColor fallingShade()
{
    return tinted(QApplication::palette().color(QPalette::Base), QColor(255, 176, 0), 0.3);
}

} // namespace

ReadingsModel::ReadingsModel(const FollowedLog &log, QObject *parent)
    : QAbstractTableModel(parent),
      log_(log)
{
    connect(&log, &FollowedLog::restarted, this, &ReadingsModel::restart);
    connect(&log, &FollowedLog::appended, this, &ReadingsModel::append);
    connect(&log, &FollowedLog::changed, this, &ReadingsModel::takeHeader);
    restart();
}

void ReadingsModel::setAetUnit(units::TemperatureUnit unit)
{
    if (unit == unit_)
        return;
    unit_ = unit;
    if (rows_ > 0)
        emit dataChanged(index(0, aetColumn), index(rows_ - 1, aetColumn));
    emit headerDataChanged(Qt::Horizontal, aetColumn, aetColumn);
}

void ReadingsModel::restart()
{
    beginResetModel();
    rows_ = 0;
    logColumns_ = 0;
    endResetModel();
}

// The columns, once the header is read.
void ReadingsModel::takeHeader()
{
    if (logColumns_ == log_.header().size())
        return;
    beginResetModel();
    logColumns_ = static_cast<int>(log_.header().size());
    endResetModel();
}

void ReadingsModel::append(qsizetype first, qsizetype count)
{
    takeHeader();
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
    rows_ = static_cast<int>(first + count);
    endInsertRows();
}

int ReadingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int ReadingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || logColumns_ == 0 ? 0 : logColumns_ + 1;
}

QVariant ReadingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::BackgroundRole && role != Qt::ToolTipRole
        && role != Qt::AccessibleDescriptionRole)
        return {};
    const auto block = log_.block(index.row());
    const auto within = static_cast<std::size_t>(index.row() % FollowedLog::blockRows);
    if (within >= block->rows.size())
        return {};
    const FollowedLog::Row &row = block->rows[within];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == aetColumn)
            return QString::fromStdString(
                quantity::fixed(units::fromCelsius(row.aet, unit_), quantity::temperatureDecimals()));
        return block
            ->fields[within * static_cast<std::size_t>(logColumns_) + static_cast<std::size_t>(index.column() - 1)];
    case Qt::BackgroundRole:
        return row.falling() ? QVariant(fallingShade()) : QVariant();
    default:
        if (!row.falling())
            return {};
        // As aet's warnings word it, with the decimals the two need to read apart.
        const double aet = units::fromCelsius(row.aet, unit_);
        const double highest = units::fromCelsius(row.highestBefore, unit_);
        const int decimals = quantity::decimalsApart(aet, highest);
        return tr("AET %1 falls below the %2 reached before")
            .arg(QString::fromStdString(quantity::text({aet, unit_}, decimals)),
                 QString::fromStdString(quantity::text({highest, unit_}, decimals)));
    }
}

QVariant ReadingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= rows_)
            return {};
        const auto block = log_.block(section);
        const auto within = static_cast<std::size_t>(section % FollowedLog::blockRows);
        return within < block->rows.size() ? QVariant(static_cast<qlonglong>(block->rows[within].line)) : QVariant();
    }
    if (section == aetColumn)
        return tr("AET [%1]").arg(QString::fromUtf8(units::symbol(unit_)));
    return section > 0 && section <= logColumns_ ? log_.header()[section - 1] : QVariant();
}
