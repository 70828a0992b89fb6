#pragma once

#include "csvreader.h"
#include "distillate.h"
#include "failure.h"
#include "units.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A distillation run's log: a CSV file with a header row and one reading a
// row, vapour temperature, pressure and cumulative distillate. The columns
// are found by their names, their units read from the header, and each
// reading is checked as it is read; a bad one stops the reading with the
// file, line and column.
namespace runlog {

enum class Role { temperature, pressure, yield, aet };

struct Options {
    // Each a column's name or its number from 1; empty: found by name.
    std::string temperatureColumn;
    std::string pressureColumn;
    std::string yieldColumn;
    // The units of a column whose header names none.
    units::TemperatureUnit temperatureUnit = units::TemperatureUnit::celsius;
    units::PressureUnit pressureUnit = units::PressureUnit::torr;
    // With a charge, the distillate column holds amounts (in the charge's
    // unit unless the header names one) and they become percentages of it.
    std::optional<distillate::Amount> charge;
    // The character between fields; 0: found from the header line.
    char delimiter = 0;
    // Numbers are written with a decimal comma, which is then no thousands
    // separator, and a point before three digits may be one: what a file
    // separated by semicolons says by itself until a number has a point.
    bool decimalComma = false;
    // What the temperature column holds: the vapour temperature, or an AET
    // (then named by temperatureColumn too); and whether there is a column
    // of distillate, which a spreadsheet of conversions does not have.
    Role measured = Role::temperature;
    bool distillate = true;
    // A record whose temperature or pressure is empty is a reading without
    // values, as a spreadsheet has rows between its readings; else it is an
    // error.
    bool emptyCells = false;
};

using InputFile = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// A file opened for reading, "-" standard input. Throws a data Failure
// naming it, as messages print names, and why it cannot be read, followed
// by whenMissing where there is no such file.
InputFile openInput(const std::string &path, std::string_view whenMissing = {});

// A header's name and the unit in brackets or parentheses anywhere in it:
// "Temperature [°F]", "Pressure (kPa)", "Temp [F] corrected" (name "Temp
// corrected"); no unit when there are none.
struct NameAndUnit {
    std::string name;
    std::string_view unit;
};
NameAndUnit splitHeader(std::string_view header);

struct Reading {
    units::Temperature temperature; // or the AET, as Options::measured says
    units::Pressure pressure;
    double yield; // % of the charge
};

// A column that cannot be found by its name: none of the header's names
// fits the role, or several do. The header and the candidates let a window
// offer the choice; the message names the option that makes it.
class ColumnChoice : public Failure
{
public:
    ColumnChoice(const std::string &message, Role role, std::vector<std::size_t> candidates,
                 std::vector<std::string> header)
        : Failure(Failure::data, message),
          role(role),
          candidates(std::move(candidates)),
          header(std::move(header))
    { }

    Role role;
    std::vector<std::size_t> candidates; // indices into header; empty: none fits
    std::vector<std::string> header;
};

// The header of a log that is being followed is not whole yet.
class NotYet : public Failure
{
public:
    explicit NotYet(const std::string &message)
        : Failure(Failure::data, message)
    { }
};

class Reader
{
public:
    // Reads the header; throws a data Failure when it lacks a column
    // (ColumnChoice), a usage Failure for an option that names no column.
    // following: the log may still grow (see CsvReader::Settings), and a
    // header not yet written whole is a NotYet.
    Reader(std::FILE *file, std::string name, const Options &options, bool following = false,
           std::size_t blockSize = CsvReader::defaultBlockSize);

    // Reads the next reading; false at the end of the file (when following:
    // of what was written so far).
    bool next();
    const Reading &reading() const { return reading_; }
    // False for a record with an empty temperature or pressure, which only
    // Options::emptyCells lets through.
    bool hasValues() const { return hasValues_; }

    // The file as read so far: the current record, its line, the header's
    // number of fields, and where its messages point.
    const CsvReader &csv() const { return csv_; }
    std::size_t headerSize() const { return headerSize_; }
    std::size_t yieldColumn() const { return yield_.index + 1; }
    // The headers of the columns read, as the file writes them.
    std::string columnName(Role role) const;
    // The column whose header, less its unit, is name (any case), if any:
    // where a column that the file has already goes.
    std::optional<std::size_t> columnCalled(std::string_view name) const;
    units::TemperatureUnit temperatureUnit() const { return temperatureUnit_; }
    units::PressureUnit pressureUnit() const { return pressureUnit_; }
    // Mass or volume, when the charge or the header says.
    std::optional<distillate::Basis> basis() const { return basis_; }
    // Whether numbers added to the log are to be written with a decimal
    // comma, as its own are.
    bool decimalComma() const { return numbers_.decimalComma(); }
    // The charge the amounts are shares of; nothing for percentages.
    std::optional<distillate::Amount> charge() const { return charge_; }

private:
    struct Column {
        std::size_t index;
        std::string name; // the header as written, for messages
        std::string unit; // from the header's brackets; empty when none
    };

    void findColumns(const std::vector<Column> &header, const Options &options);
    std::optional<std::size_t> chosenColumn(const std::vector<Column> &header, const std::string &chosen,
                                            const char *option) const;
    std::size_t foundColumn(const std::vector<Column> &header, Role role, const std::vector<std::size_t> &taken) const;
    template <class Unit>
    Unit headerUnit(const Column &column, Unit given, std::optional<Unit> (*named)(std::string_view),
                    std::string (*unknown)(std::string_view)) const;
    void setYieldUnit();
    [[noreturn, gnu::cold]] void yieldFailure(double yield, const std::string &written, const char *range) const;
    template <class Check>
    void rangeFailure(const Column &column, Check check) const;

    CsvReader csv_;
    std::size_t headerSize_ = 0;
    std::vector<std::string> header_;
    Column temperature_;
    Column pressure_;
    Column yield_;
    units::TemperatureUnit temperatureUnit_;
    units::PressureUnit pressureUnit_;
    std::optional<distillate::Amount> charge_;
    std::optional<distillate::AmountUnit> amountUnit_;
    std::optional<distillate::Basis> basis_;
    CellNumbers numbers_{',', false};
    Role measured_ = Role::temperature;
    bool distillate_ = true;
    bool emptyCells_ = false;
    bool hasValues_ = true;
    Reading reading_{};
    std::optional<std::string> lastPressureText_;
};

} // namespace runlog
