#include "runlog.h"

#include "entryrules.h"
#include "failure.h"
#include "numbertext.h"
#include "quantity.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>

namespace runlog {
namespace {

using quantity::quoted;

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

// The words of a header's name in lower case, as a person reads them:
// "Vapour temp" is vapour and temp, "PotTemp" pot and temp.
std::vector<std::string> words(std::string_view name)
{
    std::vector<std::string> result;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (std::size_t i = 0; i < name.size();) {
        if (!letter(name[i])) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < name.size() && letter(name[end])
               && !(name[end] >= 'A' && name[end] <= 'Z' && name[end - 1] >= 'a' && name[end - 1] <= 'z'))
            ++end;
        result.push_back(lowered(name.substr(i, end - i)));
        i = end;
    }
    return result;
}

using Words = std::span<const std::string_view>;

bool hasWord(const std::vector<std::string> &words, Words starts)
{
    return std::any_of(words.begin(), words.end(), [&](const std::string &word) {
        return std::any_of(starts.begin(), starts.end(),
                           [&](std::string_view start) { return word.starts_with(start); });
    });
}

// What a log's columns are called, in the languages its loggers write. A
// word of the last list marks a column that is never a reading's, however
// much of its name fits: the pot's temperature, a setpoint, a time.
constexpr std::string_view temperatureWords[]{"temp"};
constexpr std::string_view vapourWords[]{"vapour", "vapor", "head", "overhead", "top", "kopf", "dampf"};
constexpr std::string_view pressureWords[]{"press", "vacuum", "vakuum", "druck"};
constexpr std::string_view yieldWords[]{"yield", "distil", "destil", "recover", "cum", "ausbeute"};
constexpr std::string_view aetWords[]{"aet", "atmospheric"};
constexpr std::string_view otherWords[]{
    "pot",      "liquid", "bath", "jacket", "setpoint", "set",     "soll",     "target",  "mantle",  "flask", "kettle",
    "reboiler", "bottom", "sump", "blase",  "heater",   "oil",     "coolant",  "cooling", "condens", "water", "ambient",
    "room",     "time",   "zeit", "date",   "clock",    "elapsed", "duration", "rate",    "power",   "valve"};

struct RoleText {
    const char *what;   // for messages
    const char *option; // that names the column
    Words keys;         // the words, or their starts, that its header has
};

const RoleText &textOf(Role role)
{
    static const std::array<RoleText, 4> texts{{
        {"the vapour temperature", "--temp-col", temperatureWords},
        {"the pressure", "--pressure-col", pressureWords},
        {"the cumulative distillate", "--yield-col", yieldWords},
        {"the AET", "--aet-col", aetWords},
    }};
    return texts[static_cast<std::size_t>(role)];
}

// An AET is no temperature that was observed, though it is a temperature.
bool otherRole(Role role, const std::vector<std::string> &words)
{
    return hasWord(words, otherWords) || (role == Role::temperature && hasWord(words, aetWords));
}

// A header without a telling name may still name its unit: "T [°C]".
bool unitFits(Role role, std::string_view unit)
{
    switch (role) {
    case Role::temperature:
    case Role::aet:
        return units::temperatureUnit(unit).has_value();
    case Role::pressure:
        return units::pressureUnit(unit).has_value();
    case Role::yield:
        return distillate::isPercent(unit) || distillate::amountUnit(unit).has_value();
    }
    return false;
}

std::optional<std::size_t> columnNumber(std::string_view text)
{
    std::size_t number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

} // namespace

InputFile openInput(const std::string &path, std::string_view whenMissing)
{
    // Standard input duplicated, so that closing the file leaves it open.
    std::FILE *file = path == "-" ? ::fdopen(::dup(STDIN_FILENO), "rb") : std::fopen(path.c_str(), "rb");
    if (!file) {
        const int error = errno;
        throw Failure(Failure::data,
                      quantity::printable(path) + ": cannot be read: " + std::strerror(error)
                          + std::string(error == ENOENT ? whenMissing : std::string_view()));
    }
    return {file, std::fclose};
}

// "Temperature [°F]", "Pressure (kPa)", "Temp [F] corrected": the unit in
// brackets or parentheses anywhere in the header. Square brackets are the
// convention for units, so they win over parentheses, which also hold
// remarks ("Pressure (abs) [mbar]").
NameAndUnit splitHeader(std::string_view header)
{
    header = withoutBlanks(header);
    for (const auto &[open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
        const auto closing = header.rfind(close);
        const auto opening = closing == std::string_view::npos ? closing : header.rfind(open, closing);
        if (opening == std::string_view::npos)
            continue;
        const std::string_view before = withoutBlanks(header.substr(0, opening));
        const std::string_view after = withoutBlanks(header.substr(closing + 1));
        return {std::string(before) + (before.empty() || after.empty() ? "" : " ") + std::string(after),
                withoutBlanks(header.substr(opening + 1, closing - opening - 1))};
    }
    return {std::string(header), {}};
}

Reader::Reader(std::FILE *file, std::string name, const Options &options, bool following, std::size_t blockSize)
    : csv_(file, std::move(name), {options.delimiter, following, blockSize}),
      charge_(options.charge)
{
    if (!csv_.next()) {
        if (following)
            throw NotYet(csv_.name() + ": the header row is not written yet");
        throw Failure(Failure::data, csv_.name() + ": no header row: the file is empty");
    }
    numbers_ = CellNumbers(csv_.dialect().delimiter, options.decimalComma);
    std::vector<Column> header;
    for (std::size_t i = 0; i < csv_.size(); ++i) {
        const NameAndUnit split = splitHeader(csv_.field(i));
        header.push_back({i, std::string(csv_.field(i)), std::string(split.unit)});
    }
    headerSize_ = header.size();
    for (const Column &column : header)
        header_.push_back(column.name);
    findColumns(header, options);
    distillate_ = options.distillate;
    emptyCells_ = options.emptyCells;
    temperatureUnit_ = headerUnit(temperature_, options.temperatureUnit, units::temperatureUnit,
                                  quantity::unknownTemperatureUnit);
    pressureUnit_ = headerUnit(pressure_, options.pressureUnit, units::pressureUnit, quantity::unknownPressureUnit);
    if (distillate_)
        setYieldUnit();
}

// Columns given by the user are settled first, so that finding the others
// by name passes them over.
void Reader::findColumns(const std::vector<Column> &header, const Options &options)
{
    struct Wanted {
        Role role;
        const std::string &given;
        Column &column;
        std::optional<std::size_t> index = std::nullopt;
    };
    std::vector<Wanted> wanted{{options.measured, options.temperatureColumn, temperature_},
                               {Role::pressure, options.pressureColumn, pressure_}};
    if (options.distillate)
        wanted.push_back({Role::yield, options.yieldColumn, yield_});
    std::vector<std::size_t> taken;
    for (Wanted &w : wanted) {
        w.index = chosenColumn(header, w.given, textOf(w.role).option);
        for (const Wanted &other : wanted) {
            if (&other == &w)
                break;
            if (w.index && other.index == w.index)
                throw Failure(Failure::usage,
                              csv_.name() + ": " + textOf(other.role).option + " " + other.given + " and "
                                  + textOf(w.role).option + " " + w.given + " name the same column: a column has "
                                  + "one role");
        }
        if (w.index)
            taken.push_back(*w.index);
    }
    for (Wanted &w : wanted) {
        if (!w.index)
            taken.push_back(*(w.index = foundColumn(header, w.role, taken)));
        w.column = header[*w.index];
    }
    measured_ = options.measured;
}

std::optional<std::size_t> Reader::columnCalled(std::string_view name) const
{
    for (std::size_t i = 0; i < header_.size(); ++i) {
        if (units::sameName(splitHeader(header_[i]).name, name))
            return i;
    }
    return std::nullopt;
}

std::string Reader::columnName(Role role) const
{
    if (role == measured_)
        return temperature_.name;
    return role == Role::pressure ? pressure_.name : role == Role::yield ? yield_.name : std::string();
}

// The unit a column's header names, or the one given for a header that
// names none; an unknown name stops the reading at the header.
template <class Unit>
Unit Reader::headerUnit(const Column &column, Unit given, std::optional<Unit> (*named)(std::string_view),
                        std::string (*unknown)(std::string_view)) const
{
    if (column.unit.empty())
        return given;
    if (const std::optional<Unit> unit = named(column.unit))
        return *unit;
    csv_.fail(column.index + 1, unknown(column.unit));
}

// A column the user named, by its header (with or without the unit) or its
// number from 1.
std::optional<std::size_t> Reader::chosenColumn(const std::vector<Column> &header, const std::string &chosen,
                                                const char *option) const
{
    if (chosen.empty())
        return std::nullopt;
    if (const auto number = columnNumber(chosen)) {
        if (*number < 1 || *number > header.size())
            throw Failure(Failure::usage,
                          csv_.name() + ": " + option + " " + chosen + ": the header has "
                              + std::to_string(header.size()) + " columns");
        return *number - 1;
    }
    const std::string wanted = lowered(withoutBlanks(chosen));
    for (const Column &column : header) {
        if (lowered(withoutBlanks(column.name)) == wanted || lowered(splitHeader(column.name).name) == wanted)
            return column.index;
    }
    throw Failure(Failure::usage, csv_.name() + ": " + option + " " + quoted(chosen) + ": no column of that name");
}

// The one column not yet taken whose header names the role: by its words,
// or failing those by its unit; for the temperature, the vapour's over any
// other. A column of the pot, a setpoint or a time never counts, and where
// several still could, the choice is the user's.
std::size_t Reader::foundColumn(const std::vector<Column> &header, Role role,
                                const std::vector<std::size_t> &taken) const
{
    const RoleText &text = textOf(role);
    std::vector<std::size_t> byName;
    std::vector<std::size_t> byUnit;
    std::vector<std::size_t> vapour;
    for (const Column &column : header) {
        const std::vector<std::string> named = words(splitHeader(column.name).name);
        if (std::find(taken.begin(), taken.end(), column.index) != taken.end() || otherRole(role, named))
            continue;
        if (hasWord(named, text.keys))
            byName.push_back(column.index);
        else if (unitFits(role, column.unit))
            byUnit.push_back(column.index);
        else
            continue;
        if (role == Role::temperature && hasWord(named, vapourWords))
            vapour.push_back(column.index);
    }
    std::vector<std::size_t> &candidates = !vapour.empty() ? vapour : !byName.empty() ? byName : byUnit;
    if (candidates.size() == 1)
        return candidates.front();
    std::vector<std::string> names;
    for (const Column &column : header)
        names.push_back(column.name);
    if (candidates.empty()) {
        std::string keys;
        for (const std::string_view key : text.keys)
            keys += (keys.empty() ? "" : " or ") + quoted(key);
        throw ColumnChoice(csv_.name() + ": line 1: no column for " + text.what + ": name one with " + keys
                               + " in it, or give " + text.option,
                           role, {}, std::move(names));
    }
    std::string listed;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        listed += i == 0 ? "" : i + 1 == candidates.size() ? " and " : ", ";
        listed += quoted(header[candidates[i]].name) + " (column " + std::to_string(candidates[i] + 1) + ")";
    }
    throw ColumnChoice(csv_.name() + ": line 1: " + listed + " could each be " + text.what + ": choose one with "
                           + text.option,
                       role, candidates, std::move(names));
}

void Reader::setYieldUnit()
{
    const std::string &unit = yield_.unit;
    const std::size_t column = yield_.index + 1;
    if (!charge_) {
        if (!unit.empty() && !distillate::isPercent(unit)) {
            if (distillate::amountUnit(unit))
                csv_.fail(column,
                          "the distillate is in " + unit
                              + ": give the charge with --charge (for example "
                                "--charge 500"
                              + unit + ")");
            csv_.fail(column, "unknown unit of distillate " + quoted(unit) + " (known: %, wt%, vol%, g, kg, mL, L)");
        }
        basis_ = distillate::percentBasis(unit);
        return;
    }
    basis_ = charge_->unit.basis;
    amountUnit_ = charge_->unit;
    if (unit.empty())
        return;
    if (distillate::isPercent(unit))
        csv_.fail(column, "the distillate is a percentage already: leave out --charge");
    amountUnit_ = distillate::amountUnit(unit);
    if (!amountUnit_)
        csv_.fail(column, "unknown unit of distillate " + quoted(unit) + " (known: g, kg, mL, L with --charge)");
    if (amountUnit_->basis != basis_)
        csv_.fail(column,
                  "the distillate is by " + std::string(distillate::name(amountUnit_->basis)) + " but the charge by "
                      + std::string(distillate::name(*basis_)));
}

bool Reader::next()
{
    if (!csv_.next())
        return false;
    csv_.checkFieldCount(headerSize_);
    if (emptyCells_) {
        hasValues_ = !withoutBlanks(csv_.field(temperature_.index)).empty()
            && !withoutBlanks(csv_.field(pressure_.index)).empty();
        if (!hasValues_)
            return true;
    }
    // Checked as a value of its own, not read back from reading_: a read of
    // what was just written in a narrower piece waits for the write.
    const units::Temperature temperature{numbers_.read(csv_, temperature_.index), temperatureUnit_};
    if (!quantity::inRange(temperature))
        rangeFailure(temperature_, [&] { quantity::checkTemperature(temperature, csv_.field(temperature_.index)); });
    reading_.temperature = temperature;
    // The same text as the reading before reads as the same pressure.
    const std::string_view pressureText = csv_.field(pressure_.index);
    if (!lastPressureText_ || pressureText != *lastPressureText_) {
        const units::Pressure pressure{numbers_.read(csv_, pressure_.index), pressureUnit_};
        if (!quantity::inRange(pressure))
            rangeFailure(pressure_, [&] { quantity::checkPressure(pressure, pressureText); });
        reading_.pressure = pressure;
        lastPressureText_ = pressureText;
    }
    if (!distillate_)
        return true;
    const double yield = numbers_.read(csv_, yield_.index);
    if (!charge_) {
        if (yield < 0.0 || yield > 100.0)
            yieldFailure(yield, quantity::fixed(yield, 1) + " %", "yields go from 0 to 100 %");
        reading_.yield = yield;
        return true;
    }
    const distillate::Amount amount{yield, *amountUnit_};
    reading_.yield = distillate::percentOf(amount, *charge_);
    if (yield < 0.0 || reading_.yield > 100.0)
        yieldFailure(yield,
                     std::string(withoutBlanks(csv_.field(yield_.index))) + " " + std::string(amountUnit_->symbol),
                     "amounts go from 0 to the charge");
    return true;
}

// A distillate out of range, as written, or quoted and cut short when it is
// beyond any number.
void Reader::yieldFailure(double yield, const std::string &written, const char *range) const
{
    const std::string value = std::isfinite(yield) ? written
                                                   : quantity::quoted(withoutBlanks(csv_.field(yield_.index)))
            + (charge_ ? " " + std::string(amountUnit_->symbol) : " %");
    csv_.fail(yield_.index + 1, value + " is out of range: " + range);
}

// The range check's own message, placed at the reading's line and column.
template <class Check>
void Reader::rangeFailure(const Column &column, Check check) const
{
    try {
        check();
    } catch (const Failure &failure) {
        csv_.fail(column.index + 1, failure.what());
    }
}

} // namespace runlog
