#include "runaet.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QPolygonF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

// aet reduce, run as a user runs it, on logs as spreadsheets and data
// loggers write them.
class ReduceTest : public QObject
{
    Q_OBJECT

private slots:
    void csvForms_data();
    void csvForms();
    void handWorkedYields();
    void warningsAreCounted();
    void whereResultsGo();
    void summaryForms();
    void errors_data();
    void errors();
    void failedRunKeepsOutputs();
    void longLogStopsAtFirstFault_data();
    void longLogStopsAtFirstFault();
    void inputIsNeverWritten();
    void plots_data();
    void plots();

private:
    QString write(const QString &name, const QByteArray &content) const;
    QTemporaryDir dir_;
};

QString data(const char *name)
{
    return QStringLiteral(TEST_DATA "/") + QLatin1String(name);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ReduceTest::write(const QString &name, const QByteArray &content) const
{
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QJsonObject summary(const QStringList &arguments)
{
    const AetRun run = runAet(QStringList{QStringLiteral("reduce")} + arguments
                              + QStringList{QStringLiteral("--summary-only"), QStringLiteral("--json")});
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

void ReduceTest::csvForms_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("readings"); // temperature and pressure as to-aet takes them
    QTest::addColumn<QString>("aetHeader");
    QTest::addColumn<QString>("basis");
    const QStringList celsiusTorr = QStringLiteral("150 10,200 10,180 2").split(u',');
    QTest::newRow("plain") << data("plain.csv") << QStringList() << celsiusTorr << QStringLiteral("AET [°C]")
                           << QString();
    // Byte-order mark, CRLF, quoted header and fields, a blank line, a line of
    // empty fields, a comment column with a comma and a line end inside.
    QTest::newRow("spreadsheet") << data("spreadsheet.csv") << QStringList() << celsiusTorr
                                 << QStringLiteral("AET [°C]") << QString();
    // Fields longer and shorter than the reader's eight-byte steps, padded.
    QTest::newRow("wide fields") << data("wide.csv") << QStringList() << celsiusTorr << QStringLiteral("AET [°C]")
                                 << QString();
    QTest::newRow("units in the header") << data("units.csv") << QStringList()
                                         << QStringLiteral("302F 1.333kPa,392F 1.333kPa,356F 0.2666kPa").split(u',')
                                         << QStringLiteral("AET [°F]") << QStringLiteral("volume");
    QTest::newRow("columns, units and charge as options")
        << data("options.csv")
        << QStringLiteral("--temp-col 1 --pressure-col b --yield-col 3 --charge 500mL --temp-unit F --pressure-unit "
                          "mmHg --to K")
               .split(u' ')
        << QStringLiteral("150F 10mmHg,200F 10mmHg,180F 2mmHg").split(u',') << QStringLiteral("AET [K]")
        << QStringLiteral("volume");
    // A still's log: the pot's temperature and the pressure's setpoint stand
    // before the vapour's and the measured pressure, and a cumulative time
    // before the distillate; none of them is read.
    QTest::newRow("pot and vapour") << data("potvapour.csv") << QStringList() << celsiusTorr
                                    << QStringLiteral("AET [°C]") << QString();
    // Semicolons and decimal commas, as most of Europe saves CSV; the AET is
    // written with a decimal comma too.
    QTest::newRow("European") << data("european.csv") << QStringList() << celsiusTorr << QStringLiteral("AET [°C]")
                              << QString();
    // Semicolons with decimal points, as some loggers write: the AET too.
    QTest::newRow("semicolons, decimal points")
        << data("semicolon-points.csv") << QStringList() << celsiusTorr << QStringLiteral("AET [°C]") << QString();
    QTest::newRow("tabs") << data("tabs.tsv") << QStringList() << celsiusTorr << QStringLiteral("AET [°C]")
                          << QString();
    // The old Macintosh export: CR alone ends a line.
    QTest::newRow("CR-only") << data("cr-only.csv") << QStringList() << celsiusTorr << QStringLiteral("AET [°C]")
                             << QString();
}

// The line end the file uses first: LF, CRLF or CR.
QString lineEndOf(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return lineEnd.match(text).captured();
}

// Every form gives the AETs that to-aet gives for its readings, and the same
// curve: 25 % of the charge at the end.
void ReduceTest::csvForms()
{
    QFETCH(QString, file);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, readings);
    QFETCH(QString, aetHeader);
    QFETCH(QString, basis);
    const AetRun run = runAet(QStringList{QStringLiteral("reduce"), file} + arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // Written as the file writes its lines: delimiter, decimal mark (a comma
    // where its numbers have one), line end.
    const QString input = QString::fromUtf8(contents(file));
    QCOMPARE(lineEndOf(run.out), lineEndOf(input));
    const QChar delimiter = input.contains(u';') ? u';' : input.contains(u'\t') ? u'\t' : u',';
    const QStringList lines = run.out.split(lineEndOf(input), Qt::SkipEmptyParts);
    QVERIFY2(lines.front().endsWith(delimiter + aetHeader), qPrintable(lines.front()));
    const QRegularExpression aetAtEnd(QRegularExpression::escape(delimiter) + QStringLiteral("(-?[0-9]+[.,][0-9])$"));
    QStringList aets;
    for (const QString &line : lines) {
        if (const auto match = aetAtEnd.match(line); match.hasMatch()) {
            QCOMPARE(match.captured(1).contains(u','), delimiter == u';' && !input.contains(u'.'));
            aets << match.captured(1).replace(u',', u'.');
        }
    }
    QCOMPARE(aets.size(), readings.size());
    const QStringList to = arguments.contains(QStringLiteral("--to"))
        ? QStringList{QStringLiteral("--to"), QStringLiteral("K")}
        : QStringList();
    for (qsizetype i = 0; i < readings.size(); ++i) {
        const AetRun one = runAet(QStringList{QStringLiteral("to-aet")} + readings[i].split(u' ') + to);
        QCOMPARE(aets[i], one.out.section(u' ', 0, 0));
    }

    const QJsonObject json = summary(QStringList{file} + arguments);
    QCOMPARE(json[QStringLiteral("final_yield")].toDouble(), 25.0);
    QCOMPARE(json[QStringLiteral("readings")].toInt(), 3);
    QCOMPARE(json[QStringLiteral("basis")].toString(), basis);
}

// handworked.csv: vapour temperatures at 100 Torr that aet from-aet gives
// (astm profile)
// for AETs of 100, 200, 180, 300 and 400 °C, at yields 0, 10, 15, 30, 40 %.
// The third falls below 200, so the curve stays at 200 from 10 to 15 % and
// rises from (15, 200) to (30, 300). By hand:
//   AET at  5 %: 100 + 100 *  5/10  = 150      yield at 150: 10 * 50/100      =  5
//          10 %:                      200               250: 15 + 15 * 50/100 = 22.5
//          15 %: the flat stretch     200               343: 30 + 10 * 43/100 = 34.3
//          20 %: 200 + 100 *  5/15  = 233.33            390: 30 + 10 * 90/100 = 39
//          25 %: 200 + 100 * 10/15  = 266.67            450: not reached
//          30 %:                      300
//          35 %: 300 + 100 *  5/10  = 350      fractions: 5, 17.5, 11.8, 4.7, none
//          40 %:                      400
// The temperatures have six decimals, so the AETs hold to about 1e-5 K.
void ReduceTest::handWorkedYields()
{
    const QJsonObject json = summary(
        {data("handworked.csv"), QStringLiteral("--cuts"), QStringLiteral("150,250,343,390,450")});
    const double points[] = {150, 200, 200, 700.0 / 3, 800.0 / 3, 300, 350, 400};
    const QJsonArray gotPoints = json[QStringLiteral("points")].toArray();
    QCOMPARE(gotPoints.size(), std::ssize(points));
    for (qsizetype i = 0; i < gotPoints.size(); ++i) {
        QCOMPARE(gotPoints[i][QStringLiteral("yield")].toDouble(), 5.0 * (i + 1));
        QVERIFY(qAbs(gotPoints[i][QStringLiteral("aet")].toDouble() - points[i]) < 1e-4);
    }
    const double yields[] = {5, 22.5, 34.3, 39};
    const double fractions[] = {5, 17.5, 11.8, 4.7};
    const QJsonArray cuts = json[QStringLiteral("cuts")].toArray();
    QCOMPARE(cuts.size(), 5);
    for (qsizetype i = 0; i < 4; ++i) {
        QVERIFY(qAbs(cuts[i][QStringLiteral("yield")].toDouble() - yields[i]) < 1e-4);
        QVERIFY(qAbs(cuts[i][QStringLiteral("fraction")].toDouble() - fractions[i]) < 1e-4);
    }
    QCOMPARE(cuts[4][QStringLiteral("aet")].toDouble(), 450.0);
    QVERIFY(cuts[4][QStringLiteral("yield")].isNull());
    QVERIFY(cuts[4][QStringLiteral("fraction")].isNull());
    QCOMPARE(json[QStringLiteral("falling_readings")].toInt(), 1);

    const AetRun run = runAet({QStringLiteral("reduce"), data("handworked.csv")});
    QCOMPARE(run.err,
             QStringLiteral("aet: warning: " TEST_DATA "/handworked.csv: line 4: AET 180.0 °C falls below "
                            "the 200.0 °C reached before; the curve keeps the running maximum\n"));
    QVERIFY(run.out.contains(QStringLiteral("\n113.232464,100,15,180.0\n"))); // kept in the column as it is
}

// Ten readings are named one by one; the rest are counted in one line. Each
// names its two AETs so that they read apart.
void ReduceTest::warningsAreCounted()
{
    QByteArray log = "temp,press,yield\n";
    for (int i = 0; i < 30; ++i)
        log += QByteArray::number(100 + (i % 2 == 0 ? i : 0)) + ",10," + QByteArray::number(i) + '\n';
    const AetRun run = runAet({QStringLiteral("reduce"), write(QStringLiteral("noisy.csv"), log)});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 11);
    QVERIFY2(lines[0].contains(QStringLiteral("noisy.csv: line 5: AET")), qPrintable(lines[0]));
    QVERIFY2(lines[10].endsWith(QStringLiteral("noisy.csv: 4 more readings fall below an earlier AET, the last on "
                                               "line 31")),
             qPrintable(lines[10]));

    // A fall too small for one decimal is named with as many as it needs.
    const AetRun small = runAet(
        {QStringLiteral("reduce"), write(QStringLiteral("small.csv"), "temp,press,yield\n150.00,10,0\n149.99,10,1\n")});
    QVERIFY2(small.err.contains(QStringLiteral(": line 3: AET 289.11 °C falls below the 289.12 °C reached before")),
             qPrintable(small.err));
}

void ReduceTest::whereResultsGo()
{
    const QString log = data("plain.csv");
    const AetRun toStdout = runAet({QStringLiteral("reduce"), log});
    QVERIFY(toStdout.out.startsWith(QStringLiteral("temp,press,yield,AET [°C]\n150,10,0,")));
    QCOMPARE(toStdout.out.count(u'\n'), 4);

    const QString out = dir_.filePath(QStringLiteral("placed.csv"));
    const AetRun toFile = runAet({QStringLiteral("reduce"), log, QStringLiteral("-o"), out});
    QCOMPARE(QString::fromUtf8(contents(out)), toStdout.out);
    QVERIFY2(toFile.out.startsWith(log + QStringLiteral(": 3 readings, 25.0 % distilled, AET up to ")),
             qPrintable(toFile.out));
    QVERIFY(toFile.out.contains(QStringLiteral("\n  400.0 °C              not reached         -\n")));

    const AetRun summaryOnly = runAet({QStringLiteral("reduce"), log, QStringLiteral("--summary-only")});
    QCOMPARE(summaryOnly.out, toFile.out);
}

// A log that starts at 159 °C, 2.4 %: the cuts below have no yield, and the
// summary says so in every form, as it does of the yields asked for below
// its start or beyond its end; --json and --csv print the summary alone; the
// cuts are echoed as given.
void ReduceTest::summaryForms()
{
    const QString log = write(QStringLiteral("late.csv"), "temp,press,yield\n159,760,2.4\n200,760,10\n250,760,20\n");
    const QStringList cuts{QStringLiteral("--cuts"), QStringLiteral("150,400F,200")};
    const AetRun json = runAet(QStringList{QStringLiteral("reduce"), log, QStringLiteral("--json"),
                                           QStringLiteral("--points"), QStringLiteral("1,12.5,50")}
                               + cuts);
    QCOMPARE(json.status, 0);
    const QJsonObject summary = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray gotCuts = summary[QStringLiteral("cuts")].toArray();
    QCOMPARE(gotCuts.size(), 3);
    QVERIFY(gotCuts[0][QStringLiteral("below_first_reading")].toBool());
    QVERIFY(gotCuts[0][QStringLiteral("yield")].isNull());
    QCOMPARE(gotCuts[1][QStringLiteral("aet")].toDouble(), 200.0);
    QVERIFY(gotCuts[1][QStringLiteral("fraction")].isNull());                  // from a yield that is not known
    QVERIFY(json.out.contains(QStringLiteral("\"aet\": 204.44444444444446"))); // 400 °F in °C
    QStringList yields;
    for (const QJsonValue point : summary[QStringLiteral("points")].toArray()) {
        const QJsonValue aet = point[QStringLiteral("aet")];
        yields << QString::number(point[QStringLiteral("yield")].toDouble())
                + (aet.isNull() ? QStringLiteral("-") : QString());
    }
    QCOMPARE(yields,
             QStringList({QStringLiteral("1-"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("12.5"),
                          QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("50-")}));

    const AetRun inF = runAet(QStringList{QStringLiteral("reduce"), log, QStringLiteral("--json"),
                                          QStringLiteral("--to"), QStringLiteral("F")}
                              + cuts);
    QVERIFY2(inF.out.contains(QStringLiteral("\"aet\": 400.0,")), qPrintable(inF.out)); // not 400.00000000000006

    const QStringList points{QStringLiteral("--points"), QStringLiteral("1,50")};
    const AetRun csv = runAet(QStringList{QStringLiteral("reduce"), log, QStringLiteral("--csv")} + cuts + points);
    QCOMPARE(csv.out.section(u'\n', 0, 0), QStringLiteral("Kind,Yield [%],AET [°C],Fraction [%],Note"));
    QVERIFY(csv.out.contains(QStringLiteral("\ncut,,150,,below the first reading\n")));
    QVERIFY(csv.out.contains(QStringLiteral("\npoint,1,,,below the first reading\npoint,5,")));
    QVERIFY(csv.out.contains(QStringLiteral("\npoint,50,,,not reached\ncut,")));

    const AetRun text = runAet(QStringList{QStringLiteral("reduce"), log, QStringLiteral("--summary-only")} + cuts
                               + points);
    QVERIFY2(text.out.contains(QStringLiteral("  150.0 °C  below the first reading         -\n")),
             qPrintable(text.out));
    QVERIFY2(text.out.contains(QStringLiteral("\n    1 %  below the first reading\n")), qPrintable(text.out));
    QVERIFY2(text.out.contains(QStringLiteral("\n   50 %  not reached\n")), qPrintable(text.out));
}

void ReduceTest::errors_data()
{
    QTest::addColumn<QByteArray>("log"); // nothing: no file at all
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // %1: the log's path
    const QByteArray header = "temp,press,yield\n";
    const QStringList none;
    QTest::newRow("not a number") << header + "150,10,0\n15o,10,5\n"
                                  << none << 1 << "%1: line 3, column 1: \"15o\" is not a number";
    QTest::newRow("empty field") << header + "150,,0\n" << none << 1 << "%1: line 2, column 2: no value";
    QTest::newRow("line after a quoted line end")
        << QByteArray("temp,press,yield,note\n150,10,0,\"a\r\nb\"\n160,x,1,\n") << none << 1
        << "%1: line 4, column 2: \"x\" is not a number";
    QTest::newRow("no temperature column")
        << QByteArray("time,press,yield\n1,10,0\n") << none << 1
        << "%1: line 1: no column for the vapour temperature: name one with \"temp\" in it, or give --temp-col";
    QTest::newRow("unknown unit in the header")
        << QByteArray("temp [degC],press,yield\n") << none << 1
        << "%1: line 1, column 1: unknown temperature unit \"degC\" (known: C, F, K, R)";
    QTest::newRow("temperature out of range") << header + "900,10,0\n"
                                              << none << 1
                                              << "%1: line 2, column 1: 900 °C is out of range: temperatures go "
                                                 "from 0 to 800 °C";
    QTest::newRow("pressure out of range") << header + "150,0.0001,0\n"
                                           << none << 1
                                           << "%1: line 2, column 2: 0.0001 Torr is out of range: pressures go "
                                              "from 0.001 to 3800 Torr";
    QTest::newRow("yield falls") << header + "150,10,5\n160,10,4.5\n"
                                 << none << 1
                                 << "%1: line 3, column 3: the cumulative distillate falls from 5 % to 4.5 %";
    QTest::newRow("yield above 100 %") << header + "150,10,101\n"
                                       << none << 1
                                       << "%1: line 2, column 3: 101.0 % is out of range: yields go from 0 to 100 %";
    QTest::newRow("no closing quote") << header + "150,10,\"0\n"
                                      << none << 1 << "%1: line 2, column 3: a quoted field has no closing quote";
    QTest::newRow("text after a quote") << header + "\"150\"x,10,0\n"
                                        << none << 1 << "%1: line 2, column 1: text after the closing quote of a field";
    QTest::newRow("empty file") << QByteArray("") << none << 1 << "%1: no header row: the file is empty";
    QTest::newRow("amounts without a charge")
        << QByteArray("temp,press,distillate [g]\n") << none << 1
        << "%1: line 1, column 3: the distillate is in g: give the charge with --charge (for example --charge 500g)";
    QTest::newRow("amount above the charge")
        << QByteArray("temp,press,distillate [g]\n150,10,600\n")
        << QStringList{QStringLiteral("--charge"), QStringLiteral("0.5kg")} << 1
        << "%1: line 2, column 3: 600 g is out of range: amounts go from 0 to the charge";
    QTest::newRow("no such file") << QByteArray() << none << 1 << "%1: cannot be read: No such file or directory";
    QTest::newRow("column number beyond the header")
        << header << QStringList{QStringLiteral("--temp-col"), QStringLiteral("9")} << 2
        << "%1: --temp-col 9: the header has 3 columns";
    QTest::newRow("charge without a unit")
        << header << QStringList{QStringLiteral("--charge"), QStringLiteral("500")} << 2
        << "--charge \"500\": give the charge as a positive amount with its unit, for example 500g, 1.5kg, 750mL or 1L";
    QTest::newRow("plot format") << header << QStringList{QStringLiteral("--plot"), QStringLiteral("tbp.gif")} << 2
                                 << "--plot tbp.gif: the file name must end in .svg, .png or .pdf";
    QTest::newRow("no readings") << header << none << 1
                                 << "%1: no readings: the log has its header and nothing below it";
    // Columns that could be misread are refused, never guessed.
    QTest::newRow("two temperatures")
        << QByteArray("T1 [°C],T2 [°C],P [Torr],Yield [%]\n150,151,10,0\n") << none << 1
        << "%1: line 1: \"T1 [°C]\" (column 1) and \"T2 [°C]\" (column 2) could each be the vapour temperature: "
           "choose one with --temp-col";
    QTest::newRow("only the pot's temperature")
        << QByteArray("Pot temp [°C],Pressure,Yield\n300,10,0\n") << none << 1
        << "%1: line 1: no column for the vapour temperature: name one with \"temp\" in it, or give --temp-col";
    QTest::newRow("one column, two roles")
        << header
        << QStringList{QStringLiteral("--temp-col"), QStringLiteral("1"), QStringLiteral("--yield-col"),
                       QStringLiteral("temp")}
        << 2 << "%1: --temp-col 1 and --yield-col temp name the same column: a column has one role";
    QTest::newRow("two delimiters") << QByteArray("temp;press,yield\n150;10,0\n") << none << 1
                                    << "%1: line 1: the header has ',' and ';' between its names: say which one "
                                       "separates the fields with --delimiter";
    QTest::newRow("decimal commas between commas")
        << header + "150,5,10,0,5,0\n"
        << none << 1
        << "%1: line 2, column 4: 6 fields where the header has 3: the values would not stand under their names; "
           "they look like numbers with decimal commas in a file whose fields are separated by commas: save it with "
           "';' between the fields";
    QTest::newRow("a field too many") << header + "150,10,0,x\n"
                                      << none << 1
                                      << "%1: line 2, column 4: 4 fields where the header has 3: the values would "
                                         "not stand under their names";
    QTest::newRow("decimal comma or thousands")
        << QByteArray("temp\tpress\tyield\n1,050\t10\t0\n") << none << 1
        << "%1: line 2, column 1: \"1,050\": a decimal comma or a thousands separator? Nothing in the file says: "
           "give --decimal-comma, or write the number without the separator";
    // Where the file writes decimal commas, a point may be a thousands
    // separator (1.013 mbar for 1013).
    QTest::newRow("a point among decimal commas")
        << QByteArray("temp;press;yield\n150,5;10;0\n160;1.013;1\n") << none << 1
        << "%1: line 3, column 2: \"1.013\": a decimal point or a thousands separator? The file writes decimal "
           "commas: write the number with a decimal comma, or without the separator";
    QTest::newRow("thousands separators") << QByteArray("temp;press;yield\n150;1.013,25;0\n") << none << 1
                                          << "%1: line 2, column 2: \"1.013,25\": a number with thousands "
                                             "separators; write it without them";
    QTest::newRow("beyond a double")
        << header + "2" + QByteArray(400, '0') + ",10,0\n"
        << none << 1
        << "%1: line 2, column 1: \"2000000000000000000000000000000000000000...\" °C is out of range: "
           "temperatures go from 0 to 800 °C";
    QTest::newRow("control characters") << header + "\x1b[31m,10,0\r\n"
                                        << none << 1 << "%1: line 2, column 1: \"\\x1B[31m\" is not a number";
    QTest::newRow("no line end for a megabyte")
        << header + QByteArray(1 << 21, '1') << none << 1
        << "%1: line 2: a line longer than 1 MiB: is this a CSV file with one reading a line?";
    QTest::newRow("paper for a png") << header << QStringLiteral("--plot tbp.png --plot-size a4").split(u' ') << 2
                                     << "--plot-size a4: a paper size is for a .pdf plot; give WxH in pixels";
    QTest::newRow("plot too small") << header << QStringLiteral("--plot tbp.svg --plot-size 300x200").split(u' ') << 2
                                    << "--plot-size 300x200: give the size as WxH in pixels, from 320x240 to 4000x4000";
    QTest::newRow("plot size not a size")
        << header << QStringLiteral("--plot tbp.pdf --plot-size 800x-600").split(u' ') << 2
        << "--plot-size 800x-600: give the size as WxH in points, from 320x240 to 4000x4000, or a4 or letter";
    QTest::newRow("plot size without a plot")
        << header << QStringLiteral("--plot-size 800x600").split(u' ') << 2 << "--plot-size needs --plot";
}

void ReduceTest::errors()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QString path = log.isNull() ? dir_.filePath(QStringLiteral("missing.csv"))
                                      : write(QStringLiteral("run.csv"), log);
    const AetRun run = runAet(QStringList{QStringLiteral("reduce"), path, QStringLiteral("--summary-only")}
                              + arguments);
    QCOMPARE(run.err, QStringLiteral("aet: ") + QString(message).replace(QStringLiteral("%1"), path) + u'\n');
    QCOMPARE(run.out, QString());
    QCOMPARE(run.status, status);
}

// A run that fails on its last line leaves the log and the plot that were
// there as they were, and no temporary file behind; the next good run
// replaces both.
void ReduceTest::failedRunKeepsOutputs()
{
    QTemporaryDir folder;
    QByteArray log = "temp,press,yield\n";
    for (int i = 0; i < 20'000; ++i)
        log += "150,10," + QByteArray::number(i / 1000.0) + '\n';
    const auto path = [&](const char *name) { return folder.filePath(QLatin1String(name)); };
    const auto put = [&](const char *name, const QByteArray &content) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    };
    put("bad.csv", log + "150,10,oops\n");
    put("good.csv", log);
    put("out.csv", "precious\n");
    put("tbp.svg", "<svg/>\n");
    const QStringList outputs{QStringLiteral("-o"), path("out.csv"), QStringLiteral("--plot"), path("tbp.svg")};

    const AetRun bad = runAet(QStringList{QStringLiteral("reduce"), path("bad.csv")} + outputs);
    QCOMPARE(bad.status, 1);
    QVERIFY2(bad.err.contains(QStringLiteral("line 20002, column 3")), qPrintable(bad.err));
    QCOMPARE(contents(path("out.csv")), QByteArray("precious\n"));
    QCOMPARE(contents(path("tbp.svg")), QByteArray("<svg/>\n"));
    const QStringList everything = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(everything,
             QStringList({QStringLiteral("bad.csv"), QStringLiteral("good.csv"), QStringLiteral("out.csv"),
                          QStringLiteral("tbp.svg")}));

    const AetRun good = runAet(QStringList{QStringLiteral("reduce"), path("good.csv")} + outputs);
    QCOMPARE(good.status, 0);
    QVERIFY(contents(path("out.csv")).startsWith("temp,press,yield,AET [°C]\n"));
    QVERIFY(contents(path("tbp.svg")).size() > 1000);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

void ReduceTest::longLogStopsAtFirstFault_data()
{
    QTest::addColumn<int>("fallsAt"); // the reading whose yield falls
    QTest::addColumn<int>("badAt");   // the reading that is no number
    QTest::addColumn<QString>("message");
    QTest::newRow("yield falls first") << 6000 << 9000
                                       << "line 6001, column 3: the cumulative distillate falls from 59.98 % to 0 %";
    QTest::newRow("bad number first") << 9000 << 6000 << "line 6001, column 1: \"oops\" is not a number";
}

// On a long log, whichever fault comes first in the file stops the run, a
// bad field or a falling yield, and every reading before it, and none after,
// is written.
void ReduceTest::longLogStopsAtFirstFault()
{
    QFETCH(int, fallsAt);
    QFETCH(int, badAt);
    QFETCH(QString, message);
    QByteArray log = "temp,press,yield\n";
    for (int i = 1; i <= 10'000; ++i) {
        const QByteArray temperature = i == badAt ? "oops" : QByteArray::number(100 + i / 100);
        log += temperature + ",10," + QByteArray::number(i == fallsAt ? 0 : (i - 1) / 100.0) + '\n';
    }
    const QString path = write(QStringLiteral("long.csv"), log);
    const AetRun run = runAet({QStringLiteral("reduce"), path});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, QStringLiteral("aet: ") + path + QStringLiteral(": ") + message + u'\n');
    const QStringList rows = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 6000); // the header and readings 1 to 5999
    QVERIFY2(rows.last().startsWith(QStringLiteral("159,10,59.98,")), qPrintable(rows.last()));
}

void ReduceTest::inputIsNeverWritten()
{
    const QByteArray log = "temp,press,yield\n150,10,0\n";
    const QString path = write(QStringLiteral("input.csv"), log);
    const AetRun run = runAet({QStringLiteral("reduce"), path, QStringLiteral("-o"), path});
    QCOMPARE(run.err, QStringLiteral("aet: ") + path + QStringLiteral(": is the input, which aet never writes to\n"));
    QCOMPARE(run.status, 2);
    QCOMPARE(contents(path), log);
}

void ReduceTest::plots_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QSizeF>("size"); // pixels, or points for a PDF
    const QString crude = QStringLiteral(TEST_DATA "/../../../docs/examples/crude-run.csv");
    const QString us = QStringLiteral(TEST_DATA "/../../../docs/examples/crude-run-us.csv");
    const QSizeF standard(900, 600);
    QTest::newRow("svg") << crude << QStringLiteral("tbp.svg") << QStringList() << standard;
    QTest::newRow("svg, °F, a profile and K")
        << us << QStringLiteral("tbp.svg") << QStringLiteral("--charge 500g --profile astm --k 12.5").split(u' ')
        << standard;
    QTest::newRow("svg, small") << crude << QStringLiteral("tbp.svg")
                                << QStringList{QStringLiteral("--plot-size"), QStringLiteral("400x300")}
                                << QSizeF(400, 300);
    QString everyFive;
    for (int cut = 100; cut <= 560; cut += 5)
        everyFive += QString::number(cut) + u',';
    everyFive.chop(1);
    QTest::newRow("svg, a cut every 5 °C")
        << crude << QStringLiteral("tbp.svg") << QStringList{QStringLiteral("--cuts"), everyFive} << standard;
    QTest::newRow("svg, cuts close together")
        << crude << QStringLiteral("tbp.svg")
        << QStringList{QStringLiteral("--cuts"), QStringLiteral("150,152,155,343,345,538,540,565,570")} << standard;
    QTest::newRow("svg, wide") << crude << QStringLiteral("tbp.svg")
                               << QStringList{QStringLiteral("--plot-size"), QStringLiteral("1600X500")}
                               << QSizeF(1600, 500);
    QTest::newRow("png") << crude << QStringLiteral("tbp.png") << QStringList() << standard;
    QTest::newRow("png, sized") << crude << QStringLiteral("tbp.png")
                                << QStringList{QStringLiteral("--plot-size"), QStringLiteral("1200x800")}
                                << QSizeF(1200, 800);
    QTest::newRow("pdf") << crude << QStringLiteral("tbp.PDF") << QStringList() << standard;
    QTest::newRow("pdf, A4") << crude << QStringLiteral("tbp.pdf")
                             << QStringList{QStringLiteral("--plot-size"), QStringLiteral("A4")}
                             << QSizeF(841.89, 595.276);
    QTest::newRow("pdf, Letter") << crude << QStringLiteral("tbp.pdf")
                                 << QStringList{QStringLiteral("--plot-size"), QStringLiteral("letter")}
                                 << QSizeF(792, 612);
}

// Pixels of about the colour: the line's edges are blended into the white.
int pixelsOf(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qAbs(qRed(p) - qRed(colour)) + qAbs(qGreen(p) - qGreen(colour)) + qAbs(qBlue(p) - qBlue(colour))
                < 12;
        }
    }
    return count;
}

// What an SVG that cairo wrote draws, read back from its elements: cairo
// gives them no names, so each is known by its shape. A text is a group of
// glyphs, each a symbol whose outline gives its box; the curve is drawn as
// lines 2 wide; a cut's marker is a small white dot ringed in ink; a cut's
// line is dashed.
struct DrawnSvg {
    QSizeF size;
    QList<QRectF> texts;
    QList<QPolygonF> curves;
    QList<QRectF> rings;
    QList<QLineF> dashes;
};

QPolygonF pathPoints(QStringView d)
{
    QPolygonF points;
    QList<double> numbers;
    for (const QStringView token : d.split(u' ', Qt::SkipEmptyParts)) {
        bool number = false;
        const double value = token.toDouble(&number);
        if (number)
            numbers << value;
    }
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        points << QPointF(numbers[i], numbers[i + 1]);
    return points;
}

DrawnSvg readSvg(const QByteArray &bytes)
{
    DrawnSvg drawn;
    QHash<QString, QRectF> glyphs;
    QString symbol;
    QList<QRectF *> groups; // the text of each open group
    QXmlStreamReader svg(bytes);
    while (!svg.atEnd()) {
        svg.readNext();
        if (svg.isEndElement() && svg.name() == QStringLiteral("g")) {
            if (groups.last() && !groups.last()->isNull())
                drawn.texts << *groups.last();
            delete groups.takeLast();
        }
        if (!svg.isStartElement())
            continue;
        const QXmlStreamAttributes a = svg.attributes();
        if (svg.name() == QStringLiteral("svg")) {
            const QStringList box = a.value(QStringLiteral("viewBox")).toString().split(u' ');
            drawn.size = QSizeF(box.value(2).toDouble(), box.value(3).toDouble());
        } else if (svg.name() == QStringLiteral("symbol")) {
            symbol = a.value(QStringLiteral("id")).toString();
        } else if (svg.name() == QStringLiteral("g")) {
            groups << new QRectF();
        } else if (svg.name() == QStringLiteral("use")) {
            const QRectF glyph = glyphs.value(a.value(QStringLiteral("xlink:href")).mid(1).toString());
            *groups.last() |= glyph.translated(a.value(QStringLiteral("x")).toDouble(),
                                               a.value(QStringLiteral("y")).toDouble());
        } else if (svg.name() == QStringLiteral("path")) {
            const QPolygonF points = pathPoints(a.value(QStringLiteral("d")));
            const QStringView style = a.value(QStringLiteral("style"));
            if (!symbol.isEmpty()) {
                glyphs[symbol] = points.boundingRect();
                symbol.clear();
            } else if (style.contains(QStringLiteral("stroke-dasharray"))) {
                drawn.dashes << QLineF(points.first(), points.last());
            } else if (style.contains(QStringLiteral("fill:none;stroke-width:2;")) && points.size() > 2) {
                drawn.curves << points;
            } else if (style.contains(QStringLiteral("fill:rgb(100%,100%,100%);fill-opacity:1;stroke-width"))
                       && points.boundingRect().width() < 12) {
                drawn.rings << points.boundingRect();
            }
        }
    }
    qDeleteAll(groups);
    if (svg.hasError())
        qWarning("%s", qPrintable(svg.errorString()));
    return drawn;
}

double distanceToCurves(const QPointF &point, const QList<QPolygonF> &curves)
{
    double nearest = INFINITY;
    for (const QPolygonF &curve : curves) {
        for (qsizetype i = 1; i < curve.size(); ++i) {
            const QLineF segment(curve[i - 1], curve[i]);
            const double length2 = segment.dx() * segment.dx() + segment.dy() * segment.dy();
            const QPointF d = point - segment.p1();
            const double t = length2 > 0 ? qBound(0.0, (d.x() * segment.dx() + d.y() * segment.dy()) / length2, 1.0)
                                         : 0.0;
            nearest = qMin(nearest, QLineF(point, segment.pointAt(t)).length());
        }
    }
    return nearest;
}

// The plot as an engineer reads it: the curve rises from stage to stage
// without a break; each cut the run reached has its marker on the curve,
// where the cut's line starts, at its yield along the axis; every text is
// inside the picture and clear of every other.
void checkSvg(const DrawnSvg &drawn, const QSizeF &size, const QJsonArray &cuts)
{
    QCOMPARE(drawn.size, size);
    QVERIFY(drawn.texts.size() > 20);
    const QRectF frame(QPointF(0, 0), size);
    for (qsizetype i = 0; i < drawn.texts.size(); ++i) {
        const QRectF text = drawn.texts[i];
        QVERIFY2(frame.contains(text),
                 qPrintable(QStringLiteral("text %1 at %2,%3").arg(i).arg(text.x()).arg(text.y())));
        for (qsizetype j = 0; j < i; ++j) {
            QVERIFY2(!text.adjusted(0.5, 0.5, -0.5, -0.5).intersects(drawn.texts[j]),
                     qPrintable(
                         QStringLiteral("texts %1 and %2 overlap at %3,%4").arg(j).arg(i).arg(text.x()).arg(text.y())));
        }
    }

    QCOMPARE(drawn.curves.size(), 4);
    for (qsizetype c = 0; c < drawn.curves.size(); ++c) {
        const QPolygonF &curve = drawn.curves[c];
        if (c > 0)
            QVERIFY(QLineF(drawn.curves[c - 1].last(), curve.first()).length() < 0.01);
        for (qsizetype i = 1; i < curve.size(); ++i)
            QVERIFY2(curve[i].x() >= curve[i - 1].x() && curve[i].y() <= curve[i - 1].y(),
                     qPrintable(QStringLiteral("stage %1 falls at %2,%3").arg(c).arg(curve[i].x()).arg(curve[i].y())));
    }

    QList<QPointF> markers;
    for (const QRectF &ring : drawn.rings) {
        if (distanceToCurves(ring.center(), drawn.curves) < 1)
            markers << ring.center();
    }
    QList<double> yields;
    for (const QJsonValue cut : cuts) {
        if (!cut[QStringLiteral("yield")].isNull())
            yields << cut[QStringLiteral("yield")].toDouble();
    }
    QCOMPARE(markers.size(), yields.size());
    std::sort(markers.begin(), markers.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const double perYield = (markers.last().x() - markers.first().x()) / (yields.last() - yields.first());
    for (qsizetype i = 0; i < markers.size(); ++i) {
        QVERIFY(qAbs(markers[i].x() - markers.first().x() - (yields[i] - yields.first()) * perYield) < 0.5);
        QVERIFY(std::any_of(drawn.dashes.begin(), drawn.dashes.end(),
                            [&](const QLineF &dash) { return QLineF(dash.p1(), markers[i]).length() < 0.5; }));
    }
}

QString pdfPageSize(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral(PDFINFO), {path});
    info.waitForFinished();
    static const QRegularExpression pageSize(QStringLiteral("Page size: *([0-9.]+ x [0-9.]+) pts"));
    return pageSize.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1);
}

// The example runs, drawn and read back.
void ReduceTest::plots()
{
    QFETCH(QString, log);
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(QSizeF, size);
    const QString plot = dir_.filePath(name);
    const AetRun run = runAet(QStringList{QStringLiteral("reduce"), log, QStringLiteral("--summary-only"),
                                          QStringLiteral("--json"), QStringLiteral("--plot"), plot}
                              + arguments);
    QCOMPARE(run.status, 0);
    const QByteArray bytes = contents(plot);
    QVERIFY2(bytes.size() > 10'000, qPrintable(QString::number(bytes.size())));
    if (name.endsWith(QStringLiteral(".png"))) {
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QCOMPARE(QSizeF(image.size()), size);
        const QRgb stageColours[] = {qRgb(31, 120, 181), qRgb(214, 38, 41), qRgb(43, 161, 43), qRgb(148, 102, 189)};
        for (const QRgb colour : stageColours)
            QVERIFY2(pixelsOf(image, colour) > 100, qPrintable(QString::number(colour, 16)));
    } else if (name.endsWith(QStringLiteral(".svg"))) {
        checkSvg(readSvg(bytes), size,
                 QJsonDocument::fromJson(run.out.toUtf8()).object()[QStringLiteral("cuts")].toArray());
    } else {
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        const QStringList pageSize = pdfPageSize(plot).split(QStringLiteral(" x "));
        QCOMPARE(pageSize.size(), 2);
        QVERIFY(qAbs(pageSize[0].toDouble() - size.width()) < 0.01);
        QVERIFY(qAbs(pageSize[1].toDouble() - size.height()) < 0.01);
    }
}

QTEST_GUILESS_MAIN(ReduceTest)
#include "tst_reduce.moc"
