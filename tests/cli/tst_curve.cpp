#include "runaet.h"

#include "characterization.h"
#include "curves.h"
#include "profiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>

Q_DECLARE_METATYPE(units::TemperatureUnit)

// aet curve and aet k, run as a user runs them, and --sg and --api on the
// commands that correct for K.
class CurveTest : public QObject
{
    Q_OBJECT

private slots:
    void table();
    void fallingResult();
    void machineForms();
    void files_data();
    void files();
    void d1160ThroughTenMmHg_data();
    void d1160ThroughTenMmHg();
    void errors_data();
    void errors();
    void watsonK_data();
    void watsonK();
    void gravityRoundTrips_data();
    void gravityRoundTrips();
    void gravityOnEveryCommand();

private:
    QString write(const QString &name, const QByteArray &content) const;
    QTemporaryDir dir_;
};

namespace {

QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

QJsonObject json(const QStringList &arguments)
{
    const AetRun run = runAet(arguments + QStringList{QStringLiteral("--json")});
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

QList<double> temperatures(const QJsonObject &curve)
{
    QList<double> values;
    for (const QJsonValue point : curve[QStringLiteral("points")].toArray())
        values.append(point[QStringLiteral("temperature")].toDouble());
    return values;
}

} // namespace

QString CurveTest::write(const QString &name, const QByteArray &content) const
{
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The example as a person reads it: one row a point, the default
// method for D86 to TBP, Riazi and Daubert's.
void CurveTest::table()
{
    const AetRun run = runAet(words("curve --from d86 --to tbp 0:40 10:62 30:85 50:110 70:140 90:180 95:195"));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral("Percent  D86 °C  TBP °C\n"
                            "      0    40.0    17.4\n"
                            "     10    62.0    41.5\n"
                            "     30    85.0    77.1\n"
                            "     50   110.0   110.3\n"
                            "     70   140.0   144.5\n"
                            "     90   180.0   189.8\n"
                            "     95   195.0   203.0\n"));
}

// Riazi, Characterization and Properties of Petroleum Fractions (ASTM
// MNL50, 2005), Example 3.4: his own narrow simulated distillation through
// his Eq. 3.18 gives a D86 that falls from 50 to 70 %. The curve is printed
// as the method gives it, with a warning that names where.
void CurveTest::fallingResult()
{
    const AetRun run = runAet(
        words("curve --from d2887 --to d86 --method riazi 10:151.7 30:162.2 50:168.9 70:173.3 90:181.7"));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err,
             QStringLiteral("aet: warning: D86 70 %: 165.4 °C is not above 166.3 °C at 50 %: riazi does not "
                            "fit this curve there\n"));
    QCOMPARE(run.out.count(u'\n'), 6);
}

// JSON and CSV carry the engine's numbers at full precision; the unit is
// the first point's.
void CurveTest::machineForms()
{
    const QStringList arguments = words("curve --from d86 --to tbp --method api 0:329.9F 10:350F 30:380F 50:404F");
    const QJsonObject object = json(arguments);
    QCOMPARE(object[QStringLiteral("from")].toString(), QStringLiteral("d86"));
    QCOMPARE(object[QStringLiteral("to")].toString(), QStringLiteral("tbp"));
    QCOMPARE(object[QStringLiteral("method")].toString(), QStringLiteral("api"));
    QCOMPARE(object[QStringLiteral("unit")].toString(), QStringLiteral("°F"));
    const std::vector<curves::Point> given{
        {0, units::toCelsius({329.9, units::TemperatureUnit::fahrenheit})},
        {10, units::toCelsius({350, units::TemperatureUnit::fahrenheit})},
        {30, units::toCelsius({380, units::TemperatureUnit::fahrenheit})},
        {50, units::toCelsius({404, units::TemperatureUnit::fahrenheit})},
    };
    const curves::Result expected = curves::convert(curves::Kind::d86, curves::Kind::tbp, curves::Method::api, given);
    const QJsonArray points = object[QStringLiteral("points")].toArray();
    QCOMPARE(points.size(), 4);
    for (qsizetype i = 0; i < points.size(); ++i) {
        QCOMPARE(points[i][QStringLiteral("percent")].toDouble(), given[i].percent);
        QCOMPARE(points[i][QStringLiteral("temperature")].toDouble(),
                 units::fromCelsius(expected.points[i].celsius, units::TemperatureUnit::fahrenheit));
    }
    QVERIFY(!object.contains(QStringLiteral("pressure")));

    const AetRun csv = runAet(arguments + QStringList{QStringLiteral("--csv")});
    QCOMPARE(csv.status, 0);
    const QStringList lines = csv.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("percent,D86 [°F],TBP [°F]"));
    QCOMPARE(lines[4].section(u',', 0, 1), QStringLiteral("50,404"));
    QCOMPARE(lines[4].section(u',', 2).toDouble(), points[3][QStringLiteral("temperature")].toDouble());
}

void CurveTest::files_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<units::TemperatureUnit>("unit"); // of the file, and so of the results
    // The same curve as "0:165.6 10:176.7 30:193.3 50:206.7" in °C.
    QTest::newRow("plain") << QByteArray("percent,D86\n0,165.6\n10,176.7\n30,193.3\n50,206.7\n") << QStringList()
                           << units::TemperatureUnit::celsius;
    QTest::newRow("unit in the header, a spreadsheet's file")
        << QByteArray("\xEF\xBB\xBFSample,\"vol%\",\"Temperature [°F]\"\r\nA,0,330.08\r\n\r\nA,10,350.06\r\n"
                      "A,30,379.94\r\nA,50,404.06\r\n")
        << QStringList() << units::TemperatureUnit::fahrenheit;
    QTest::newRow("--temp-unit") << QByteArray("Recovered %,Temperature\n0,438.75\n10,449.85\n30,466.45\n50,479.85\n")
                                 << words("--temp-unit K") << units::TemperatureUnit::kelvin;
    // What aet curve --csv writes: the TBP beside the D86; the D86 is read.
    QTest::newRow("a table of two curves")
        << QByteArray("percent,TBP [°C],D86 [°C]\n0,140,165.6\n10,150,176.7\n30,180,193.3\n50,200,206.7\n")
        << QStringList() << units::TemperatureUnit::celsius;
}

// A file gives what the same points give on the command line.
void CurveTest::files()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(units::TemperatureUnit, unit);
    const QString path = write(QStringLiteral("curve.csv"), content);
    const QList<double> fromFile = temperatures(
        json(words("curve --from d86 --to tbp --file") + QStringList{path} + options));
    const QList<double> fromArguments = temperatures(
        json(words("curve --from d86 --to tbp 0:165.6 10:176.7 30:193.3 50:206.7")));
    QCOMPARE(fromFile.size(), 4);
    for (qsizetype i = 0; i < fromFile.size(); ++i)
        QVERIFY(std::abs(units::toCelsius({fromFile[i], unit}) - fromArguments[i]) < 1e-9);
}

void CurveTest::d1160ThroughTenMmHg_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("where"); // the pressure option, if any
    QTest::addColumn<QStringList>("method");
    const QStringList aets = words("10:300 30:380 50:430 70:470");
    const QStringList observed = words("0:160 10:180 30:220 50:250 70:280");
    QTest::addRow("AETs, astm") << aets << QStringList() << words("--profile astm");
    QTest::addRow("AETs, api, K 11.5") << aets << QStringList() << words("--profile api --k 11.5");
    QTest::addRow("at 1 mmHg, astm, SG 0.93")
        << observed << words("--pressure 1mmHg") << words("--profile astm --sg 0.93");
    QTest::addRow("at 1.333 kPa, window") << observed << words("--pressure 1.333kPa") << words("--profile window");
}

// A D1160 curve goes to 10 mmHg by the same correlation as from-aet and
// to-aet, is converted there, and comes back the same way.
void CurveTest::d1160ThroughTenMmHg()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, where);
    QFETCH(QStringList, method);
    const QJsonObject curve = json(words("curve --from d1160 --to tbp") + given + where + method);
    QCOMPARE(curve[QStringLiteral("pressure")].isNull(), where.isEmpty());
    const QString at = where.isEmpty() ? QString() : where[1];
    const auto jsonValue = [](const QStringList &arguments) {
        return QString::number(json(arguments)[QStringLiteral("value")].toDouble(), 'g', 17);
    };
    // Each point to 10 mmHg, then the procedure there.
    std::vector<curves::Point> atTen;
    for (const QString &point : given) {
        QString celsius = point.section(u':', 1);
        if (!at.isEmpty())
            celsius = jsonValue(QStringList{QStringLiteral("to-aet"), celsius, at} + method);
        atTen.push_back({point.section(u':', 0, 0).toDouble(),
                         jsonValue(QStringList{QStringLiteral("from-aet"), celsius, QStringLiteral("10mmHg")} + method)
                             .toDouble()});
    }
    const curves::Result tbp = curves::convert(curves::Kind::d1160, curves::Kind::tbp, curves::Method::api, atTen);
    QVERIFY(!tbp.problem);
    const QList<double> shown = temperatures(curve);
    QCOMPARE(shown.size(), qsizetype(given.size()));
    for (std::size_t i = 0; i < tbp.points.size(); ++i) {
        QString back = jsonValue(QStringList{QStringLiteral("to-aet"), QString::number(tbp.points[i].celsius, 'g', 17),
                                             QStringLiteral("10mmHg")}
                                 + method);
        if (!at.isEmpty())
            back = jsonValue(QStringList{QStringLiteral("from-aet"), back, at} + method);
        QVERIFY2(std::abs(shown[qsizetype(i)] - back.toDouble()) < 1e-9, qPrintable(back));
    }
}

void CurveTest::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file"); // written to curve.csv and given with --file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QByteArray none;

    QTest::newRow("unknown curve") << words("curve --from d87 --to tbp 50:100") << none << 2
                                   << QStringLiteral("aet: --from \"d87\" is no curve (known: d86, d2887, d1160, tbp)");
    QTest::newRow("no such conversion")
        << words("curve --from tbp --to d2887 50:100") << none << 2
        << QStringLiteral("aet: no conversion from TBP to D2887 (there are: d86 to tbp, tbp to d86, d2887 to tbp, "
                          "d2887 to d86, d1160 to tbp)");
    QTest::newRow("method of another conversion")
        << words("curve --from d86 --to tbp --method riazi 50:100") << none << 2
        << QStringLiteral("aet: D86 to TBP has no method \"riazi\" (it has riazi-daubert and api)");
    QTest::newRow("--to missing") << words("curve --from d86 50:100") << none << 2
                                  << QStringLiteral("aet: the option --to is needed (see 'aet curve --help')");
    QTest::newRow("no colon") << words("curve --from d86 --to tbp 50") << none << 2
                              << QStringLiteral(
                                     "aet: \"50\" is not a point: write PERCENT:TEMPERATURE, as 10:62 or 10:143.6F");
    QTest::newRow("percent with a unit") << words("curve --from d86 --to tbp 50C:100") << none << 2
                                         << QStringLiteral("aet: \"50C\" in \"50C:100\" is not a percentage");
    QTest::newRow("bad temperature") << words("curve --from d86 --to tbp 50:1o0") << none << 2
                                     << QStringLiteral("aet: \"1o0\" is not a number");
    QTest::newRow("no points") << words("curve --from d86 --to tbp") << none << 2
                               << QStringLiteral("aet: no points: give PERCENT:TEMPERATURE pairs, or --file CURVE.csv");
    QTest::newRow("--k for D86") << words("curve --from d86 --to tbp 50:100 --k 12") << none << 2
                                 << QStringLiteral(
                                        "aet: --k is for --from d1160 only: the other curves are at atmospheric "
                                        "pressure");
    QTest::newRow("--pressure for D2887")
        << words("curve --from d2887 --to tbp 50:100 --pressure 2") << none << 2
        << QStringLiteral("aet: --pressure is for --from d1160 only: the other curves are at atmospheric pressure");
    QTest::newRow("both file and points")
        << words("curve --from d86 --to tbp 50:100") << QByteArray("%,t\n50,100\n") << 2
        << QStringLiteral("aet: give the points on the command line or in --file, not both");
    QTest::newRow("a percentage not published")
        << words("curve --from d86 --to tbp 0:40 5:50") << none << 1
        << QStringLiteral("aet: D86 5 %: riazi-daubert was published for 0, 10, 30, 50, 70, 90 and 95 % only");
    QTest::newRow("the end point by Riazi and Daubert")
        << words("curve --from tbp --to d86 90:300 100:350") << none << 1
        << QStringLiteral("aet: TBP 100 %: riazi-daubert was published for 0, 10, 30, 50, 70, 90 and 95 % only");
    QTest::newRow("a gap") << words("curve --from d86 --to tbp --method api 10:50 50:100") << none << 1
                           << QStringLiteral("aet: D86 10 %: api needs the 30 % point too (it works outward from 50 % "
                                             "through every point between)");
    QTest::newRow("falling, in °F") << words("curve --from d86 --to tbp 10:250F 30:240F") << none << 1
                                    << QStringLiteral(
                                           "aet: D86 30 %: 240.0 °F is not above 250.0 °F at 10 %: a distillation "
                                           "curve rises");
    QTest::newRow("twice") << words("curve --from d86 --to tbp 10:100 10:110") << none << 1
                           << QStringLiteral(
                                  "aet: D86 10 % is given twice: give each point once, by rising percentage");
    QTest::newRow("D86 beyond its thermometers")
        << words("curve --from d86 --to tbp 90:390 95:405") << none << 1
        << QStringLiteral("aet: D86 95 %: 405.0 °C is outside 0.0 °C to 400.0 °C (the span of the ASTM D86 "
                          "thermometers, up to 400 °C)");
    QTest::newRow("a D86 result beyond them")
        << words("curve --from tbp --to d86 95:440") << none << 1
        << QStringLiteral("aet: D86 95 %: the result 418.3 °C is outside 0.0 °C to 400.0 °C (the span of the ASTM "
                          "D86 thermometers, up to 400 °C)");
    QTest::newRow("D1160 rise too steep")
        << words("curve --from d1160 --to tbp --profile astm --pressure 10mmHg 30:100 50:250") << none << 1
        << QStringLiteral("aet: D1160 30 % to 50 %: a rise of 150.0 °C at 10 mmHg is more than 100 °C (the curves "
                          "of API procedure 3A2.1 go up to a rise of 100 °C)");
    QTest::newRow("file: not a number, with its line")
        << words("curve --from d86 --to tbp") << QByteArray("Percent,Temp\n10,100\n30,1O0\n") << 1
        << QStringLiteral("aet: %1: line 3, column 2: \"1O0\" is not a number");
    QTest::newRow("file: a point not published, with its line")
        << words("curve --from d86 --to tbp") << QByteArray("Percent,Temp\n10,100\n\n20,110\n") << 1
        << QStringLiteral("aet: %1: line 4: D86 20 %: riazi-daubert was published for 0, 10, 30, 50, 70, 90 and 95 % "
                          "only");
    QTest::newRow("file: no temperature column")
        << words("curve --from d86 --to tbp") << QByteArray("Percent,Value\n10,100\n") << 1
        << QStringLiteral("aet: %1: line 1: no column for the temperature: name one with \"temp\", \"d86\", "
                          "\"d2887\", \"d1160\", \"tbp\" or \"aet\" in it");
    QTest::newRow("file: two temperatures, neither the curve's")
        << words("curve --from d86 --to tbp") << QByteArray("Percent,Temp 1,Temp 2\n10,100,101\n") << 1
        << QStringLiteral("aet: %1: line 1: \"Temp 1\" (column 2) and \"Temp 2\" (column 3) could each be the "
                          "temperature: keep one in the file, or name it with \"d86\"");
    QTest::newRow("file: decimal commas between commas")
        << words("curve --from d86 --to tbp") << QByteArray("Percent,Temp\n10,62,5\n") << 1
        << QStringLiteral("aet: %1: line 2, column 3: 3 fields where the header has 2: the values would not stand "
                          "under their names; they look like numbers with decimal commas in a file whose fields are "
                          "separated by commas: save it with ';' between the fields");
    QTest::newRow("file: unknown unit") << words("curve --from d86 --to tbp")
                                        << QByteArray("Percent,Temp [degC]\n10,100\n") << 1
                                        << QStringLiteral("aet: %1: line 1, column 2: unknown temperature unit "
                                                          "\"degC\" (known: C, F, K, R)");
    QTest::newRow("file: only a header") << words("curve --from d86 --to tbp") << QByteArray("Percent,Temp\n") << 1
                                         << QStringLiteral("aet: %1: no points below the header");
    QTest::newRow("file: out of aet's range")
        << words("curve --from d86 --to tbp") << QByteArray("Percent,Temp\n10,900\n") << 1
        << QStringLiteral("aet: %1: line 2, column 2: 900 °C is out of range: temperatures go from 0 to 800 °C");
    QTest::newRow("file: beyond a double, as written")
        << words("curve --from d86 --to tbp") << QByteArray("Percent,Temp\n10,1e400\n") << 1
        << QStringLiteral("aet: %1: line 2, column 2: \"1e400\" °C is out of range: temperatures go from 0 to 800 °C");
}

void CurveTest::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QString, message);
    QStringList all = arguments;
    if (!file.isNull()) {
        const QString path = write(QStringLiteral("bad.csv"), file);
        all += QStringList{QStringLiteral("--file"), path};
        if (message.contains(QLatin1String("%1")))
            message = message.arg(path);
    }
    const AetRun run = runAet(all);
    QCOMPARE(run.err, message + u'\n');
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, QString());
}

void CurveTest::watsonK_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // (1211.67 °R)^(1/3) / 0.85 = 12.5423.
    QTest::newRow("SG") << words("k --tb 400 --sg 0.85") << 0 << QStringLiteral("12.54\n") << QString();
    QTest::newRow("°F, API, digits") << words("k --tb 752F --api 35 --digits 4") << 0 << QStringLiteral("12.5445\n")
                                     << QString();
    QTest::newRow("no gravity") << words("k --tb 400") << 2 << QString()
                                << QStringLiteral("aet: --sg or --api is needed: the fraction's specific or API "
                                                  "gravity\n");
    QTest::newRow("both gravities") << words("k --tb 400 --sg 0.85 --api 35") << 2 << QString()
                                    << QStringLiteral("aet: --sg and --api exclude each other: give the density one "
                                                      "way\n");
    QTest::newRow("a density, not a gravity")
        << words("k --tb 400 --sg 850") << 2 << QString()
        << QStringLiteral("aet: --sg 850 is out of range: the specific gravity goes from 0.611 to 1.165\n");
    QTest::newRow("no boiling point") << words("k --sg 0.85") << 2 << QString()
                                      << QStringLiteral("aet: --tb is needed: the boiling point of the fraction\n");
}

void CurveTest::watsonK()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const AetRun run = runAet(arguments);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.status, status);
    if (status == 0) {
        const QJsonObject object = json(arguments);
        const double sg = object[QStringLiteral("sg")].toDouble();
        QCOMPARE(object[QStringLiteral("k")].toDouble(), characterization::watsonK(400.0, sg));
        QVERIFY(std::abs(object[QStringLiteral("api")].toDouble() - characterization::apiGravity(sg)) < 1e-12);
    }
}

void CurveTest::gravityRoundTrips_data()
{
    QTest::addColumn<QString>("gravity");
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<QString>("profile");
    QTest::newRow("SG 0.85 at 2 mmHg") << QStringLiteral("--sg=0.85") << QStringLiteral("2mmHg")
                                       << QStringLiteral("astm");
    QTest::newRow("API 20 at 0.1 Torr") << QStringLiteral("--api=20") << QStringLiteral("0.1") << QStringLiteral("api");
    QTest::newRow("SG 0.7 at 50 kPa") << QStringLiteral("--sg=0.7") << QStringLiteral("50kPa")
                                      << QStringLiteral("window");
}

// to-aet and from-aet undo each other with --sg to 1e-9 K, and tell the K
// they used: that of the AET.
void CurveTest::gravityRoundTrips()
{
    QFETCH(QString, gravity);
    QFETCH(QString, pressure);
    QFETCH(QString, profile);
    const QStringList method{gravity, QStringLiteral("--profile"), profile};
    for (const char *observed : {"50", "150", "250", "350"}) {
        const QJsonObject aet = json(QStringList{QStringLiteral("to-aet"), QString::fromLatin1(observed), pressure}
                                     + method);
        const double value = aet[QStringLiteral("value")].toDouble();
        const double sg = aet[QStringLiteral("sg")].toDouble();
        QCOMPARE(aet[QStringLiteral("k")].toDouble(), characterization::watsonK(value, sg));
        const QJsonObject back = json(QStringList{QStringLiteral("from-aet"), QString::number(value, 'g', 17), pressure}
                                      + method);
        QVERIFY2(std::abs(back[QStringLiteral("value")].toDouble() - QByteArray(observed).toDouble()) < 1e-9,
                 qPrintable(QString::number(back[QStringLiteral("value")].toDouble(), 'g', 17)));
    }
}

void CurveTest::gravityOnEveryCommand()
{
    const QJsonObject plan = json(words("plan --cuts 400 --pressures 2 --profile astm --sg 0.9"));
    QCOMPARE(plan[QStringLiteral("sg")].toDouble(), 0.9);
    QVERIFY(plan[QStringLiteral("k")].isNull());
    const double vapour = plan[QStringLiteral("cuts")][0][QStringLiteral("vapour")][0].toDouble();
    const double expected = profiles::observedFromAet(400, {2, units::PressureUnit::torr},
                                                      {profiles::Profile::astm, std::nullopt, 0.9})
                                .celsius;
    QCOMPARE(vapour, expected);

    const AetRun both = runAet(words("to-aet 150 10 --k 12 --api 30"));
    QCOMPARE(both.err,
             QStringLiteral("aet: --k and --api exclude each other: give K, or the gravity that K follows from\n"));
    QCOMPARE(both.status, 2);
}

QTEST_GUILESS_MAIN(CurveTest)
#include "tst_curve.moc"
