#pragma once

#include "runsettings.h"

#include <QMainWindow>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

class ChartView;
class FollowedLog;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTableView;
class ReadingsModel;
class StillPanel;
class SummaryView;
namespace runlog {
struct ColumnChoice;
}

// The run window: a run log followed as the still's logger writes it.
//
// A FollowedLog reads the file and wakes when it grows; the run-log library
// turns its readings into AETs, the curve and the summary. Four views show
// them side by side: the curve (drawn by the same code as aet's plots), the
// readings as a table over the file, the summary as aet reduce prints it,
// and, in large type, what the person at the still needs now.
class RunWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit RunWindow(QWidget *parent = nullptr);
    ~RunWindow() override;

    // Reads the log at path and follows it; the window says what went wrong
    // with it, if anything.
    void open(const QString &path);

    // The examples' folder, next to the program's share/ folder.
    static QString examplesFolder();

    // The views, for those who look at them from outside.
    const FollowedLog &log() const { return *log_; }
    ChartView *chart() const { return chart_; }
    QTableView *readings() const { return readings_; }
    SummaryView *summary() const { return summary_; }
    StillPanel *still() const { return still_; }
    QString notice() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createActions();
    QWidget *createStartPage();
    void createRunView();
    void fillRecentList();
    QWidget *chartWidget() const;
    QWidget *readingsWidget() const;
    QWidget *summaryWidget() const;
    void openFromDialog();
    void openExample(const QString &name);
    void reopen();
    void closeLog();
    void editSettings();
    void exportLog();
    void exportPlot();
    void exportReport();
    void refresh();
    void showState();
    void followTheEnd();
    void rememberRecent(const QString &path);
    void showRecent();
    void focusView(QWidget *view);
    void about();
    std::optional<std::size_t> chooseColumn(const runlog::ColumnChoice &choice);
    void exportTo(const QString &title, const QString &suffix, const QString &filters, const std::string &what,
                  const std::function<void(std::FILE *, const std::string &)> &write);

    RunSettings settings_;
    FollowedLog *log_;
    ReadingsModel *model_;

    QStackedWidget *pages_;
    QListWidget *recentList_ = nullptr;
    QLabel *recentTitle_ = nullptr;
    QLabel *status_ = nullptr;
    // The run's views, made with the first log.
    QSplitter *views_ = nullptr;
    QSplitter *side_ = nullptr;
    ChartView *chart_ = nullptr;
    QTableView *readings_ = nullptr;
    SummaryView *summary_ = nullptr;
    StillPanel *still_ = nullptr;
    QLabel *notice_ = nullptr;
    bool columnsSized_ = false;
    bool atEnd_ = true; // the table shows its last row: it keeps showing it as rows come

    QMenu *recentMenu_;
    QAction *exportLog_;
    QAction *exportPlot_;
    QAction *exportReport_;
    QAction *reload_;
    QAction *close_;
    QAction *showStill_;
    QList<QAction *> viewActions_;
};
