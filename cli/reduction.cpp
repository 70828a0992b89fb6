#include "reduction.h"

#include "failure.h"
#include "runlog.h"
#include "tbpcurve.h"
#include "worker.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <vector>

namespace {

// Apart by this many bytes, what two threads write at once stays off each
// other's cache lines.
constexpr std::size_t cacheLine = 64;

// Warnings for readings whose AET falls, a few named one by one, the rest
// counted at the end, so that a noisy log does not bury the terminal.
class FallingWarnings
{
public:
    explicit FallingWarnings(const std::string &file)
        : file_(file)
    { }
    void add(long line, double aet, double highest, units::TemperatureUnit unit)
    {
        if (++count_ <= named) {
            std::cerr << "aet: warning: " << file_ << ": line " << line << ": AET "
                      << quantity::text({units::fromCelsius(aet, unit), unit}, 1) << " falls below the "
                      << quantity::text({units::fromCelsius(highest, unit), unit}, 1)
                      << " reached before; the curve keeps the running maximum\n";
        }
        lastLine_ = line;
    }
    void finish() const
    {
        if (count_ > named)
            std::cerr << "aet: warning: " << file_ << ": " << count_ - named
                      << " more readings fall below an earlier AET, the last on line " << lastLine_ << '\n';
    }
    std::size_t count() const { return count_; }

private:
    static constexpr std::size_t named = 10;
    std::string file_;
    std::size_t count_ = 0;
    long lastLine_ = 0;
};

std::size_t missingFields(const runlog::Reader &log)
{
    return log.headerSize() - std::min(log.headerSize(), log.csv().size());
}

// A reading read ahead of its arithmetic, with what the reader knew of it.
struct Row {
    runlog::Reading reading;
    long line;
    std::size_t missing;   // fields short of the header's
    std::size_t recordEnd; // in the group's copy of the records
};

// Readings in the order read, with a copy of their records, which the reader
// overwrites as it goes on. Each on cache lines of its own: one thread fills
// one while the other empties the other.
struct alignas(cacheLine) Group {
    std::vector<Row> rows;
    std::string records;
};

// Both cores at work: this thread reads the log (the larger part of the
// work) a group of readings at a time and hands each group over to the
// worker, which works out their AETs, adds them to the curve and writes
// them, in order, while the next group is read.
class Reduction
{
public:
    Reduction(runlog::Reader &log, const profiles::Method &method, const Sinks &to)
        : log_(log),
          method_(method),
          to_(to),
          warnings_(log.csv().name()),
          pressure_{0.0, log.pressureUnit()},
          correlation_(pressure_, method)
    {
        for (Group &group : groups_)
            group.rows.reserve(groupSize);
    }

    // Takes the reading the reader is on.
    void read()
    {
        Group &group = groups_[filling_];
        group.records += log_.csv().record();
        group.rows.push_back({log_.reading(), log_.csv().line(), missingFields(log_), group.records.size()});
        if (group.rows.size() == groupSize)
            handOver();
    }

    // Passes on the readings read so far and waits for all of them, throwing
    // what the worker threw; nothing more once a reading has failed. A short
    // log never starts the worker.
    void finish()
    {
        if (failed_)
            return;
        if (!handedOver_)
            return passOn(groups_[filling_]);
        handOver();
        waitForWorker();
    }

    const FallingWarnings &warnings() const { return warnings_; }

private:
    // Large enough that handing over costs nothing to speak of, small enough
    // that the memory used does not depend on the length of the log.
    static constexpr std::size_t groupSize = 4096;

    void handOver()
    {
        waitForWorker(); // the other group is free again
        Group &group = groups_[filling_];
        worker_.start([this, &group] { passOn(group); });
        handedOver_ = true;
        filling_ ^= 1;
    }

    void waitForWorker()
    {
        try {
            worker_.wait();
        } catch (...) {
            failed_ = true;
            throw;
        }
    }

    void passOn(Group &group)
    {
        std::size_t recordStart = 0;
        for (const Row &row : group.rows) {
            const double aet = aetOf(row.reading);
            add(row, aet);
            to_.writer.row(std::string_view(group.records).substr(recordStart, row.recordEnd - recordStart),
                           row.missing, units::fromCelsius(aet, to_.unit), to_.digits);
            recordStart = row.recordEnd;
        }
        group.rows.clear();
        group.records.clear();
    }

    // A gauge reads to a few digits, so the pressure mostly repeats from one
    // reading to the next, and with it the correlation's factor.
    double aetOf(const runlog::Reading &r)
    {
        if (r.pressure.value != pressure_.value) {
            pressure_ = r.pressure;
            correlation_ = profiles::AtPressure(pressure_, method_);
        }
        return correlation_.aetFromObserved(units::toCelsius(r.temperature)).celsius;
    }

    void add(const Row &row, double aet)
    {
        const std::optional<tbp::Point> before = to_.curve.last();
        switch (to_.curve.add(row.reading.yield, aet)) {
        case tbp::Reading::yieldFell:
            log_.csv().fail(row.line, log_.yieldColumn(),
                            "the cumulative distillate falls from " + quantity::roundTrip(before->yield) + " % to "
                                + quantity::roundTrip(row.reading.yield) + " %");
        case tbp::Reading::aetFell:
            warnings_.add(row.line, aet, before->aet, to_.unit);
            break;
        case tbp::Reading::accepted:
            break;
        }
        if (to_.thinned)
            to_.thinned->add(row.reading.yield, units::fromCelsius(aet, to_.unit), row.reading.pressure.value);
    }

    // The worker reads of log_ only what stays as it is while this thread
    // reads on: the file's name and the distillate's column.
    const runlog::Reader &log_;
    const profiles::Method &method_;
    const Sinks &to_;
    // The worker's own, apart from what this thread reads.
    alignas(cacheLine) FallingWarnings warnings_;
    units::Pressure pressure_;
    profiles::AtPressure correlation_;
    std::array<Group, 2> groups_;
    std::size_t filling_ = 0;
    bool handedOver_ = false;
    bool failed_ = false;
    // Last, so that a group under way is done before the groups go.
    Worker worker_;
};

} // namespace

std::size_t reduceAll(runlog::Reader &log, const profiles::Method &method, const Sinks &to)
{
    if (log.csv().byteOrderMark())
        to.writer.raw("\xEF\xBB\xBF");
    to.writer.header(log.csv().record(), missingFields(log), "AET [" + std::string(units::symbol(to.unit)) + "]");
    Reduction reduction(log, method, to);
    try {
        while (log.next())
            reduction.read();
    } catch (const Failure &) {
        // The readings before a bad one go out, as they would one by one,
        // unless one of them fails first.
        reduction.finish();
        throw;
    }
    reduction.finish();
    to.writer.flush();
    reduction.warnings().finish();
    return reduction.warnings().count();
}
