#include "runaet.h"

#include "entryrules.h"
#include "profiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cmath>
#include <string>
#include <utility>

// aet to-aet and aet from-aet as a user runs them: arguments, standard
// input, what comes out on each stream and the exit status. The expected
// numbers come from the core, called directly.
class ConvertTest : public QObject
{
    Q_OBJECT

private slots:
    void windowDigits_data();
    void windowDigits();
    void branches_data();
    void branches();
    void unitConversions_data();
    void unitConversions();
    void watsonSign_data();
    void watsonSign();
    void watsonRoundTrip_data();
    void watsonRoundTrip();
    void errors_data();
    void errors();
    void batch_data();
    void batch();
    void longBatch_data();
    void longBatch();
    void jsonLines();
    void answersEachLineAsItComes();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();
    void files_data();
    void files();
    void help_data();
    void help();
};

namespace {

QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QString &text)
{
    return text.toStdString();
}

// Every line of a JSON Lines output, read as objects.
QList<QJsonObject> objects(const QString &out)
{
    QList<QJsonObject> objects;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        objects << QJsonDocument::fromJson(line.toUtf8()).object();
    return objects;
}

} // namespace

void ConvertTest::windowDigits_data()
{
    QTest::addColumn<bool>("toAet");
    QTest::addColumn<bool>("inCelsius");
    QTest::addColumn<bool>("inTorr");
    for (const bool toAet : {true, false}) {
        for (const bool inCelsius : {true, false}) {
            for (const bool inTorr : {true, false}) {
                QTest::addRow("%s, %s, %s", toAet ? "to-aet" : "from-aet", inCelsius ? "C" : "F",
                              inTorr ? "Torr" : "kPa")
                    << toAet << inCelsius << inTorr;
            }
        }
    }
}

// Every temperature against every pressure, the window's limits and its
// 2 Torr branch point included, in one batch: each line must read as the
// window would show the third value.
void ConvertTest::windowDigits()
{
    QFETCH(bool, toAet);
    QFETCH(bool, inCelsius);
    QFETCH(bool, inTorr);
    const QStringList temperatures = inCelsius
        ? QStringList{QStringLiteral("0"),      QStringLiteral("0.05"),   QStringLiteral("12.3"), QStringLiteral("150"),
                      QStringLiteral("273.15"), QStringLiteral("499.99"), QStringLiteral("500")}
        : QStringList{QStringLiteral("32"),    QStringLiteral("32.1"),  QStringLiteral("302"),
                      QStringLiteral("575.6"), QStringLiteral("931.9"), QStringLiteral("932")};
    // 0.266595 kPa is just below the window's 2 Torr, 0.2666 just above.
    const QStringList pressures = inTorr
        ? QStringList{QStringLiteral("0.01"),   QStringLiteral("0.5"), QStringLiteral("1.999"), QStringLiteral("2"),
                      QStringLiteral("2.0001"), QStringLiteral("10"),  QStringLiteral("99.9"),  QStringLiteral("760")}
        : QStringList{QStringLiteral("0.002333"), QStringLiteral("0.1"),   QStringLiteral("0.266595"),
                      QStringLiteral("0.2666"),   QStringLiteral("1.333"), QStringLiteral("101.306")};
    const QString temperatureUnit = inCelsius ? QStringLiteral("C") : QStringLiteral("F");
    const QString pressureUnit = inTorr ? QStringLiteral("torr") : QStringLiteral("kPa");
    const auto third = toAet ? entryrules::aetInDisplayUnits : entryrules::actualInDisplayUnits;

    QByteArray input;
    QString expected;
    for (const QString &t : temperatures) {
        for (const QString &p : pressures) {
            input += (t + temperatureUnit + QLatin1Char(' ') + p + pressureUnit + QLatin1Char('\n')).toUtf8();
            const double value = third(entryrules::readNumber(toStd(t)), entryrules::readNumber(toStd(p)),
                                       {inCelsius, inTorr});
            expected += fromStd(entryrules::trimmed(std::string_view(entryrules::formatTemperature(value))))
                + QLatin1Char(' ') + fromStd(entryrules::temperatureCaptionUtf8(inCelsius)) + QLatin1Char('\n');
        }
    }
    const AetRun run = runAet({toAet ? QStringLiteral("to-aet") : QStringLiteral("from-aet"),
                               QStringLiteral("--profile"), QStringLiteral("window")},
                              input);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, expected);
    QCOMPARE(run.status, 0);
}

void ConvertTest::branches_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("pressures");
    QTest::addColumn<QString>("branches");
    // The window counts 2 Torr itself to the low branch, the published forms
    // do not; 760 belongs to the middle branch in all three.
    QTest::newRow("window") << "window"
                            << "1.999mmHg 2mmHg 2.0001mmHg 760mmHg 760.01mmHg"
                            << "low low middle middle high";
    QTest::newRow("astm") << "astm"
                          << "1.999mmHg 2mmHg 2.0001mmHg 760mmHg 760.01mmHg"
                          << "low middle middle middle high";
    QTest::newRow("api") << "api"
                         << "1.999mmHg 2mmHg 2.0001mmHg 760mmHg 760.01mmHg"
                         << "low middle middle middle high";
    // The boundaries written in other units, within a part per million of
    // them: on them in the published forms. The window takes 1 kPa as its
    // 7.502 Torr, so 101.325 kPa is above 760 there, and 0.2666448 kPa
    // above 2.
    const char *boundaries = "2torr 0.2666448kPa 2000mTorr 2000micron 760torr 1atm 101.325kPa 29.9212556inHg";
    QTest::newRow("window, boundaries in every unit")
        << "window" << boundaries << "low middle low low middle middle high high";
    QTest::newRow("astm, boundaries in every unit")
        << "astm" << boundaries << "middle middle middle middle middle middle middle middle";
    QTest::newRow("api, boundaries in every unit")
        << "api" << boundaries << "middle middle middle middle middle middle middle middle";
}

void ConvertTest::branches()
{
    QFETCH(QString, profile);
    QFETCH(QString, pressures);
    QFETCH(QString, branches);
    QByteArray input;
    for (const QString &p : pressures.split(QLatin1Char(' ')))
        input += "150 " + p.toUtf8() + "\n";
    const AetRun run = runAet(
        {QStringLiteral("to-aet"), QStringLiteral("--json"), QStringLiteral("--profile"), profile}, input);
    QCOMPARE(run.status, 0);
    QStringList used;
    for (const QJsonObject &line : objects(run.out)) {
        QCOMPARE(line[QLatin1String("profile")].toString(), profile);
        used << line[QLatin1String("branch")].toString();
    }
    QCOMPARE(used.join(QLatin1Char(' ')), branches);
}

void ConvertTest::unitConversions_data()
{
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("pressure");
    // 150 °C under 10 Torr, written in every unit.
    QTest::newRow("C, Torr") << "150"
                             << "10";
    QTest::newRow("degree sign, TORR") << "150 °C"
                                       << "10 TORR";
    QTest::newRow("F") << "302F"
                       << "10torr";
    QTest::newRow("K") << "423.15K"
                       << "10torr";
    QTest::newRow("R") << "761.67R"
                       << "10torr";
    QTest::newRow("Pa") << "150"
                        << "1333.2236842105Pa";
    QTest::newRow("kPa") << "150"
                         << "1.3332236842105kPa";
    QTest::newRow("hPa") << "150"
                         << "13.332236842105hPa";
    QTest::newRow("mbar") << "150"
                          << "13.332236842105mbar";
    QTest::newRow("bar") << "150"
                         << "0.013332236842105bar";
    QTest::newRow("atm") << "150"
                         << "0.013157894736842atm";
    QTest::newRow("mmHg") << "150"
                          << "9.99999857533699mmHg";
    QTest::newRow("psia") << "150"
                          << "0.1933677470462397psia";
    QTest::newRow("inHg") << "150"
                          << "0.3937007313124799inHg";
    QTest::newRow("mm Hg, as ASTM writes it") << "150"
                                              << "9.99999857533699 mm Hg";
    QTest::newRow("mTorr") << "150"
                           << "10000mTorr";
    QTest::newRow("micron") << "150"
                            << "9999.99857533699micron";
    QTest::newRow("exponents") << "1.5e2"
                               << "1e1torr";
}

// The same fraction at the same pressure has the same AET whatever the
// units it is given in (with the exact factors of the api profile).
void ConvertTest::unitConversions()
{
    QFETCH(QString, temperature);
    QFETCH(QString, pressure);
    const AetRun run = runAet({QStringLiteral("to-aet"), temperature, pressure, QStringLiteral("--profile"),
                               QStringLiteral("api"), QStringLiteral("--to"), QStringLiteral("C"),
                               QStringLiteral("--json")});
    QCOMPARE(run.status, 0);
    const double expected =
        profiles::aetFromObserved(150.0, {10.0, units::PressureUnit::torr}, {profiles::Profile::api, {}}).celsius;
    const double value = objects(run.out).value(0)[QLatin1String("value")].toDouble();
    QVERIFY2(std::abs(value - expected) < 1e-8, qPrintable(run.out));
}

void ConvertTest::watsonSign_data()
{
    QTest::addColumn<QString>("k");
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<double>("shiftF");
    // 300 °C under these pressures boils well above 400 °F at 760 mmHg, so
    // all of the correction applies: 2.5 (K - 12) log10(P / 760) °F.
    QTest::newRow("K 13 at 76 mmHg: lower") << "13"
                                            << "76mmHg" << -2.5;
    QTest::newRow("K 11 at 76 mmHg: higher") << "11"
                                             << "76mmHg" << 2.5;
    QTest::newRow("K 12: none") << "12"
                                << "76mmHg" << 0.0;
    QTest::newRow("at 760 mmHg: none") << "13"
                                       << "760mmHg" << 0.0;
    QTest::newRow("K 13 at 1520 mmHg: higher") << "13"
                                               << "1520mmHg" << 2.5 * 0.30102999566398120;
}

// The AET with --k against the one without, in °F.
void ConvertTest::watsonSign()
{
    QFETCH(QString, k);
    QFETCH(QString, pressure);
    QFETCH(double, shiftF);
    const QStringList arguments{QStringLiteral("to-aet"),    QStringLiteral("300"),   pressure,
                                QStringLiteral("--profile"), QStringLiteral("api"),   QStringLiteral("--to"),
                                QStringLiteral("F"),         QStringLiteral("--json")};
    const AetRun plain = runAet(arguments);
    const AetRun corrected = runAet(arguments + QStringList{QStringLiteral("--k"), k});
    QCOMPARE(corrected.status, 0);
    const double uncorrectedF = objects(plain.out).value(0)[QLatin1String("value")].toDouble();
    const QJsonObject line = objects(corrected.out).value(0);
    QCOMPARE(line[QLatin1String("k")].toDouble(), k.toDouble());
    QVERIFY2(std::abs(line[QLatin1String("value")].toDouble() - uncorrectedF - shiftF) < 1e-9,
             qPrintable(corrected.out));
}

void ConvertTest::watsonRoundTrip_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("k");
    for (const char *profile : {"window", "astm", "api"}) {
        for (const char *k : {"10.5", "13.5"})
            QTest::addRow("%s, K %s", profile, k) << QString::fromLatin1(profile) << QString::fromLatin1(k);
    }
}

// to-aet, then from-aet on its full-precision results, gives back the
// temperatures to 1e-9 K, on every branch and on every piece of the
// correction's share (below 200 °F, between, above 400 °F).
void ConvertTest::watsonRoundTrip()
{
    QFETCH(QString, profile);
    QFETCH(QString, k);
    const QStringList options{QStringLiteral("--profile"), profile, QStringLiteral("--k"), k, QStringLiteral("--json")};
    const QList<double> temperatures{0.0, 20.0, 90.0, 150.0, 400.0, 800.0};
    const QStringList pressures{QStringLiteral("0.001"), QStringLiteral("2"), QStringLiteral("50"),
                                QStringLiteral("760"), QStringLiteral("3000")};
    QByteArray pairs;
    for (const double t : temperatures) {
        for (const QString &p : pressures)
            pairs += QByteArray::number(t) + ' ' + p.toUtf8() + '\n';
    }
    const AetRun there = runAet(QStringList{QStringLiteral("to-aet")} + options, pairs);
    QCOMPARE(there.err, QString());
    QByteArray back;
    QList<double> expected;
    const QList<QJsonObject> aets = objects(there.out);
    QCOMPARE(aets.size(), temperatures.size() * pressures.size());
    for (qsizetype i = 0; i < aets.size(); ++i) {
        const QJsonObject &line = aets[i];
        const double aet = line[QLatin1String("value")].toDouble();
        if (aet < 0.0 || aet > 800.0) // from-aet takes the same range
            continue;
        expected << temperatures[i / pressures.size()];
        const double mmHg = line[QLatin1String("pressure")][QLatin1String("value")].toDouble();
        back += QByteArray::number(aet, 'f', 17) + ' ' + QByteArray::number(mmHg) + '\n';
    }
    const AetRun again = runAet(QStringList{QStringLiteral("from-aet")} + options, back);
    QCOMPARE(again.err, QString());
    const QList<QJsonObject> results = objects(again.out);
    QCOMPARE(results.size(), expected.size());
    QVERIFY(expected.size() > aets.size() / 2);
    for (qsizetype i = 0; i < results.size(); ++i) {
        const double value = results[i][QLatin1String("value")].toDouble();
        QVERIFY2(std::abs(value - expected[i]) < 1e-9,
                 qPrintable(QString::number(expected[i]) + QLatin1String(" came back as ")
                            + QString::number(value, 'g', 17)));
    }
}

void ConvertTest::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("status");
    const auto args = [](const char *text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); };

    QTest::newRow("mistyped digit") << args("to-aet 15o 10") << QByteArray() << "aet: \"15o\" is not a number" << 2;
    QTest::newRow("exponent without digits")
        << args("to-aet 1e 10") << QByteArray() << "aet: \"1e\" is not a number" << 2;
    QTest::newRow("psi") << args("to-aet 150 0.2psi") << QByteArray()
                         << "aet: \"psi\" may be a gauge or an absolute pressure: give psia for an absolute one" << 2;
    QTest::newRow("beyond a double") << QStringList{QStringLiteral("to-aet"), QStringLiteral("150"),
                                                    QStringLiteral("1") + QString(400, u'0')}
                                     << QByteArray()
                                     << "aet: \"1000000000000000000000000000000000000000...\" Torr is out of range: "
                                        "pressures go from 0.001 to 3800 Torr"
                                     << 1;
    QTest::newRow("two points") << args("to-aet 1.2.3 10") << QByteArray() << "aet: \"1.2.3\" is not a number" << 2;
    QTest::newRow("minus inside") << args("from-aet 400 5-3") << QByteArray() << "aet: \"5-3\" is not a number" << 2;
    QTest::newRow("unknown unit after a blank")
        << QStringList{QStringLiteral("to-aet"), QStringLiteral("150"), QStringLiteral("10 tor")} << QByteArray()
        << "aet: \"tor\" in \"10 tor\" is not a pressure unit (known: torr, mmHg, kPa, Pa, mbar, hPa, bar, psia, inHg, "
           "atm, mTorr, micron)"
        << 2;
    QTest::newRow("pressure unit on a temperature")
        << args("to-aet 150torr 10") << QByteArray()
        << "aet: \"torr\" in \"150torr\" is not a temperature unit (known: C, F, K, R)" << 2;
    QTest::newRow("pressure missing")
        << args("to-aet 150") << QByteArray()
        << "aet: a pressure is missing (give a temperature and a pressure, files, or nothing to read pairs from "
           "standard input)"
        << 2;
    QTest::newRow("a value mistyped as a name")
        << args("to-aet l50 10") << QByteArray()
        << "aet: l50: cannot be read: No such file or directory; a temperature starts with a digit, a sign or a point"
        << 1;
    QTest::newRow("three values") << args("from-aet 1 2 3") << QByteArray()
                                  << "aet: more than a temperature and a pressure: \"3\"" << 2;
    QTest::newRow("unknown option") << args("to-aet 150 10 --kelvin") << QByteArray()
                                    << "aet: unknown option --kelvin (see 'aet to-aet --help')" << 2;
    // Named by the option, not by the values left over after it.
    QTest::newRow("unknown option and its values")
        << args("plan --bogus 10 20") << QByteArray() << "aet: unknown option --bogus (see 'aet plan --help')" << 2;
    QTest::newRow("beginning of options' names")
        << args("plan --pressure 10") << QByteArray()
        << "aet: unknown option --pressure; did you mean --pressures or --pressure-unit? (see 'aet plan --help')" << 2;
    QTest::newRow("value after --") << args("to-aet 150 10 -- -5") << QByteArray()
                                    << "aet: unexpected argument \"-5\" (see 'aet to-aet --help')" << 2;
    QTest::newRow("option without its value")
        << args("to-aet 150 10 --k") << QByteArray() << "aet: --k needs a value (see 'aet to-aet --help')" << 2;
    QTest::newRow("K out of range") << args("to-aet 150 10 --k 20") << QByteArray()
                                    << "aet: --k 20 is out of range: K goes from 8 to 16" << 2;
    QTest::newRow("K not a number") << args("to-aet 150 10 --k twelve") << QByteArray()
                                    << "aet: --k \"twelve\" is not a number" << 2;
    QTest::newRow("unknown profile") << args("to-aet 150 10 --profile ASTM") << QByteArray()
                                     << "aet: unknown profile \"ASTM\" (known: window, astm, api)" << 2;
    QTest::newRow("unknown result unit") << args("to-aet 150 10 --to Q") << QByteArray()
                                         << "aet: unknown temperature unit \"Q\" (known: C, F, K, R)" << 2;
    QTest::newRow("digits") << args("to-aet 150 10 --digits 18") << QByteArray()
                            << "aet: --digits \"18\" is not a whole number from 0 to 17" << 2;
    QTest::newRow("no command")
        << QStringList() << QByteArray()
        << "aet: a command is needed: to-aet, from-aet, plan, reduce, report, curve, k (see 'aet --help')" << 2;
    QTest::newRow("argument missing") << args("reduce") << QByteArray()
                                      << "aet: the argument RUNLOG is missing (see 'aet reduce --help')" << 2;
    QTest::newRow("help of no command") << args("help to-celsius") << QByteArray()
                                        << "aet: unknown command \"to-celsius\"; the commands are to-aet, from-aet, "
                                           "plan, reduce, report, curve, k (see 'aet --help')"
                                        << 2;
    QTest::newRow("unknown command") << args("to-celsius 150 10") << QByteArray()
                                     << "aet: unknown command \"to-celsius\"; the commands are to-aet, from-aet, plan, "
                                        "reduce, report, curve, k (see 'aet --help')"
                                     << 2;
    // Options are checked before any input is read.
    QTest::newRow("bad option, batch") << args("to-aet --temp-unit X") << QByteArray("150 10\n")
                                       << "aet: unknown temperature unit \"X\" (known: C, F, K, R)" << 2;
    QTest::newRow("temperature out of range") << args("to-aet 900 10") << QByteArray()
                                              << "aet: 900 °C is out of range: temperatures go from 0 to 800 °C" << 1;
    QTest::newRow("in its own unit") << args("from-aet 20F 10") << QByteArray()
                                     << "aet: 20 °F is out of range: temperatures go from 32 to 1472 °F" << 1;
    QTest::newRow("pressure out of range")
        << args("to-aet 150 6atm") << QByteArray()
        << "aet: 6 atm is out of range: pressures go from 1.31578947e-06 to 5 atm" << 1;
    QTest::newRow("a column option with values")
        << args("to-aet 150 10 --temp-col 2") << QByteArray()
        << "aet: --temp-col is for CSV files: values given as arguments have no columns" << 2;
    QTest::newRow("a column option with pairs")
        << args("from-aet --delimiter ;") << QByteArray("400 2\n")
        << "aet: --delimiter is for CSV files: give - to read one from standard input, where lines of pairs have "
           "no columns"
        << 2;
    QTest::newRow("bad first line") << args("to-aet") << QByteArray("150 10 torr 5\n")
                                    << "aet: line 1, column 13: more than a temperature and a pressure: \"5\"" << 1;
}

// One line on standard error, nothing on standard output, and the status
// that tells usage (2) from data (1).
void ConvertTest::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    QFETCH(int, status);
    const AetRun run = runAet(arguments, input);
    QCOMPARE(run.err, message + QLatin1Char('\n'));
    QCOMPARE(run.out, QString());
    QCOMPARE(run.status, status);
}

void ConvertTest::batch_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("status");

    QTest::newRow("separators, units, CRLF, blank lines, no last line break")
        << QByteArray("150 10\n\n302F,1.333kPa\r\n\t150 °C , 10 Torr \r\n  \n150C 10")
        << "289.1 °C\n552.4 °F\n289.1 °C\n289.1 °C\n"
        << QString() << 0;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "150,10\n")
                                     << "289.1 °C\n"
                                     << QString() << 0;
    QTest::newRow("stops at the first bad line; what came before stays")
        << QByteArray("150 10\n200 1\n15o 10\n150 10\n") << "289.1 °C\n410.0 °C\n"
        << "aet: line 3, column 1: \"15o\" is not a number\n"
        << 1;
    QTest::newRow("two points with a unit") << QByteArray("150 10\n1.2.3C 10\n") << "289.1 °C\n"
                                            << "aet: line 2, column 1: \"1.2.3C\" is not a number\n"
                                            << 1;
    QTest::newRow("column in characters") << QByteArray("150 10\n150 °C, 10x\n") << "289.1 °C\n"
                                          << "aet: line 2, column 9: \"10x\" is not a number\n"
                                          << 1;
    QTest::newRow("line too long; what came before stays")
        << QByteArray("150 10\n" + QByteArray(300'000, '1') + "\n") << "289.1 °C\n"
        << "aet: line 2, column 262145: the line is too long (262144 bytes or more); is this a text file with one "
           "pair a line?\n"
        << 1;
    QTest::newRow("pressure missing") << QByteArray("150\n") << QString()
                                      << "aet: line 1, column 4: a pressure is missing\n"
                                      << 1;
    QTest::newRow("empty field") << QByteArray("150,,10\n") << QString()
                                 << "aet: line 1, column 5: a pressure is missing\n"
                                 << 1;
    QTest::newRow("out of range") << QByteArray("150 10\n150 0.0001\n") << "289.1 °C\n"
                                  << "aet: line 2, column 5: 0.0001 Torr is out of range: pressures go from 0.001 to "
                                     "3800 Torr\n"
                                  << 1;
}

void ConvertTest::batch()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, status);
    const AetRun run = runAet({QStringLiteral("to-aet")}, input);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.status, status);
}

void ConvertTest::longBatch_data()
{
    QTest::addColumn<int>("badAfter"); // patterns before the bad line; -1: none

    QTest::newRow("no bad line") << -1;
    QTest::newRow("bad line in the first half of the first read") << 1'000;
    QTest::newRow("bad line in the second half of the first read") << 3'000;
    QTest::newRow("bad line in a later read") << 20'001;
    QTest::newRow("bad line last") << 30'000;
}

// A long input is converted in halves on two threads, read after read, from
// a file as the benchmark reads it: the results must come out as a short
// input's do, in order, and a bad line anywhere must stop them just before
// it with its own line number.
void ConvertTest::longBatch()
{
    QFETCH(int, badAfter);
    const QByteArray pattern("150 10\n302F,1.333kPa\r\n\n200 1\n\t150 °C , 10 Torr \n423.15K 0.5\n");
    const AetRun shortRun = runAet({QStringLiteral("to-aet")}, pattern);
    QCOMPARE(shortRun.out.count(QLatin1Char('\n')), 5);
    constexpr int patterns = 30'000;
    const int linesPerPattern = pattern.count('\n');

    QByteArray input = pattern.repeated(patterns);
    if (badAfter >= 0)
        input.insert(badAfter * pattern.size(), "150 °C, 10x\n");
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(file.write(input), input.size());
    file.close();
    QProcess aet;
    aet.setStandardInputFile(file.fileName());
    aet.start(QStringLiteral(AET_EXECUTABLE), {QStringLiteral("to-aet")});
    QVERIFY(aet.waitForFinished(60'000));

    const QString out = QString::fromUtf8(aet.readAllStandardOutput());
    QVERIFY(out == shortRun.out.repeated(badAfter >= 0 ? badAfter : patterns)); // no QCOMPARE: megabytes
    QCOMPARE(
        QString::fromUtf8(aet.readAllStandardError()),
        badAfter >= 0
            ? QStringLiteral("aet: line %1, column 9: \"10x\" is not a number\n").arg(badAfter * linesPerPattern + 1)
            : QString());
    QCOMPARE(aet.exitCode(), badAfter >= 0 ? 1 : 0);
}

// One object a line, in order, each as the single-value command writes it.
void ConvertTest::jsonLines()
{
    const AetRun batch = runAet({QStringLiteral("from-aet"), QStringLiteral("--json")}, "400 2\n752F 5mbar\n");
    const AetRun single = runAet(
        {QStringLiteral("from-aet"), QStringLiteral("752F"), QStringLiteral("5mbar"), QStringLiteral("--json")});
    const QList<QJsonObject> lines = objects(batch.out);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(batch.out.count(QLatin1Char('\n')), 2);
    QCOMPARE(lines[0][QLatin1String("temperature")][QLatin1String("value")].toDouble(), 400.0);
    QCOMPARE(lines[0][QLatin1String("unit")].toString(), QStringLiteral("°C"));
    QCOMPARE(batch.out.section(QLatin1Char('\n'), 1, 1) + QLatin1Char('\n'), single.out);
    QCOMPARE(lines[1][QLatin1String("pressure")].toObject(),
             (QJsonObject{{QStringLiteral("value"), 5.0}, {QStringLiteral("unit"), QStringLiteral("mbar")}}));
}

// A program that writes a pair and waits for its answer (a coprocess, a
// person at a terminal) gets it before it writes the next one.
void ConvertTest::answersEachLineAsItComes()
{
    QProcess aet;
    aet.start(QStringLiteral(AET_EXECUTABLE), {QStringLiteral("to-aet")});
    QVERIFY(aet.waitForStarted());
    for (const auto &[pair, answer] : {std::pair("150 10\n", "289.1 °C\n"), std::pair("200 1\n", "410.0 °C\n")}) {
        aet.write(pair);
        QByteArray out;
        while (!out.endsWith('\n') && aet.waitForReadyRead(10'000))
            out += aet.readAllStandardOutput();
        QCOMPARE(QString::fromUtf8(out), QString::fromUtf8(answer));
    }
    aet.closeWriteChannel();
    QVERIFY(aet.waitForFinished());
    QCOMPARE(aet.exitCode(), 0);
}

void ConvertTest::outputThatCannotBeWritten_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1: a short run log
    QTest::newRow("to-aet") << QStringList{QStringLiteral("to-aet"), QStringLiteral("150"), QStringLiteral("10")};
    QTest::newRow("plan") << QStringList{QStringLiteral("plan")};
    QTest::newRow("reduce, the log") << QStringList{QStringLiteral("reduce"), QStringLiteral("%1")};
    QTest::newRow("reduce, the summary") << QStringList{QStringLiteral("reduce"), QStringLiteral("%1"),
                                                        QStringLiteral("--summary-only")};
    QTest::newRow("help") << QStringList{QStringLiteral("--help")};
}

// A full disk is a failure, whichever command writes to it, never a silent
// success.
void ConvertTest::outputThatCannotBeWritten()
{
    QFETCH(QStringList, arguments);
    QTemporaryFile log;
    QVERIFY(log.open());
    log.write("temp,press,yield\n150,10,0\n200,10,20\n");
    log.close();
    arguments.replaceInStrings(QStringLiteral("%1"), log.fileName());
    QProcess aet;
    aet.setStandardOutputFile(QStringLiteral("/dev/full"));
    aet.start(QStringLiteral(AET_EXECUTABLE), arguments);
    QVERIFY(aet.waitForFinished());
    QCOMPARE(QString::fromUtf8(aet.readAllStandardError()),
             QStringLiteral("aet: cannot write to standard output: No space left on device\n"));
    QCOMPARE(aet.exitCode(), 1);
}

void ConvertTest::files_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("status");
    // Quotes, a delimiter inside them, CRLF, a blank line and a row without
    // a reading: all as they were.
    QTest::newRow("spreadsheet") << "to-aet"
                                 << QByteArray(
                                        "Time,\"Vapour temp [°C]\",Pressure [Torr],Note\r\n0,150,10,\"a, b\"\r\n\r\n"
                                        "1,,10,gap\r\n2,200,10,\r\n")
                                 << QByteArray("Time,\"Vapour temp [°C]\",Pressure [Torr],Note,AET [°C]\r\n"
                                               "0,150,10,\"a, b\",289.1\r\n\r\n1,,10,gap,\r\n2,200,10,,348.8\r\n")
                                 << 0;
    QTest::newRow("European") << "to-aet" << QByteArray("Temp [°C];Druck [mbar]\n150,5;13,3\n")
                              << QByteArray("Temp [°C];Druck [mbar];AET [°C]\n150,5;13,3;289,8\n") << 0;
    // The column is the file's own: rewritten where it stands, in the unit
    // of the temperatures.
    QTest::newRow("AET column there already")
        << "to-aet" << QByteArray("Temp,Press,\"AET [°F]\",Note\n150,10,0,x\n160,10\n")
        << QByteArray("Temp,Press,AET [°C],Note\n150,10,289.1,x\n160,10,301.2\n") << 0;
    QTest::newRow("from-aet") << "from-aet" << QByteArray("AET [°C],Pressure [Torr]\n400,2\n")
                              << QByteArray("AET [°C],Pressure [Torr],Vapour temperature [°C]\n400,2,206.3\n") << 0;
    QTest::newRow("a bad value stops it") << "to-aet" << QByteArray("Temp,Press\n150,10\n900,10\n")
                                          << QByteArray("Temp,Press,AET [°C]\n150,10,289.1\n") << 1;
}

// A spreadsheet in, the same spreadsheet with a column of results out, from
// a file, from standard input, and into a file with -o.
void ConvertTest::files()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, out);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.csv"));
    QFile written(in);
    QVERIFY(written.open(QIODevice::WriteOnly) && written.write(file) == file.size());
    written.close();
    const AetRun fromFile = runAet({command, in});
    QCOMPARE(fromFile.out.toUtf8(), out);
    QCOMPARE(fromFile.status, status);
    const AetRun fromInput = runAet({command, QStringLiteral("-")}, file);
    QCOMPARE(fromInput.out.toUtf8(), out);

    const QString target = dir.filePath(QStringLiteral("out.csv"));
    const AetRun toFile = runAet({command, in, QStringLiteral("-o"), target});
    QCOMPARE(toFile.status, status);
    QFile result(target);
    QCOMPARE(result.exists(), status == 0);
    if (status == 0) {
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), out);
    }
}

void ConvertTest::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("aet --help") << QStringList{QStringLiteral("--help")} << "aet to-aet 150 10 ";
    QTest::newRow("aet to-aet --help") << QStringList{QStringLiteral("to-aet"), QStringLiteral("--help")}
                                       << "aet to-aet < pairs.txt > aet.txt";
    QTest::newRow("aet from-aet -h") << QStringList{QStringLiteral("from-aet"), QStringLiteral("-h")}
                                     << "aet from-aet 400 2 ";
    QTest::newRow("aet help") << QStringList{QStringLiteral("help")} << "Run 'aet help COMMAND'";
    QTest::newRow("aet help to-aet") << QStringList{QStringLiteral("help"), QStringLiteral("to-aet")}
                                     << "aet to-aet readings.csv -o readings-aet.csv";
    QTest::newRow("aet --version") << QStringList{QStringLiteral("--version")} << "aet 1.0\n";
}

// Help and version go to standard output with status 0; each help shows
// its examples and the exit statuses.
void ConvertTest::help()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const AetRun run = runAet(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(expected), qPrintable(run.out));
    if (arguments.contains(QStringLiteral("--version")))
        return;
    QVERIFY(run.out.contains(QStringLiteral("Exit status: 0 done; 1 bad data")));

    // A help that cannot be written is a failure that says why.
    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(QStringLiteral(AET_EXECUTABLE), arguments);
    QVERIFY(full.waitForFinished(60'000));
    QCOMPARE(full.exitCode(), 1);
    QCOMPARE(full.readAllStandardError(),
             QByteArray("aet: cannot write to standard output: No space left on device\n"));
}

QTEST_GUILESS_MAIN(ConvertTest)
#include "tst_convert.moc"
