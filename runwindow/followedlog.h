#pragma once

#include "reduction.h"
#include "runlog.h"
#include "runsettings.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A run log as the still's logger writes it: read to its current end, then
// followed as it grows, its readings' AETs and its curve kept up to date by
// the run-log library. The file wakes the program (inotify, through
// QFileSystemWatcher on the file and its folder); nothing polls it.
//
// The readings stay in the file. What a table shows of a reading is read
// again from the file, a block of readings at a time, by the same reader and
// reduction: the log keeps where each block starts, a few bytes for a block,
// so that a long log costs little more memory than a short one. The file is
// kept open, so that a deleted log can still be shown.
class FollowedLog : public QObject
{
    Q_OBJECT

public:
    // Asked when a column cannot be found by its name, or more than one
    // could be it: the chosen column's number from 1, or nothing to stop.
    using ColumnChooser = std::function<std::optional<std::size_t>(const runlog::ColumnChoice &)>;

    enum class State {
        closed,    // no log
        waiting,   // for the file or its header line
        following, // read to the current end, waiting for more
        stopped,   // at a reading that cannot be read, or a file that cannot be opened
    };

    explicit FollowedLog(ColumnChooser chooser, QObject *parent = nullptr);

    // "the vapour temperature", as questions and messages name a role.
    static QString roleName(runlog::Role role);
    ~FollowedLog() override;

    // Reads the file at path from its start and follows it, as settings
    // say.
    void open(const QString &path, const RunSettings &settings);
    void close();

    State state() const { return state_; }
    const QString &path() const { return path_; }
    bool deleted() const { return deleted_; }
    // What the program has to say about the log: why it stopped, or what
    // happened to the file; empty when all is well.
    const QString &notice() const { return notice_; }

    qsizetype size() const { return rows_; }
    // Both there from the moment the header is read.
    const runlog::Reader *reader() const { return reader_.get(); }
    const runlog::Reduction *reduction() const { return reduction_.get(); }
    const QStringList &header() const { return header_; }
    // The cut points as the settings give them, from the lowest up: the
    // reduction's cuts, in their order.
    const std::vector<units::Temperature> &cutPoints() const { return cutPoints_; }
    // The unit of the AETs shown: the one set, or the log's.
    units::TemperatureUnit aetUnit() const;
    const RunSettings &settings() const { return settings_; }
    // How the log is read, with the columns the user chose.
    const runlog::Options &options() const { return options_; }

    struct Latest {
        runlog::Reading reading;
        double aet; // °C
    };
    std::optional<Latest> latest() const { return latest_; }

    // Readings read again from the file, for a view.
    struct Row {
        long line;
        double aet;           // °C
        double highestBefore; // the highest AET before it, °C; -infinity for the first
        bool falling() const { return aet < highestBefore; }
    };
    struct Block {
        std::vector<Row> rows;
        std::vector<QString> fields; // every column of every row, row by row
    };
    static constexpr qsizetype blockRows = 256;
    // The block that holds row; blocks are kept for a while, as a view asks
    // for the same rows again and again.
    std::shared_ptr<const Block> block(qsizetype row) const;

signals:
    // Every reading before is gone: a new file, or the same read again.
    void restarted();
    void appended(qsizetype first, qsizetype count);
    // The state or the notice changed.
    void changed();

private:
    struct BlockStart {
        std::size_t offset;   // in the file: just after the record before
        long line;            // of the block's first reading
        double highestBefore; // the curve's AET before it, °C
    };
    struct Identity {
        unsigned long long device;
        unsigned long long inode;
        bool operator==(const Identity &) const = default;
    };

    void start(const QString &notice);
    void forgetReadings();
    bool readHeader();
    std::optional<std::size_t> askColumn(const runlog::ColumnChoice &choice);
    void readMore();
    void check();
    void watch();
    void stop(const QString &notice);
    void setNotice(const QString &notice);
    bool headerChanged() const;
    std::shared_ptr<const Block> readBlock(qsizetype index) const;

    ColumnChooser chooser_;
    QFileSystemWatcher watcher_;
    QTimer checkTimer_;    // one check for the file's many events of one loop turn
    QTimer continueTimer_; // the rest of a long file after the views had their turn
    QString path_;
    RunSettings settings_;
    State state_ = State::closed;
    bool deleted_ = false;
    bool choosing_ = false; // while the chooser asks
    QString notice_;

    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file_{nullptr, std::fclose};
    Identity identity_{};
    std::unique_ptr<runlog::Reader> reader_;
    std::unique_ptr<runlog::Reduction> reduction_;
    runlog::Options options_; // with the columns chosen
    std::string headerText_;  // the file's bytes up to the first reading
    QStringList header_;
    std::vector<units::Temperature> cutPoints_;
    std::vector<BlockStart> blocks_;
    qsizetype rows_ = 0;
    std::size_t consumed_ = 0;
    std::optional<Latest> latest_;

    mutable std::vector<std::pair<qsizetype, std::shared_ptr<const Block>>> cache_;
};
