#include "runwindow.h"

#include "atomicfile.h"
#include "chartview.h"
#include "columndialog.h"
#include "failure.h"
#include "followedlog.h"
#include "plot.h"
#include "quantity.h"
#include "readingsmodel.h"
#include "reduction.h"
#include "report.h"
#include "reportdata.h"
#include "settingsdialog.h"
#include "stillpanel.h"
#include "summaryview.h"
#include "tinted.h"
#include "valuelist.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int mostRecent = 8;
const QString recentKey = QStringLiteral("recentFiles");

struct Example {
    const char *file;
    const char *title;
};
constexpr Example examples[] = {
    {"crude-run.csv", QT_TRANSLATE_NOOP("RunWindow", "The &Example Run (°C, mmHg, vol%)")},
    {"crude-run-us.csv", QT_TRANSLATE_NOOP("RunWindow", "The Example Run in &US Units (°F, kPa, grams)")},
};

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Where the choice of a column is kept: one place for every log with the
// same header.
QString columnKey(const runlog::ColumnChoice &choice)
{
    const auto role = [&] {
        switch (choice.role) {
        case runlog::Role::temperature:
        case runlog::Role::aet: // chosen for the temperature's column
            return QStringLiteral("temperature");
        case runlog::Role::pressure:
            return QStringLiteral("pressure");
        case runlog::Role::yield:
            break;
        }
        return QStringLiteral("yield");
    };
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const std::string &name : choice.header) {
        hash.addData(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
        hash.addData(QByteArrayView("\x1f", 1));
    }
    return QStringLiteral("columns/%1/%2").arg(QString::fromLatin1(hash.result().toHex()), role());
}

} // namespace

RunWindow::RunWindow(QWidget *parent)
    : QMainWindow(parent),
      log_(new FollowedLog([this](const runlog::ColumnChoice &choice) { return chooseColumn(choice); }, this)),
      model_(new ReadingsModel(*log_, this)),
      pages_(new QStackedWidget(this))
{
    QSettings settings;
    settings_ = RunSettings::load(settings);
    // The log tells of its readings a slice at a time, never one by one:
    // the views follow each of its signals, and the chart is drawn at the
    // next paint, once for all that came before it.
    connect(log_, &FollowedLog::appended, this, &RunWindow::refresh);
    connect(log_, &FollowedLog::restarted, this, &RunWindow::refresh);
    connect(log_, &FollowedLog::changed, this, &RunWindow::refresh);

    setAcceptDrops(true);
    pages_->addWidget(createStartPage());
    setCentralWidget(pages_);
    status_ = new QLabel(this);
    statusBar()->addPermanentWidget(status_, 1);
    createActions();
    showState();
    resize(1200, 800);
    restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray());
}

RunWindow::~RunWindow() = default;

QString RunWindow::examplesFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/tevarin/examples"));
}

void RunWindow::createActions()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *open = file->addAction(tr("&Open…"), this, &RunWindow::openFromDialog);
    open->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &RunWindow::showRecent);
    QMenu *exampleMenu = file->addMenu(tr("Open &Example"));
    for (const Example &example : examples) {
        exampleMenu->addAction(tr(example.title),
                               [this, name = QString::fromLatin1(example.file)] { openExample(name); });
    }
    file->addSeparator();
    exportLog_ = file->addAction(tr("Export the &Log with AETs…"), this, &RunWindow::exportLog);
    exportLog_->setShortcut(tr("Ctrl+E"));
    exportPlot_ = file->addAction(tr("Export the &Plot…"), this, &RunWindow::exportPlot);
    exportPlot_->setShortcut(tr("Ctrl+Shift+E"));
    exportReport_ = file->addAction(tr("Export the Re&port…"), this, &RunWindow::exportReport);
    exportReport_->setShortcut(tr("Ctrl+P"));
    file->addSeparator();
    reload_ = file->addAction(tr("Read A&gain"), this, &RunWindow::reopen);
    reload_->setShortcut(tr("F5"));
    close_ = file->addAction(tr("&Close"), this, &RunWindow::closeLog);
    close_->setShortcut(tr("Ctrl+W"));
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QMenu *run = menuBar()->addMenu(tr("&Run"));
    QAction *settings = run->addAction(tr("&Settings…"), this, &RunWindow::editSettings);
    settings->setShortcut(QKeySequence::Preferences);
    if (settings->shortcut().isEmpty())
        settings->setShortcut(tr("Ctrl+,"));

    QMenu *view = menuBar()->addMenu(tr("&View"));
    const auto goTo = [&](const QString &name, const QKeySequence &keys, QWidget *(RunWindow::*target)() const) {
        QAction *action = view->addAction(name, this, [this, target] { focusView((this->*target)()); });
        action->setShortcut(keys);
        viewActions_.append(action);
    };
    goTo(tr("Go to the &Curve"), tr("Ctrl+1"), &RunWindow::chartWidget);
    goTo(tr("Go to the &Readings"), tr("Ctrl+2"), &RunWindow::readingsWidget);
    goTo(tr("Go to the &Summary"), tr("Ctrl+3"), &RunWindow::summaryWidget);
    view->addSeparator();
    showStill_ = view->addAction(tr("At the &Still, in Large Type"));
    showStill_->setCheckable(true);
    showStill_->setChecked(true);
    showStill_->setShortcut(tr("F9"));
    connect(showStill_, &QAction::toggled, this, [this](bool shown) {
        if (still_)
            still_->setVisible(shown);
    });
    viewActions_.append(showStill_);
    QAction *fullScreen = view->addAction(tr("&Full Screen"));
    fullScreen->setCheckable(true);
    fullScreen->setShortcut(tr("F11"));
    connect(fullScreen, &QAction::toggled, this, [this](bool full) { full ? showFullScreen() : showNormal(); });

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About Quentara Tevarin Run"), this, &RunWindow::about);
}

QWidget *RunWindow::createStartPage()
{
    auto *page = new QWidget(this);
    auto *title = new QLabel(tr("Follow a distillation run"), page);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    title->setFont(big);
    auto *text = new QLabel(tr("Open the log that the still's logger writes: the curve, the readings and the summary "
                               "follow it as it grows. You can also drop a log onto this window."),
                            page);
    text->setWordWrap(true);
    auto *open = new QPushButton(tr("&Open a Run Log…"), page);
    connect(open, &QPushButton::clicked, this, &RunWindow::openFromDialog);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addSpacing(text->fontMetrics().height());
    layout->addWidget(open);
    for (const Example &example : examples) {
        auto *button = new QPushButton(tr(example.title), page);
        connect(button, &QPushButton::clicked, this,
                [this, name = QString::fromLatin1(example.file)] { openExample(name); });
        layout->addWidget(button);
    }
    recentList_ = new QListWidget(page);
    recentList_->setAccessibleName(tr("Recent logs"));
    connect(recentList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { this->open(item->data(Qt::UserRole).toString()); });
    recentTitle_ = new QLabel(tr("Recent &logs:"), page);
    recentTitle_->setBuddy(recentList_);
    layout->addSpacing(text->fontMetrics().height());
    layout->addWidget(recentTitle_);
    layout->addWidget(recentList_);
    layout->addStretch(2);
    // A column of readable width in the middle of the window.
    auto *outer = new QWidget(this);
    auto *centre = new QHBoxLayout(outer);
    centre->addStretch(1);
    centre->addWidget(page, 2);
    centre->addStretch(1);
    page->setMaximumWidth(title->fontMetrics().averageCharWidth() * 60);
    fillRecentList();
    return outer;
}

// The views, made when the first log is opened: a window that shows only
// its start page starts faster without them.
void RunWindow::createRunView()
{
    if (views_)
        return;
    chart_ = new ChartView(this);
    readings_ = new QTableView(this);
    readings_->setModel(model_);
    readings_->setAccessibleName(tr("Readings"));
    readings_->setAccessibleDescription(tr("The log's readings with their AETs; a reading whose AET falls below an "
                                           "earlier one is shaded"));
    readings_->setWordWrap(false);
    readings_->setSelectionBehavior(QAbstractItemView::SelectRows);
    readings_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    readings_->verticalHeader()->setDefaultSectionSize(readings_->fontMetrics().height() + 6);
    readings_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    readings_->horizontalHeader()->setStretchLastSection(true);
    connect(readings_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { atEnd_ = value == readings_->verticalScrollBar()->maximum(); });
    connect(log_, &FollowedLog::appended, this, &RunWindow::followTheEnd);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { columnsSized_ = false; });
    summary_ = new SummaryView(this);
    still_ = new StillPanel(this);
    still_->setVisible(showStill_->isChecked());
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    notice_->setMargin(6);
    notice_->setAutoFillBackground(true);
    notice_->setAccessibleName(tr("Notice"));
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice_->hide();

    side_ = new QSplitter(Qt::Horizontal, this);
    side_->addWidget(chart_);
    side_->addWidget(readings_);
    side_->addWidget(summary_);
    side_->setStretchFactor(0, 5);
    side_->setStretchFactor(1, 3);
    side_->setStretchFactor(2, 2);
    side_->setChildrenCollapsible(false);
    views_ = new QSplitter(Qt::Vertical, this);
    views_->addWidget(still_);
    views_->addWidget(side_);
    views_->setStretchFactor(1, 1);
    views_->setChildrenCollapsible(false);
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(notice_);
    layout->addWidget(views_, 1);
    pages_->addWidget(page);
    // The table and the summary as wide as they need, the curve the rest.
    const int summaryWidth = summary_->minimumWidth();
    const int tableWidth = fontMetrics().averageCharWidth() * 48;
    side_->setSizes({width() - tableWidth - summaryWidth, tableWidth, summaryWidth});
    QSettings settings;
    side_->restoreState(settings.value(QStringLiteral("window/views")).toByteArray());
    views_->restoreState(settings.value(QStringLiteral("window/still")).toByteArray());
    setTabOrder(chart_, readings_);
    setTabOrder(readings_, summary_->points());
    setTabOrder(summary_->points(), summary_->cuts());
}

QWidget *RunWindow::chartWidget() const
{
    return chart_;
}
QWidget *RunWindow::readingsWidget() const
{
    return readings_;
}
QWidget *RunWindow::summaryWidget() const
{
    return summary_ ? summary_->points() : nullptr;
}

void RunWindow::focusView(QWidget *view)
{
    if (view && view->isVisible())
        view->setFocus(Qt::ShortcutFocusReason);
}

void RunWindow::open(const QString &path)
{
    createRunView();
    pages_->setCurrentIndex(1);
    log_->open(path, settings_);
    rememberRecent(log_->path());
}

void RunWindow::openFromDialog()
{
    const QString folder = log_->path().isEmpty() ? QString() : QFileInfo(log_->path()).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open a Run Log"), folder,
                                                      tr("Run logs (*.csv *.CSV *.txt);;All files (*)"));
    if (!path.isEmpty())
        open(path);
}

void RunWindow::openExample(const QString &name)
{
    open(QDir(examplesFolder()).absoluteFilePath(name));
}

void RunWindow::reopen()
{
    if (!log_->path().isEmpty())
        log_->open(log_->path(), settings_);
}

void RunWindow::closeLog()
{
    log_->close();
    pages_->setCurrentIndex(0);
    fillRecentList();
}

void RunWindow::editSettings()
{
    SettingsDialog dialog(settings_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings_ = dialog.settings();
    QSettings settings;
    settings_.save(settings);
    reopen();
}

std::optional<std::size_t> RunWindow::chooseColumn(const runlog::ColumnChoice &choice)
{
    QSettings settings;
    const QString key = columnKey(choice);
    const qulonglong remembered = settings.value(key).toULongLong();
    if (remembered >= 1 && remembered <= choice.header.size())
        return static_cast<std::size_t>(remembered);
    ColumnDialog dialog(choice, QFileInfo(log_->path()).fileName(), this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    settings.setValue(key, static_cast<qulonglong>(dialog.column()));
    return dialog.column();
}

// All views at once, from the log as it stands.
void RunWindow::refresh()
{
    showState();
    if (!views_)
        return;
    const runlog::Reduction *reduction = log_->reduction();
    const runlog::Reader *reader = log_->reader();
    const units::TemperatureUnit unit = log_->aetUnit();
    model_->setAetUnit(unit);
    if (!reduction || !reader) {
        chart_->setChart({}, unit);
        summary_->clear();
        still_->clear();
        return;
    }
    chart_->setChart(chartData(*reduction, *reader, unit), unit);
    summary_->showSummary(*reduction, *reader, log_->cutPoints(), QFileInfo(log_->path()).fileName(), unit);
    still_->showLatest(*log_);
    // The columns as wide as the first readings need, once a log has them.
    if (!columnsSized_ && model_->rowCount() > 0) {
        readings_->resizeColumnsToContents();
        columnsSized_ = true;
    }
}

// The title, the status line and the notice.
void RunWindow::showState()
{
    const bool open = log_->state() != FollowedLog::State::closed;
    setWindowTitle(open ? QFileInfo(log_->path()).fileName() : QString());
    setWindowFilePath(open ? log_->path() : QString());
    for (QAction *action : {exportLog_, exportPlot_, exportReport_})
        action->setEnabled(log_->reduction() != nullptr);
    reload_->setEnabled(open);
    close_->setEnabled(open);
    for (QAction *action : std::as_const(viewActions_))
        action->setEnabled(open);
    QString state;
    switch (log_->state()) {
    case FollowedLog::State::closed:
        break;
    case FollowedLog::State::waiting:
        state = tr("Waiting for the log's header line");
        break;
    case FollowedLog::State::following:
        state = log_->deleted() ? tr("The file is gone") : tr("Following the log");
        break;
    case FollowedLog::State::stopped:
        state = tr("Stopped");
        break;
    }
    if (open)
        state += QStringLiteral(" · ") + QString::number(log_->size())
            + (log_->size() == 1 ? tr(" reading") : tr(" readings"));
    status_->setText(state);
    if (notice_) {
        notice_->setText(log_->notice());
        notice_->setVisible(!log_->notice().isEmpty());
        QPalette colours = palette();
        const QColor tint = log_->state() == FollowedLog::State::stopped ? QColor(220, 40, 30) : QColor(255, 176, 0);
        colours.setColor(QPalette::Window, tinted(colours.color(QPalette::Window), tint, 0.3));
        notice_->setPalette(colours);
    }
}

QString RunWindow::notice() const
{
    return notice_ && notice_->isVisible() ? notice_->text() : QString();
}

// A table that showed its last reading shows the new last one, as a
// terminal following a log does.
void RunWindow::followTheEnd()
{
    if (atEnd_)
        readings_->scrollToBottom();
}

void RunWindow::rememberRecent(const QString &path)
{
    QSettings settings;
    QStringList recent = settings.value(recentKey).toStringList();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > mostRecent)
        recent.removeLast();
    settings.setValue(recentKey, recent);
}

void RunWindow::showRecent()
{
    recentMenu_->clear();
    const QStringList recent = QSettings().value(recentKey).toStringList();
    for (qsizetype i = 0; i < recent.size(); ++i) {
        QAction *action = recentMenu_->addAction(
            tr("&%1 %2").arg(QString::number(i + 1), QFileInfo(recent[i]).fileName()),
            [this, path = recent[i]] { open(path); });
        action->setToolTip(recent[i]);
        action->setStatusTip(recent[i]);
    }
    if (recent.isEmpty())
        recentMenu_->addAction(tr("No recent logs"))->setEnabled(false);
}

void RunWindow::fillRecentList()
{
    recentList_->clear();
    const QStringList recent = QSettings().value(recentKey).toStringList();
    for (const QString &path : recent) {
        auto *item = new QListWidgetItem(QFileInfo(path).fileName(), recentList_);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    recentList_->setVisible(!recent.isEmpty());
    recentTitle_->setVisible(!recent.isEmpty());
}

// Every export alike: a target asked for beside the log, checked before the
// log is read, written whole or not at all, and a failure shown, never lost.
void RunWindow::exportTo(const QString &title, const QString &suffix, const QString &filters, const std::string &what,
                         const std::function<void(std::FILE *, const std::string &)> &write)
{
    const QFileInfo log(log_->path());
    const QString path = QFileDialog::getSaveFileName(
        this, title, log.dir().absoluteFilePath(log.completeBaseName() + suffix), filters);
    if (path.isEmpty())
        return;
    try {
        const std::string target = localPath(path);
        checkOutputs({{what, target}}, {localPath(log_->path())});
        AtomicFile out(target);
        write(out.file(), target);
        out.commit();
        statusBar()->showMessage(tr("Wrote %1").arg(path), 5000);
    } catch (const Failure &failure) {
        QMessageBox::warning(this, title, QString::fromStdString(failure.what()));
    }
}

// The log as aet reduce -o writes it, by the same code.
void RunWindow::exportLog()
{
    exportTo(tr("Export the Log with AETs"), QStringLiteral("-aet.csv"), tr("CSV files (*.csv)"), "the log",
             [this](std::FILE *out, const std::string &) {
                 // The file read afresh: an export holds every reading there,
                 // not only those the window has followed so far.
                 const std::string input = localPath(log_->path());
                 const runlog::InputFile in = runlog::openInput(input);
                 runlog::Reader reader(in.get(), input, log_->options(), true);
                 runlog::Reduction reduction(settings_.method(), {}, false);
                 LogWriter writer = aetColumnWriter(out, reader);
                 reduceAll(reader, reduction, {writer, log_->aetUnit(), quantity::temperatureDecimals(), nullptr, 0});
             });
}

// The curve as the window shows it when the target is chosen: the log may
// have been truncated or replaced while the dialog asked for it.
void RunWindow::exportPlot()
{
    exportTo(tr("Export the Plot"), QStringLiteral(".svg"), tr("SVG (*.svg);;PNG (*.png);;PDF (*.pdf)"), "the plot",
             [this](std::FILE *out, const std::string &target) {
                 const PlotFormat format = plotFormat(target);
                 if (!log_->reduction() || !log_->reader())
                     throw Failure(Failure::data,
                                   target + ": cannot be drawn: " + localPath(log_->path())
                                       + " changed while the file was chosen and has no readings now");
                 const PlotData data = chartData(*log_->reduction(), *log_->reader(), log_->aetUnit());
                 std::string error;
                 if (!aetDrawPlot(&data, format, PlotSize{}, out, &error))
                     throw Failure(Failure::data, target + ": cannot be drawn: " + error);
             });
}

// The report as aet report writes it, by the same code: the run read again
// for the readings whose AET fell, the first of which the report names.
void RunWindow::exportReport()
{
    exportTo(tr("Export the Report"), QStringLiteral("-report.pdf"), tr("PDF (*.pdf)"), "the report",
             [this](std::FILE *out, const std::string &target) {
                 const std::string input = localPath(log_->path());
                 const runlog::InputFile in = runlog::openInput(input);
                 runlog::Reader reader(in.get(), input, log_->options(), true);
                 const LogReport report = reportOfLog(reader, settings_.method(), valuelist::celsius(log_->cutPoints()),
                                                      log_->aetUnit());
                 // Letter where the desktop measures in inches, as printers there are loaded.
                 const Paper paper = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? Paper::letter
                                                                                                        : Paper::a4;
                 std::string error;
                 if (!writeReport(report.data, paper, out, &error))
                     throw Failure(Failure::data, target + ": cannot be written: " + error);
             });
}

void RunWindow::about()
{
    QMessageBox::about(this, tr("About Quentara Tevarin Run"),
                       tr("<p><b>Quentara Tevarin Run %1</b></p><p>Follows a distillation run at reduced pressure "
                          "from the log its logger writes: the atmospheric equivalent temperature (AET) of each "
                          "reading by the vapour-pressure correlation of ASTM D2892 and D5236, the "
                          "true-boiling-point curve, the cut yields, and the vapour temperature at which to take "
                          "the next cut.</p>")
                           .arg(QCoreApplication::applicationVersion()));
}

void RunWindow::closeEvent(QCloseEvent *event)
{
    QSettings settings;
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    if (views_) {
        settings.setValue(QStringLiteral("window/views"), side_->saveState());
        settings.setValue(QStringLiteral("window/still"), views_->saveState());
    }
    QMainWindow::closeEvent(event);
}

void RunWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void RunWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    open(urls.front().toLocalFile());
}
