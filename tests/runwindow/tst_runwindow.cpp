// The run window with finished logs: opening them every way a user does,
// the views against what aet reduce says of the same file, the settings, the
// choice of columns, the exports, the curve's readout, the keyboard and a
// dark palette.
#include "../cli/runaet.h"
#include "../palettes.h"
#include "chartview.h"
#include "followedlog.h"
#include "quantity.h"
#include "readingsmodel.h"
#include "runwindowtest.h"
#include "settingsdialog.h"
#include "stillpanel.h"
#include "summaryview.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>

#include <cmath>

using namespace runwindowtest;
using namespace Qt::StringLiterals;

namespace {

QString examplePath(const QString &name)
{
    return QDir(RunWindow::examplesFolder()).absoluteFilePath(name);
}

QString temperature(double value, const QString &unit)
{
    return QString::fromStdString(quantity::fixed(value, 1)) + u' ' + unit;
}

QString percent(const QJsonValue &value)
{
    return value.isNull() ? QStringLiteral("-")
                          : QString::fromStdString(quantity::fixed(value.toDouble(), 1)) + u" %"_s;
}

QStringList column(const QTableWidget *table, int column)
{
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells << table->item(row, column)->text();
    return cells;
}

// The summary as aet reduce --json gives it, in the words and decimals of
// its text form, which the window shows.
struct Expected {
    QStringList yields, aets, cuts, cutYields, fractions;
    int readings;
    int falling;
};

Expected expectedSummary(const QStringList &arguments)
{
    const AetRun run = runAet(QStringList{QStringLiteral("reduce")} + arguments
                              + QStringList{QStringLiteral("--summary-only"), QStringLiteral("--json")});
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const QString unit = json[u"unit"_s].toString();
    Expected expected{};
    for (const QJsonValue point : json[u"points"_s].toArray()) {
        expected.yields << QString::fromStdString(quantity::significant(point[u"yield"_s].toDouble(), 6)) + u" %"_s;
        expected.aets << temperature(point[u"aet"_s].toDouble(), unit);
    }
    for (const QJsonValue cut : json[u"cuts"_s].toArray()) {
        expected.cuts << temperature(cut[u"aet"_s].toDouble(), unit);
        expected.cutYields << (cut[u"below_first_reading"_s].toBool() ? QStringLiteral("below the first reading")
                                   : cut[u"yield"_s].isNull()         ? QStringLiteral("not reached")
                                                                      : percent(cut[u"yield"_s]));
        expected.fractions << percent(cut[u"fraction"_s]);
    }
    expected.readings = json[u"readings"_s].toInt();
    expected.falling = json[u"falling_readings"_s].toInt();
    return expected;
}

void compareSummary(const RunWindow &window, const QStringList &arguments)
{
    const Expected expected = expectedSummary(arguments);
    QVERIFY(expected.readings > 0);
    const SummaryView *summary = window.summary();
    QCOMPARE(column(summary->points(), 0), expected.yields);
    QCOMPARE(column(summary->points(), 1), expected.aets);
    QCOMPARE(column(summary->cuts(), 0), expected.cuts);
    QCOMPARE(column(summary->cuts(), 1), expected.cutYields);
    QCOMPARE(column(summary->cuts(), 2), expected.fractions);
    QVERIFY2(summary->overview().contains(QStringLiteral(": %1 readings").arg(expected.readings)),
             qPrintable(summary->overview()));
}

// The AET column and the lines of the log as aet reduce writes it.
void compareReadings(const RunWindow &window, const QStringList &arguments)
{
    const AetRun run = runAet(QStringList{QStringLiteral("reduce")} + arguments);
    QCOMPARE(run.status, 0);
    QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    lines.removeFirst();
    const QAbstractItemModel *model = window.readings()->model();
    QCOMPARE(model->rowCount(), lines.size());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString expected = lines[row].section(u',', -1).trimmed();
        QCOMPARE(model->index(row, ReadingsModel::aetColumn).data().toString(), expected);
    }
}

QPushButton *button(const QWidget *window, const QString &text)
{
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->isVisible() && button->text().remove(u'&') == text)
            return button;
    }
    return nullptr;
}

} // namespace

class RunWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startPageOpensTheExamples_data();
    void startPageOpensTheExamples();
    void fileDialogRecentAndDrop();
    void settingsChangeTheViews();
    void settingsRefuseWhatARunCannotUse();
    void columnChoiceIsAskedAndRemembered();
    void columnChoiceCancelledSaysWhy();
    void badReadingStopsAtItsLine();
    void exportedLogIsAetReduces();
    void exportedReportIsAetReports();
    void exportedPlot_data();
    void exportedPlot();
    void plotOfALogEmptiedMeanwhile();
    void readoutUnderThePointerAndTheKeys();
    void fallingReadingsAreMarked();
    void readableInADarkPalette();
    void everyMenuItemHasAKey();
    void everyViewHasAName();

private:
    void openExample(const QString &buttonText);
    QString file(const QString &name) const { return QDir(folder_->path()).absoluteFilePath(name); }

    std::unique_ptr<QTemporaryDir> settingsFolder_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<RunWindow> window_;
};

void RunWindowTest::initTestCase()
{
    settingsFolder_ = std::make_unique<QTemporaryDir>();
}

void RunWindowTest::init()
{
    useTemporarySettings(*settingsFolder_);
    folder_ = std::make_unique<QTemporaryDir>();
    QApplication::setPalette(QPalette());
    window_ = std::make_unique<RunWindow>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void RunWindowTest::cleanup()
{
    forgetAnswers();
    window_.reset();
}

void RunWindowTest::openExample(const QString &buttonText)
{
    QPushButton *open = button(window_.get(), buttonText);
    QVERIFY2(open, qPrintable(buttonText));
    QTest::mouseClick(open, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().state(), FollowedLog::State::following, 10'000);
}

void RunWindowTest::startPageOpensTheExamples_data()
{
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("°C, mmHg, vol%") << QStringLiteral("The Example Run (°C, mmHg, vol%)")
                                    << QStringLiteral("crude-run.csv") << QStringList();
    // aet needs the charge for grams; the window takes it from its settings.
    QTest::newRow("°F, kPa, grams") << QStringLiteral("The Example Run in US Units (°F, kPa, grams)")
                                    << QStringLiteral("crude-run-us.csv")
                                    << QStringList{QStringLiteral("--charge"), QStringLiteral("500g")};
}

void RunWindowTest::startPageOpensTheExamples()
{
    QFETCH(QString, buttonText);
    QFETCH(QString, fileName);
    QFETCH(QStringList, options);
    if (!options.isEmpty()) {
        RunSettings settings;
        settings.charge = options.last();
        QSettings stored;
        settings.save(stored);
        window_ = std::make_unique<RunWindow>();
        window_->show();
    }
    openExample(buttonText);
    QCOMPARE(window_->windowTitle(), fileName);
    const QStringList arguments = QStringList{examplePath(fileName)} + options;
    compareSummary(*window_, arguments);
    compareReadings(*window_, arguments);
    const QAbstractItemModel *model = window_->readings()->model();
    QCOMPARE(model->headerData(0, Qt::Vertical).toInt(), 2);
    QCOMPARE(model->headerData(model->rowCount() - 1, Qt::Vertical).toInt(), model->rowCount() + 1);
}

void RunWindowTest::fileDialogRecentAndDrop()
{
    const QString log = file(QStringLiteral("run.csv"));
    QVERIFY(QFile::copy(examplePath(QStringLiteral("crude-run.csv")), log));
    answerFileDialog(log);
    shortcut(window_.get(), Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 313, 10'000);
    QCOMPARE(window_->windowTitle(), QStringLiteral("run.csv"));

    // Closed, the start page lists it; Enter on it opens it again.
    shortcut(window_.get(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(window_->log().state(), FollowedLog::State::closed);
    auto *recent = window_->findChild<QListWidget *>();
    QTRY_VERIFY(recent->isVisible());
    QCOMPARE(recent->count(), 1);
    recent->setFocus();
    recent->setCurrentRow(0);
    QTest::keyClick(recent, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 313, 10'000);

    // A log dropped onto the window.
    const QString dropped = file(QStringLiteral("dropped.csv"));
    QVERIFY(QFile::copy(examplePath(QStringLiteral("crude-run-us.csv")), dropped));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window_.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window_.get(), &drop);
    QCOMPARE(window_->windowTitle(), QStringLiteral("dropped.csv"));
    // Grams without a charge: the reader's message, with its line and column.
    QTRY_VERIFY(window_->notice().contains(u"line 1, column 4: the distillate is in g"_s));
}

void RunWindowTest::settingsChangeTheViews()
{
    openExample(QStringLiteral("The Example Run (°C, mmHg, vol%)"));
    whenShown<SettingsDialog>([](SettingsDialog *dialog) {
        auto *unit = dialog->findChild<QComboBox *>(QStringLiteral("aetUnit"));
        unit->setFocus();
        QTest::keyClicks(unit, QStringLiteral("°F"));
        auto *cuts = dialog->findChild<QLineEdit *>(QStringLiteral("cuts"));
        cuts->setFocus();
        QTest::keyClicks(cuts, QStringLiteral("400, 700F"));
        auto *profile = dialog->findChild<QComboBox *>(QStringLiteral("profile"));
        profile->setFocus();
        // From astm, aet's, to the next: api.
        QTest::keyClick(profile, Qt::Key_Down);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    shortcut(window_.get(), Qt::Key_Comma, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 313, 10'000);
    const QStringList arguments{examplePath(QStringLiteral("crude-run.csv")),
                                QStringLiteral("--to"),
                                QStringLiteral("F"),
                                QStringLiteral("--cuts"),
                                QStringLiteral("400,700F"),
                                QStringLiteral("--profile"),
                                QStringLiteral("api")};
    compareSummary(*window_, arguments);
    compareReadings(*window_, arguments);
    QVERIFY(window_->summary()->overview().contains(u"(profile api)"_s));

    // Remembered: a new window starts with them.
    window_ = std::make_unique<RunWindow>();
    window_->open(examplePath(QStringLiteral("crude-run.csv")));
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 313, 10'000);
    compareSummary(*window_, arguments);
}

void RunWindowTest::settingsRefuseWhatARunCannotUse()
{
    SettingsDialog dialog(RunSettings{});
    dialog.show();
    auto *charge = dialog.findChild<QLineEdit *>(QStringLiteral("charge"));
    QTest::keyClicks(charge, QStringLiteral("500 parsecs"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    auto *error = dialog.findChild<QLabel *>(QStringLiteral("error"));
    QVERIFY(error->isVisible());
    QVERIFY2(error->text().startsWith(u"Charge \"500 parsecs\""_s), qPrintable(error->text()));
    charge->clear();
    auto *ceiling = dialog.findChild<QLineEdit *>(QStringLiteral("ceiling"));
    QTest::keyClicks(ceiling, QStringLiteral("900"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY2(error->text().startsWith(u"Vapour ceiling: "_s), qPrintable(error->text()));
    ceiling->clear();
    QTest::keyClicks(ceiling, QStringLiteral("300"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.settings().vapourCeiling, QStringLiteral("300"));
}

void RunWindowTest::columnChoiceIsAskedAndRemembered()
{
    const QByteArray log = "Time,T1 [°C],T2 [°C],Pressure [Torr],Yield [%]\n"
                           "0,250,150,10,1\n"
                           "1,260,160,10,2\n"
                           "2,270,170,10,3\n";
    write(file(QStringLiteral("a.csv")), log);
    write(file(QStringLiteral("b.csv")), log);
    int asked = 0;
    whenShown<QDialog>([&asked](QDialog *dialog) {
        ++asked;
        auto *columns = dialog->findChild<QListWidget *>();
        // The two that fit come first, in the header's order.
        QCOMPARE(columns->item(0)->text(), QStringLiteral("2: T1 [°C]"));
        QCOMPARE(columns->item(1)->text(), QStringLiteral("3: T2 [°C]"));
        QTest::keyClick(columns, Qt::Key_Down);
        QTest::keyClick(columns, Qt::Key_Return);
    });
    window_->open(file(QStringLiteral("a.csv")));
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 3, 10'000);
    QCOMPARE(asked, 1);
    const QStringList arguments{file(QStringLiteral("a.csv")), QStringLiteral("--temp-col"), QStringLiteral("3")};
    compareReadings(*window_, arguments);

    window_->open(file(QStringLiteral("b.csv")));
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 3, 10'000);
    QCOMPARE(asked, 1);
    compareSummary(*window_, {file(QStringLiteral("b.csv")), QStringLiteral("--temp-col"), QStringLiteral("3")});
}

void RunWindowTest::columnChoiceCancelledSaysWhy()
{
    write(file(QStringLiteral("run.csv")), "Time,T1,P1,Yield\n0,150,10,1\n");
    whenShown<QDialog>([](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    window_->open(file(QStringLiteral("run.csv")));
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().state(), FollowedLog::State::stopped, 10'000);
    QCOMPARE(window_->notice(),
             u"run.csv: no column was chosen for the vapour temperature: File ▸ Read Again (F5) asks again"_s);
}

void RunWindowTest::badReadingStopsAtItsLine()
{
    write(file(QStringLiteral("run.csv")), "Temp,Press,Yield\n150,10,1\n160,10,2\n\n15o,10,3\n180,10,4\n");
    window_->open(file(QStringLiteral("run.csv")));
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().state(), FollowedLog::State::stopped, 10'000);
    QCOMPARE(window_->log().size(), 2);
    QVERIFY2(window_->notice().endsWith(u"run.csv: line 5, column 1: \"15o\" is not a number"_s),
             qPrintable(window_->notice()));
    QCOMPARE(window_->readings()->model()->rowCount(), 2);
    QCOMPARE(window_->summary()->points()->rowCount(), 0);
}

void RunWindowTest::exportedLogIsAetReduces()
{
    QTest::mouseClick(button(window_.get(), QStringLiteral("The Example Run in US Units (°F, kPa, grams)")),
                      Qt::LeftButton);
    QCOMPARE(window_->log().state(), FollowedLog::State::stopped);
    // Without a charge the grams cannot be read: set one.
    whenShown<SettingsDialog>([](SettingsDialog *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("charge")), QStringLiteral("0.5kg"));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    shortcut(window_.get(), Qt::Key_Comma, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 313, 10'000);
    const QString exported = file(QStringLiteral("exported.csv"));
    answerFileDialog(exported);
    shortcut(window_.get(), Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(QFile::exists(exported));
    const QString byAet = file(QStringLiteral("aet.csv"));
    QCOMPARE(runAet({QStringLiteral("reduce"), examplePath(QStringLiteral("crude-run-us.csv")),
                     QStringLiteral("--charge"), QStringLiteral("0.5kg"), QStringLiteral("-o"), byAet})
                 .status,
             0);
    QFile ours(exported);
    QFile theirs(byAet);
    QVERIFY(ours.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
    QCOMPARE(ours.readAll(), theirs.readAll());
}

void RunWindowTest::exportedReportIsAetReports()
{
    openExample(QStringLiteral("The Example Run (°C, mmHg, vol%)"));
    const QString exported = file(QStringLiteral("report.pdf"));
    answerFileDialog(exported);
    shortcut(window_.get(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(QFile::exists(exported));
    const QString byAet = file(QStringLiteral("aet.pdf"));
    // The window's paper follows the desktop's measures: so does aet's here.
    const QString paper = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? u"letter"_s : u"a4"_s;
    QCOMPARE(runAet({QStringLiteral("report"), examplePath(QStringLiteral("crude-run.csv")), QStringLiteral("-o"),
                     byAet, QStringLiteral("--paper"), paper})
                 .status,
             0);
    const auto text = [](const QString &pdf) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        return pdftotext.waitForFinished(60'000) ? QString::fromUtf8(pdftotext.readAllStandardOutput()) : QString();
    };
    const QString ours = text(exported);
    QCOMPARE(ours, text(byAet));
    // The cut table holds the summary's numbers: cut, its fraction's span,
    // yield, fraction.
    const QTableWidget *cuts = window_->summary()->cuts();
    QCOMPARE(cuts->rowCount(), 14);
    for (int row = 0; row < cuts->rowCount(); ++row) {
        const auto number = [&](int column) {
            return QRegularExpression::escape(cuts->item(row, column)->text().section(u' ', 0, 0));
        };
        const QRegularExpression line(u"^\\s*%1\\s+.+?\\s+%2\\s+%3\\s*$"_s.arg(number(0), number(1), number(2)),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(ours.contains(line), qPrintable(line.pattern()));
    }
}

void RunWindowTest::exportedPlot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("svg") << QStringLiteral("plot.svg") << QByteArray("<?xml");
    QTest::newRow("png") << QStringLiteral("plot.png") << QByteArray("\x89PNG");
    QTest::newRow("pdf") << QStringLiteral("plot.pdf") << QByteArray("%PDF");
}

void RunWindowTest::exportedPlot()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    openExample(QStringLiteral("The Example Run (°C, mmHg, vol%)"));
    answerFileDialog(file(name));
    shortcut(window_.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(QFile::exists(file(name)));
    QFile plot(file(name));
    QVERIFY(plot.open(QIODevice::ReadOnly));
    QVERIFY(plot.readAll().startsWith(start));
    // Nothing else left behind in the folder.
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{name});
}

// The log emptied while the plot's file is chosen: the export says why it
// cannot draw, and leaves nothing behind.
void RunWindowTest::plotOfALogEmptiedMeanwhile()
{
    const QString log = file(QStringLiteral("run.csv"));
    write(log, "Temp,Press,Yield\n150,10,1\n160,10,2\n");
    window_->open(log);
    QCOMPARE(window_->log().size(), 2);
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        write(log, "");
        QTRY_VERIFY_WITH_TIMEOUT(!window_->log().reduction(), 10'000);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(file(QStringLiteral("plot.svg")));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QString refusal;
    whenShown<QMessageBox>([&refusal](QMessageBox *box) {
        refusal = box->text();
        box->accept();
    });
    shortcut(window_.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!refusal.isEmpty(), 10'000);
    QCOMPARE(refusal,
             file(QStringLiteral("plot.svg"))
                 + u": cannot be drawn: %1 changed while the file was chosen and has no readings now"_s.arg(log));
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{QStringLiteral("run.csv")});
}

void RunWindowTest::readoutUnderThePointerAndTheKeys()
{
    openExample(QStringLiteral("The Example Run (°C, mmHg, vol%)"));
    ChartView *chart = window_->chart();
    QTRY_VERIFY(chart->isVisible());
    const PlotData data = chartData(*window_->log().reduction(), *window_->log().reader(),
                                    units::TemperatureUnit::celsius);
    // The frame as the chart lays it out at the view's size.
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, chart->width(), chart->height());
    cairo_t *cr = cairo_create(surface);
    const ChartFrame frame = chartFrame(cr, data, chart->width(), chart->height());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // A quarter of the way across and half way up the plot.
    const QPoint point(qRound(frame.left + frame.width / 4), qRound(frame.top + frame.height / 2));
    QTest::mouseMove(chart, point);
    const double yield = frame.xLow + (point.x() - frame.left) / frame.width * (frame.xHigh - frame.xLow);
    const double aet = frame.yLow + (frame.top + frame.height - point.y()) / frame.height * (frame.yHigh - frame.yLow);
    QTRY_COMPARE(
        chart->readout(),
        QStringLiteral("Yield %1 %, AET %2 °C")
            .arg(QString::fromStdString(quantity::fixed(yield, 1)), QString::fromStdString(quantity::fixed(aet, 1))));
    QTest::mouseMove(chart, QPoint(2, 2));
    QTRY_COMPARE(chart->readout(), QString());

    // From the keyboard: Ctrl+1 goes to the curve, the arrows move a cursor.
    shortcut(window_.get(), Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(chart->hasFocus());
    QTest::keyClick(chart, Qt::Key_Right);
    const QString centre = chart->readout();
    QVERIFY(!centre.isEmpty());
    QTest::keyClick(chart, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(chart->readout() != centre);
    QCOMPARE(chart->accessibleDescription(), chart->readout());
    QTest::keyClick(chart, Qt::Key_Escape);
    QCOMPARE(chart->readout(), QString());
}

void RunWindowTest::fallingReadingsAreMarked()
{
    openExample(QStringLiteral("The Example Run (°C, mmHg, vol%)"));
    const QAbstractItemModel *model = window_->readings()->model();
    QStringList marked;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex aet = model->index(row, ReadingsModel::aetColumn);
        if (aet.data(Qt::BackgroundRole).isValid())
            marked << model->headerData(row, Qt::Vertical).toString() + u' ' + aet.data(Qt::ToolTipRole).toString();
    }
    // aet names the same lines in its warnings.
    const AetRun run = runAet({QStringLiteral("reduce"), examplePath(QStringLiteral("crude-run.csv"))});
    QStringList warned;
    for (const QString &line : run.err.split(u'\n', Qt::SkipEmptyParts)) {
        const QString where = line.section(u": line "_s, 1);
        warned << where.section(u':', 0, 0) + u' ' + where.section(u": "_s, 1).section(u"; the curve"_s, 0, 0);
    }
    QCOMPARE(marked.size(), 6);
    QCOMPARE(marked, warned);
}

void RunWindowTest::readableInADarkPalette()
{
    QApplication::setPalette(darkPalette());
    // A vapour ceiling the run passes: the warning shows.
    RunSettings settings;
    settings.vapourCeiling = QStringLiteral("230");
    QSettings stored;
    settings.save(stored);
    window_ = std::make_unique<RunWindow>();
    window_->show();
    // A run half way, its next cut's vapour above the ceiling at its pressure.
    const QString part = file(QStringLiteral("part.csv"));
    QFile example(examplePath(QStringLiteral("crude-run.csv")));
    QVERIFY(example.open(QIODevice::ReadOnly));
    write(part, example.readAll().split('\n').mid(0, 200).join('\n') + '\n');
    window_->open(part);
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 199, 10'000);
    QVERIFY(!window_->still()->warning().isEmpty());

    const QTableView *table = window_->readings();
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QVariant shade = model->index(row, 0).data(Qt::BackgroundRole);
        if (shade.isValid())
            QVERIFY(contrast(shade.value<QColor>(), table->palette().color(QPalette::Text)) >= 4.5);
    }
    for (const QLabel *label : window_->findChildren<QLabel *>()) {
        if (label->isVisible() && label->autoFillBackground())
            QVERIFY2(contrast(label->palette().color(QPalette::Window), label->palette().color(QPalette::WindowText))
                         >= 4.5,
                     qPrintable(label->text()));
    }
}

void RunWindowTest::everyMenuItemHasAKey()
{
    for (QAction *menu : window_->menuBar()->actions()) {
        QVERIFY2(menu->text().contains(u'&'), qPrintable(menu->text()));
        for (QAction *action : menu->menu()->actions()) {
            if (!action->isSeparator())
                QVERIFY2(action->text().contains(u'&') || !action->shortcut().isEmpty(), qPrintable(action->text()));
        }
    }
}

void RunWindowTest::everyViewHasAName()
{
    openExample(QStringLiteral("The Example Run (°C, mmHg, vol%)"));
    for (const QWidget *widget : window_->findChildren<QWidget *>()) {
        if (widget->isVisible() && widget->focusPolicy() != Qt::NoFocus
            && !qobject_cast<const QAbstractButton *>(widget) && widget->parentWidget()
            && !qobject_cast<const QAbstractScrollArea *>(widget->parentWidget()))
            QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
    }
    for (const QString &name : {window_->still()->vapour(), window_->still()->aet()})
        QVERIFY(!name.isEmpty());
}

QTEST_MAIN(RunWindowTest)
#include "tst_runwindow.moc"
