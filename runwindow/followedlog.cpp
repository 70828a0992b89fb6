#include "followedlog.h"

#include "failure.h"
#include "valuelist.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// Long enough that a million readings come in a slice or two; short enough
// that the window answers while a longer log is read.
constexpr int sliceMilliseconds = 100;
constexpr std::size_t rowsBetweenClockReads = 1024;
// Blocks a table shows at once, with some to scroll back to.
constexpr std::size_t cachedBlocks = 8;

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Reads size bytes at offset into text from position at; false when the
// file holds fewer.
bool readAt(std::FILE *file, std::size_t offset, std::size_t size, std::string &text, std::size_t at)
{
    while (size > 0) {
        const ssize_t got = ::pread(fileno(file), text.data() + at, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        const auto read = static_cast<std::size_t>(got);
        size -= read;
        offset += read;
        at += read;
    }
    return true;
}

struct Opened {
    std::FILE *file; // null when it cannot be opened
    int error;       // errno then, or notRegular
    struct stat status;
};
constexpr int notRegular = -1;

// A regular file, opened without waiting: a pipe's open would wait for a
// writer, and the window with it.
Opened openRegular(const std::string &path)
{
    Opened opened{nullptr, 0, {}};
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        opened.error = errno;
        return opened;
    }
    if (::fstat(descriptor, &opened.status) != 0)
        opened.error = errno;
    else if (!S_ISREG(opened.status.st_mode))
        opened.error = notRegular;
    else if (opened.file = ::fdopen(descriptor, "rb"); !opened.file)
        opened.error = errno;
    if (!opened.file)
        ::close(descriptor);
    return opened;
}

std::string &column(runlog::Options &options, runlog::Role role)
{
    switch (role) {
    case runlog::Role::temperature:
    case runlog::Role::aet: // an AET column in the temperature's place
        return options.temperatureColumn;
    case runlog::Role::pressure:
        return options.pressureColumn;
    case runlog::Role::yield:
        break;
    }
    return options.yieldColumn;
}

// The message a failure at the current record of the log gives.
QString failureAt(const runlog::Reader &log, std::size_t column, const std::string &message)
{
    try {
        log.csv().fail(column, message);
    } catch (const Failure &failure) {
        return QString::fromStdString(failure.what());
    }
    return {};
}

} // namespace

QString FollowedLog::roleName(runlog::Role role)
{
    switch (role) {
    case runlog::Role::temperature:
        return tr("the vapour temperature");
    case runlog::Role::pressure:
        return tr("the pressure");
    case runlog::Role::aet:
        return tr("the AET");
    case runlog::Role::yield:
        break;
    }
    return tr("the cumulative distillate");
}

FollowedLog::FollowedLog(ColumnChooser chooser, QObject *parent)
    : QObject(parent),
      chooser_(std::move(chooser))
{
    checkTimer_.setSingleShot(true);
    checkTimer_.setInterval(0);
    continueTimer_.setSingleShot(true);
    continueTimer_.setInterval(0);
    connect(&checkTimer_, &QTimer::timeout, this, &FollowedLog::check);
    connect(&continueTimer_, &QTimer::timeout, this, &FollowedLog::readMore);
    const auto later = [this] { checkTimer_.start(); };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, later);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, later);
}

FollowedLog::~FollowedLog() = default;

void FollowedLog::open(const QString &path, const RunSettings &settings)
{
    const QString file = QFileInfo(path).absoluteFilePath(); // path may be path_, which close() empties
    close();
    path_ = file;
    settings_ = settings;
    start({});
}

void FollowedLog::close()
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    checkTimer_.stop();
    continueTimer_.stop();
    path_.clear();
    file_.reset();
    forgetReadings();
    notice_.clear();
    state_ = State::closed;
    emit restarted();
    emit changed();
}

// The file and its folder: the folder tells of a file created, deleted or
// renamed over, and a watch on a file ends with the file.
void FollowedLog::watch()
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (!watcher_.directories().contains(folder))
        watcher_.addPath(folder);
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_))
        watcher_.addPath(path_);
}

// Nothing read of a log any more: what a new start, or none, begins with.
void FollowedLog::forgetReadings()
{
    reader_.reset();
    reduction_.reset();
    header_.clear();
    blocks_.clear();
    cache_.clear();
    rows_ = 0;
    consumed_ = 0;
    latest_.reset();
    deleted_ = false;
}

// Reads the file at the path from its start.
void FollowedLog::start(const QString &notice)
{
    continueTimer_.stop();
    forgetReadings();
    notice_ = notice;
    // A watch holds the file it was set on: the path may now name another
    // (a link switched, a file renamed over one still open elsewhere).
    if (watcher_.files().contains(path_))
        watcher_.removePath(path_);
    watch();
    const Opened opened = openRegular(localPath(path_));
    file_.reset(opened.file);
    emit restarted();
    if (!file_) {
        if (opened.error == ENOENT) {
            state_ = State::waiting;
            setNotice(tr("%1 does not exist yet: waiting for it").arg(QFileInfo(path_).fileName()));
        } else if (opened.error == notRegular) {
            stop(tr("%1 cannot be read: it is not a regular file").arg(path_));
        } else {
            stop(tr("%1 cannot be read: %2").arg(path_, QString::fromLocal8Bit(std::strerror(opened.error))));
        }
        return;
    }
    identity_ = {opened.status.st_dev, opened.status.st_ino};
    state_ = State::waiting;
    if (readHeader())
        readMore();
    emit changed();
}

// False while the header line is not complete, or when the log cannot be
// read by its header.
bool FollowedLog::readHeader()
{
    header_.clear();
    options_ = {};
    options_.temperatureUnit = settings_.temperatureUnit;
    options_.pressureUnit = settings_.pressureUnit;
    try {
        options_.charge = settings_.chargeAmount();
    } catch (const Failure &failure) {
        stop(QString::fromStdString(failure.what()));
        return false;
    }
    for (;;) {
        std::rewind(file_.get());
        try {
            reader_ = std::make_unique<runlog::Reader>(file_.get(), localPath(path_), options_, true);
            break;
        } catch (const runlog::NotYet &) {
            return false;
        } catch (const runlog::ColumnChoice &choice) {
            const std::optional<std::size_t> chosen = askColumn(choice);
            if (!chosen) {
                stop(tr("%1: no column was chosen for %2: File ▸ Read Again (F5) asks again")
                         .arg(QFileInfo(path_).fileName(), roleName(choice.role)));
                return false;
            }
            column(options_, choice.role) = std::to_string(*chosen);
        } catch (const Failure &failure) {
            stop(QString::fromStdString(failure.what()));
            return false;
        }
    }
    const runlog::Reader &log = *reader_;
    consumed_ = log.csv().consumed();
    headerText_.assign(consumed_, '\0');
    readAt(file_.get(), 0, consumed_, headerText_, 0);
    for (std::size_t i = 0; i < log.headerSize(); ++i)
        header_.append(QString::fromUtf8(log.csv().field(i)));
    try {
        cutPoints_ = settings_.cutPoints(aetUnit());
        reduction_ = std::make_unique<runlog::Reduction>(settings_.method(), valuelist::celsius(cutPoints_), true);
    } catch (const Failure &failure) {
        reader_.reset();
        stop(QString::fromStdString(failure.what()));
        return false;
    }
    state_ = State::following;
    return true;
}

// The chooser's dialog runs an event loop of its own, in which a check would
// read the header again and ask again: the file's events wait for the answer.
std::optional<std::size_t> FollowedLog::askColumn(const runlog::ColumnChoice &choice)
{
    if (!chooser_)
        return std::nullopt;
    choosing_ = true;
    const std::optional<std::size_t> chosen = chooser_(choice);
    choosing_ = false;
    checkTimer_.start();
    return chosen;
}

units::TemperatureUnit FollowedLog::aetUnit() const
{
    return settings_.aetUnit.value_or(reader_ ? reader_->temperatureUnit() : settings_.temperatureUnit);
}

// Reads on to the end of the file, or for one slice of time and then again
// once the views have shown what came.
void FollowedLog::readMore()
{
    if (state_ != State::following)
        return;
    QElapsedTimer clock;
    clock.start();
    const qsizetype first = rows_;
    runlog::Reader &log = *reader_;
    for (std::size_t count = 1;; ++count) {
        if (count % rowsBetweenClockReads == 0 && clock.elapsed() >= sliceMilliseconds) {
            continueTimer_.start();
            break;
        }
        const std::size_t before = log.csv().consumed();
        try {
            if (!log.next())
                break;
        } catch (const Failure &failure) {
            stop(QString::fromStdString(failure.what()));
            break;
        }
        const runlog::Reading &reading = log.reading();
        if (rows_ % blockRows == 0) {
            const auto last = reduction_->curve().last();
            blocks_.push_back({before, log.csv().line(), last ? last->aet : -std::numeric_limits<double>::infinity()});
        }
        const runlog::Reduction::Step step = reduction_->add(reading);
        if (step.status == tbp::Reading::yieldFell) {
            if (rows_ % blockRows == 0)
                blocks_.pop_back();
            stop(failureAt(log, log.yieldColumn(), yieldFell(*reduction_, reading)));
            break;
        }
        ++rows_;
        latest_ = Latest{reading, step.aet};
        consumed_ = log.csv().consumed();
    }
    if (rows_ == first)
        return;
    // The last block grew: what a view kept of it is out of date.
    std::erase_if(cache_, [&](const auto &entry) { return entry.first >= first / blockRows; });
    emit appended(first, rows_ - first);
}

// What the file's events mean: more readings, or a file deleted, truncated,
// replaced or rewritten.
void FollowedLog::check()
{
    if (state_ == State::closed || choosing_)
        return;
    watch();
    const QString name = QFileInfo(path_).fileName();
    struct stat status {
    };
    if (::stat(localPath(path_).c_str(), &status) != 0) {
        if (file_ && !deleted_) {
            deleted_ = true;
            setNotice(tr("%1 was deleted: what was read stays on screen").arg(name));
        }
        return;
    }
    if (!file_) {
        start({});
        return;
    }
    if (Identity{status.st_dev, status.st_ino} != identity_) {
        start(deleted_ ? tr("%1 was created again: read from its start").arg(name)
                       : tr("%1 was replaced: read again from its start").arg(name));
        return;
    }
    if (static_cast<std::size_t>(status.st_size) < consumed_) {
        start(tr("%1 was truncated: read again from its start").arg(name));
        return;
    }
    if (state_ == State::following && headerChanged()) {
        start(tr("%1 was rewritten: read again from its start").arg(name));
        return;
    }
    if (state_ == State::waiting) {
        if (readHeader())
            readMore();
        emit changed();
        return;
    }
    readMore();
}

// A logger that starts a new run in the same file writes a new header
// before the first check sees the file shorter than what was read.
bool FollowedLog::headerChanged() const
{
    std::string now(headerText_.size(), '\0');
    return !readAt(file_.get(), 0, now.size(), now, 0) || now != headerText_;
}

void FollowedLog::stop(const QString &notice)
{
    state_ = State::stopped;
    continueTimer_.stop();
    setNotice(notice);
}

void FollowedLog::setNotice(const QString &notice)
{
    notice_ = notice;
    emit changed();
}

std::shared_ptr<const FollowedLog::Block> FollowedLog::block(qsizetype row) const
{
    const qsizetype index = row / blockRows;
    const auto cached = std::find_if(cache_.begin(), cache_.end(),
                                     [&](const auto &entry) { return entry.first == index; });
    if (cached != cache_.end()) {
        std::rotate(cache_.begin(), cached, cached + 1);
        return cache_.front().second;
    }
    if (cache_.size() == cachedBlocks)
        cache_.pop_back();
    cache_.insert(cache_.begin(), {index, readBlock(index)});
    return cache_.front().second;
}

// The block's readings read again: the header's bytes and the block's, as
// one file in memory, through the same reader and reduction. A block that
// cannot be read whole (a file changed under it, which a check will see)
// keeps what could be.
std::shared_ptr<const FollowedLog::Block> FollowedLog::readBlock(qsizetype index) const
{
    auto block = std::make_shared<Block>();
    if (!file_ || index < 0 || static_cast<std::size_t>(index) >= blocks_.size())
        return block;
    const BlockStart &start = blocks_[index];
    const std::size_t end = static_cast<std::size_t>(index) + 1 < blocks_.size() ? blocks_[index + 1].offset
                                                                                 : consumed_;
    std::string text = headerText_;
    text.resize(headerText_.size() + (end - start.offset));
    if (!readAt(file_.get(), start.offset, end - start.offset, text, headerText_.size()))
        return block;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> memory(fmemopen(text.data(), text.size(), "rb"), std::fclose);
    if (!memory)
        return block;
    // The numbers as the whole log writes them: a block whose own numbers do
    // not say that a comma is a decimal one reads "2,125" as the log did.
    runlog::Options options = options_;
    options.decimalComma = reader_ && reader_->decimalComma();
    try {
        runlog::Reader log(memory.get(), localPath(path_), options, false, text.size() + 1);
        runlog::Reduction reduction(settings_.method(), {}, false);
        double highest = start.highestBefore;
        long shift = 0;
        while (static_cast<qsizetype>(block->rows.size()) < blockRows && log.next()) {
            if (block->rows.empty())
                shift = start.line - log.csv().line();
            const double aet = reduction.add(log.reading()).aet;
            block->rows.push_back({log.csv().line() + shift, aet, highest});
            highest = std::max(highest, aet);
            for (qsizetype i = 0; i < header_.size(); ++i)
                block->fields.push_back(QString::fromUtf8(log.csv().field(static_cast<std::size_t>(i))));
        }
    } catch (const Failure &) { }
    return block;
}
