#include "reduction.h"

#include "entryrules.h"
#include "failure.h"
#include "quantity.h"
#include "runlog.h"
#include "tbpcurve.h"

#include <algorithm>
#include <optional>

namespace {

std::size_t missingFields(const runlog::Reader &log)
{
    return log.headerSize() - std::min(log.headerSize(), log.csv().size());
}

} // namespace

LogWriter::LogWriter(std::FILE *file, const CsvReader::Dialect &dialect, std::optional<std::size_t> replaced)
    : out_([file](std::string_view text) {
          if (file)
              std::fwrite(text.data(), 1, text.size(), file);
      }),
      dialect_(dialect),
      replaced_(replaced),
      wanted_(file != nullptr)
{ }

void LogWriter::header(std::string_view record, std::size_t missing, std::string_view name)
{
    if (replaced_) {
        spliced(record, name);
        return;
    }
    start(record, missing);
    out_.append(name);
    out_.append(dialect_.lineEnd);
}

// A file that has the column already: the row rebuilt around its field,
// which costs more than an append, and is done for few files.
void LogWriter::replacedRow(std::string_view record, double value, int digits, bool decimalComma)
{
    char number[longestNumber];
    const char *end = writeNumber(number, value, digits, decimalComma, dialect_.delimiter);
    spliced(record, std::string_view(number, end - number));
}

void LogWriter::emptyRow(std::string_view record, std::size_t missing)
{
    header(record, missing, {});
}

// The record, the fields it lacks, and the delimiter before the new column.
void LogWriter::start(std::string_view record, std::size_t missing)
{
    const std::string_view delimiter(&dialect_.delimiter, 1);
    out_.append(record);
    for (std::size_t i = 0; i < missing; ++i)
        out_.append(delimiter);
    out_.append(delimiter);
}

// The record with text in place of the replaced column's field, which the
// fields it lacks reach when it is one of them.
void LogWriter::spliced(std::string_view record, std::string_view text)
{
    const std::size_t column = *replaced_;
    const auto spans = fieldSpans(record, dialect_.delimiter);
    if (column < spans.size()) {
        out_.append(record.substr(0, spans[column].first));
        out_.append(text);
        out_.append(record.substr(spans[column].second));
    } else {
        out_.append(record);
        out_.append(std::string(column + 1 - spans.size(), dialect_.delimiter));
        out_.append(text);
    }
    out_.append(dialect_.lineEnd);
}

std::string yieldFell(const runlog::Reduction &reduction, const runlog::Reading &reading)
{
    return "the cumulative distillate falls from " + quantity::roundTrip(reduction.curve().last()->yield) + " % to "
        + quantity::roundTrip(reading.yield) + " %";
}

LogWriter aetColumnWriter(std::FILE *file, const runlog::Reader &log)
{
    return LogWriter(file, log.csv().dialect(), log.columnCalled("AET"));
}

long reduceAll(runlog::Reader &log, runlog::Reduction &reduction, const Sinks &to)
{
    long lastFalling = 0;
    if (log.csv().byteOrderMark())
        to.writer.raw("\xEF\xBB\xBF");
    to.writer.raw(log.csv().skipped());
    to.writer.header(log.csv().record(), missingFields(log), "AET [" + std::string(units::symbol(to.unit)) + "]");
    while (log.next()) {
        if (!log.csv().skipped().empty()) [[unlikely]]
            to.writer.raw(log.csv().skipped());
        const runlog::Reading &r = log.reading();
        const runlog::Reduction::Step step = reduction.add(r);
        switch (step.status) {
        case tbp::Reading::yieldFell:
            log.csv().fail(log.yieldColumn(), yieldFell(reduction, r));
        case tbp::Reading::aetFell:
            lastFalling = log.csv().line();
            if (reduction.falling() <= to.fallingTold)
                to.falling(lastFalling, step.aet, reduction.curve().last()->aet);
            break;
        case tbp::Reading::accepted:
            break;
        }
        const double aet = units::fromCelsius(step.aet, to.unit);
        to.writer.row(log.csv().record(), missingFields(log), aet, to.digits, log.decimalComma());
        if (to.each)
            to.each(r, aet);
    }
    to.writer.raw(log.csv().skipped());
    to.writer.flush();
    return lastFalling;
}

namespace runlog {

Reduction::Reduction(const profiles::Method &method, std::vector<double> cuts, bool chart, std::vector<double> yields)
    : method_(method),
      correlation_(pressure_, method),
      curve_(std::move(cuts), 5.0, std::move(yields)),
      charting_(chart)
{ }

Reduction::Step Reduction::add(const Reading &r)
{
    // A log's pressures are all in one unit.
    if (r.pressure.value != pressure_.value) {
        pressure_ = r.pressure;
        correlation_ = profiles::AtPressure(pressure_, method_);
    }
    const double aet = correlation_.aetFromObserved(units::toCelsius(r.temperature)).celsius;
    const Step step{aet, curve_.add(r.yield, aet)};
    if (step.status == tbp::Reading::yieldFell)
        return step;
    falling_ += step.status == tbp::Reading::aetFell;
    if (charting_)
        chart_.add(r.yield, step.aet, r.pressure.value);
    return step;
}

} // namespace runlog
