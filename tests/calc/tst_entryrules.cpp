#include "entryrules.h"

#include <QTest>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

using namespace entryrules;

class EntryRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void trimming_data();
    void trimming();
    void numeric_data();
    void numeric();
    void readNumberAsFromChars_data();
    void readNumberAsFromChars();
    void readEntry_data();
    void readEntry();
    void limits_data();
    void limits();
    void conversions();
    void formats_data();
    void formats();
    void writeFixedRoundsAsToChars_data();
    void writeFixedRoundsAsToChars();
    void thirdValue_data();
    void thirdValue();
};

void EntryRulesTest::trimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("blanks") << QStringLiteral("  150  ") << QStringLiteral("150");
    QTest::newRow("inner blank stays") << QStringLiteral("  1 50") << QStringLiteral("1 50");
    QTest::newRow("memo line breaks") << QStringLiteral("\r\n  400.0\r\n") << QStringLiteral("400.0");
    QTest::newRow("control characters") << QStringLiteral("\t\x01"
                                                          "5\x1f")
                                        << QStringLiteral("5");
    QTest::newRow("no-break space is no blank") << QStringLiteral("\u00a05") << QStringLiteral("\u00a05");
    QTest::newRow("only blanks") << QStringLiteral(" \t ") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void EntryRulesTest::trimming()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    const std::u16string_view view(QStringView(text).utf16(), text.size());
    const std::u16string_view kept = entryrules::trimmed(view);
    QCOMPARE(QStringView(kept.data(), std::ssize(kept)).toString(), trimmed);
}

void EntryRulesTest::numeric_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("numeric");

    for (const char *yes : {"12", "-3.5", ".5", "5.", "-.5", "0", "-0", "007"})
        QTest::newRow(yes) << QByteArray(yes) << true;
    for (const char *no : {"", "-", ".", "+5", "1e3", "1,5", "1 2", "--1", "1-", "-1-", "1.2.3", "-.", "5a", "\xB0"})
        QTest::addRow("not '%s'", no) << QByteArray(no) << false;
    QTest::newRow("not with a NUL") << QByteArray("1\0"
                                                  "2",
                                                  3)
                                    << false;
}

void EntryRulesTest::numeric()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, numeric);
    QCOMPARE(isNumeric(std::string_view(text.constData(), text.size())), numeric);
}

void EntryRulesTest::readNumberAsFromChars_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("random");

    for (const char *text : {"0", "-0", "-0.000", ".5", "-.5", "5.", "007.250", "0.1", "-302.7", "123456789012345",
                             "12345678901234.5", ".000000000000001", "1234567890123456", "9007199254740993",
                             "0.0000000000000005", "0.30000000000000000000000001", "99999999999999999999999.5"})
        QTest::newRow(text) << QByteArray(text) << false;
    QTest::newRow("random texts of 1 to 20 digits") << QByteArray() << true;
}

// The reader takes a shortcut for texts of up to 15 digits; std::from_chars
// is the reference, to the last bit and the sign of zero, on both sides of
// that limit.
void EntryRulesTest::readNumberAsFromChars()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, random);
    std::mt19937_64 generator(1);
    // An optional minus, the digits, and a point among them or none.
    const auto randomText = [&] {
        const std::size_t digits = 1 + generator() % 20;
        std::string t = generator() % 2 ? "-" : "";
        for (std::size_t d = 0; d < digits; ++d)
            t += static_cast<char>('0' + generator() % 10);
        if (generator() % 4)
            t.insert(t.size() - generator() % (digits + 1), 1, '.');
        return t;
    };
    for (int i = 0; i < (random ? 300'000 : 1); ++i) {
        const std::string t = random ? randomText() : text.toStdString();
        double expected = 0.0;
        std::from_chars(t.data(), t.data() + t.size(), expected);
        const std::optional<double> value = numberValue(t);
        if (!value || std::bit_cast<std::uint64_t>(*value) != std::bit_cast<std::uint64_t>(expected))
            QFAIL(qPrintable(QStringLiteral("%1 read as %2, not %3")
                                 .arg(QString::fromStdString(t))
                                 .arg(value.value_or(qQNaN()), 0, 'g', 17)
                                 .arg(expected, 0, 'g', 17)));
    }
}

void EntryRulesTest::readEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<double>("value"); // in Torr

    const QString longestThatFits = QString(entryBufferSize - 1 - 4, u'0') + QStringLiteral("12.5");
    QTest::newRow("number") << QStringLiteral("10") << true << 10.0;
    QTest::newRow("trimmed as the memo holds it") << QStringLiteral("\r\n  0.5\r\n") << true << 0.5;
    QTest::newRow("held to its range") << QStringLiteral("800") << true << 760.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("inner blank") << QStringLiteral("1 50") << false << 0.0;
    QTest::newRow("longest that fits") << longestThatFits << true << 12.5;
    QTest::newRow("one too long") << QStringLiteral("0") + longestThatFits << false << 0.0;
    QTest::newRow("a megabyte") << QString(1 << 20, u'9') << false << 0.0;
    QTest::newRow("NUL inside") << QStringLiteral("1\u0000"
                                                  "2")
                                << false << 0.0;
    QTest::newRow("Latin-1 degree sign") << QStringLiteral("5\u00b0") << false << 0.0;
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662") << false << 0.0;
    QTest::newRow("fullwidth digit") << QStringLiteral("\uff11") << false << 0.0;
}

// The same rules whether the text comes from a box (UTF-16) or from a
// command line (UTF-8).
void EntryRulesTest::readEntry()
{
    QFETCH(QString, text);
    QFETCH(bool, committed);
    QFETCH(double, value);
    const std::optional<double> expected = committed ? std::optional(value) : std::nullopt;
    const std::u16string_view utf16(QStringView(text).utf16(), text.size());
    QCOMPARE(entryrules::readEntry(utf16, pressureRange(true)), expected);
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(entryrules::readEntry(std::string_view(utf8.constData(), utf8.size()), pressureRange(true)), expected);
}

void EntryRulesTest::limits_data()
{
    QTest::addColumn<bool>("temperature");
    QTest::addColumn<bool>("firstUnit"); // °C or Torr
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("limited");

    QTest::newRow("-5 C") << true << true << -5.0 << 0.0;
    QTest::newRow("-0 C is not below 0") << true << true << -0.0 << -0.0;
    QTest::newRow("600 C") << true << true << 600.0 << 500.0;
    QTest::newRow("500 C stays") << true << true << 500.0 << 500.0;
    QTest::newRow("0 F") << true << false << 0.0 << 32.0;
    QTest::newRow("1000 F") << true << false << 1000.0 << 932.0;
    QTest::newRow("0 Torr") << false << true << 0.0 << 0.01;
    QTest::newRow("0.01 Torr stays") << false << true << 0.01 << 0.01;
    QTest::newRow("800 Torr") << false << true << 800.0 << 760.0;
    QTest::newRow("200 kPa") << false << false << 200.0 << 101.306;
    QTest::newRow("below the kPa test value") << false << false << 0.00233297 << 0.002;
    QTest::newRow("the kPa test value stays") << false << false << 0.002332978 << 0.002332978;
    QTest::newRow("0 kPa") << false << false << 0.0 << 0.002;
}

void EntryRulesTest::limits()
{
    QFETCH(bool, temperature);
    QFETCH(bool, firstUnit);
    QFETCH(double, value);
    QFETCH(double, limited);
    const Range &range = temperature ? temperatureRange(firstUnit) : pressureRange(firstUnit);
    const double result = entryrules::limited(value, range);
    QCOMPARE(result, limited);
    QCOMPARE(std::signbit(result), std::signbit(limited));
}

void EntryRulesTest::conversions()
{
    QCOMPARE(toTorr(101.306, false), 759.997612);
    QCOMPARE(toTorr(10.0, true), 10.0);
    QCOMPARE(toCelsius(302.0, false), 150.0);
    QCOMPARE(toCelsius(212.0, true), 212.0);
    QCOMPARE(fromCelsius(100.0, false), 212.0);
    QCOMPARE(fromCelsius(100.0, true), 100.0);
    QCOMPARE(QByteArray(temperatureCaption(true)),
             QByteArray("\xB0"
                        "C"));
    QCOMPARE(QByteArray(temperatureCaption(false)),
             QByteArray("\xB0"
                        "F"));
    QCOMPARE(QByteArray(pressureCaption(true)), QByteArray("Torr"));
    QCOMPARE(QByteArray(pressureCaption(false)), QByteArray("kPa"));
    // The captions other front ends print are the window's, in UTF-8.
    for (const bool first : {true, false}) {
        QCOMPARE(temperatureCaptionUtf8(first), QString::fromLatin1(temperatureCaption(first)).toStdString());
        QCOMPARE(pressureCaptionUtf8(first), QString::fromLatin1(pressureCaption(first)).toStdString());
    }
}

void EntryRulesTest::formats_data()
{
    QTest::addColumn<bool>("pressure");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("temperature") << false << 150.0 << QByteArray("  150.0");
    QTest::newRow("negative result") << false << -133.72 << QByteArray(" -133.7");
    QTest::newRow("rounds to -0.0") << false << -0.004 << QByteArray("    0.0");
    QTest::newRow("negative zero") << false << -0.0 << QByteArray("    0.0");
    QTest::newRow("-0.06 keeps its sign") << false << -0.06 << QByteArray("   -0.1");
    QTest::newRow("halfway to even") << false << 100.25 << QByteArray("  100.2");
    QTest::newRow("wider than the field") << false << -1234567.0 << QByteArray(" -1234567.0");
    QTest::newRow("pressure of 10") << true << 10.0 << QByteArray("   10.0");
    QTest::newRow("pressure of 1") << true << 1.0 << QByteArray("    1.0");
    QTest::newRow("pressure below 1") << true << 0.5 << QByteArray("  0.500");
    QTest::newRow("0.99") << true << 0.99 << QByteArray("  0.990");
    QTest::newRow("0.9996 rounds up, stays below 1") << true << 0.9996 << QByteArray("  1.000");
    QTest::newRow("2.25 halfway to even") << true << 2.25 << QByteArray("    2.2");
    QTest::newRow("0.0625 halfway to even") << true << 0.0625 << QByteArray("  0.062");
    QTest::newRow("2.0001") << true << 2.0001 << QByteArray("    2.0");
    QTest::newRow("101.306 kPa") << true << 101.306 << QByteArray("  101.3");
    QTest::newRow("lowest kPa") << true << 0.002 << QByteArray("  0.002");
}

void EntryRulesTest::formats()
{
    QFETCH(bool, pressure);
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    const std::string shown = (pressure ? formatPressure : formatTemperature)(value);
    QCOMPARE(QByteArray::fromStdString(shown), text);
}

void EntryRulesTest::writeFixedRoundsAsToChars_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("any bit pattern") << 0;
    QTest::newRow("multiples of powers of 1/2: exact ties") << 1;
    QTest::newRow("decimals and their neighbours") << 2;
}

// writeFixed rounds in integer arithmetic; std::to_chars with the same
// precision is the reference, down to the ties and the carries, for every
// number of decimals a front end may ask for.
void EntryRulesTest::writeFixedRoundsAsToChars()
{
    QFETCH(int, kind);
    std::mt19937_64 random(kind);
    const auto next = [&]() -> double {
        switch (kind) {
        case 0:
            return std::bit_cast<double>(random());
        case 1:
            return std::ldexp(static_cast<double>(static_cast<std::int64_t>(random() % 2'000'001) - 1'000'000),
                              -static_cast<int>(random() % 24));
        default:
            const double decimal = static_cast<double>(random() % 100'000'000) / 1000.0;
            return std::nextafter(decimal, random() % 3 == 0 ? 0.0 : random() % 2 == 0 ? decimal : 1e9);
        }
    };
    for (int i = 0; i < 200'000; ++i) {
        const double value = next();
        const int decimals = static_cast<int>(random() % 18);
        char written[400];
        const std::string_view text(written, writeFixed(written, written + sizeof written, value, decimals) - written);
        char reference[400];
        std::string_view expected(
            reference,
            std::to_chars(reference, reference + sizeof reference, value, std::chars_format::fixed, decimals).ptr
                - reference);
        if (expected.starts_with('-') && expected.find_first_of("123456789") == std::string_view::npos)
            expected.remove_prefix(1);
        if (text != expected)
            QFAIL(qPrintable(QStringLiteral("%1 at %2 decimals: %3, not %4")
                                 .arg(value, 0, 'g', 17)
                                 .arg(decimals)
                                 .arg(QString::fromLatin1(text.data(), text.size()),
                                      QString::fromLatin1(expected.data(), expected.size()))));
    }
}

void EntryRulesTest::thirdValue_data()
{
    QTest::addColumn<bool>("inCelsius");
    QTest::addColumn<bool>("inTorr");
    QTest::addColumn<bool>("fromAet");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("pressure");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("150 C at 10 Torr") << true << true << false << 150.0 << 10.0 << QByteArray("  289.1");
    QTest::newRow("302 F at 10 Torr") << false << true << false << 302.0 << 10.0 << QByteArray("  552.4");
    QTest::newRow("kPa converted at 7.502") << true << false << false << 150.0 << 1.333 << QByteArray("  289.1");
    QTest::newRow("AET 400 C at 10 Torr") << true << true << true << 400.0 << 10.0 << QByteArray("  243.8");
    QTest::newRow("AET 0 C at 0.01 Torr, not limited") << true << true << true << 0.0 << 0.01 << QByteArray(" -133.7");
    QTest::newRow("AET 0.1 C at 760 Torr, no minus") << true << true << true << 0.1 << 760.0 << QByteArray("    0.0");
    QTest::newRow("AET 0 C at 760 Torr") << true << true << true << 0.0 << 760.0 << QByteArray("   -0.1");
}

void EntryRulesTest::thirdValue()
{
    QFETCH(bool, inCelsius);
    QFETCH(bool, inTorr);
    QFETCH(bool, fromAet);
    QFETCH(double, temperature);
    QFETCH(double, pressure);
    QFETCH(QByteArray, shown);
    const DisplayUnits units{inCelsius, inTorr};
    const double third = (fromAet ? actualInDisplayUnits : aetInDisplayUnits)(temperature, pressure, units);
    QCOMPARE(QByteArray::fromStdString(formatTemperature(third)), shown);
}

QTEST_GUILESS_MAIN(EntryRulesTest)
#include "tst_entryrules.moc"
