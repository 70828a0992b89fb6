#include "runaet.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

// What aet does to the files it writes, tried as a careful user and as a
// hostile one would: every kind of target, before and after a run that
// succeeds and one that fails, and a run ended by a signal.
class OutputsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void targets_data();
    void targets();
    void refusedBeforeReading_data();
    void refusedBeforeReading();
    void writtenThrough_data();
    void writtenThrough();
    void standardStreams_data();
    void standardStreams();
    void signalLeavesNothing_data();
    void signalLeavesNothing();
    void nameThatIsNotUtf8();

private:
    QString path(const QString &name) const { return dir_->filePath(name); }
    void put(const QString &name, const QByteArray &content, int mode = 0644) const;
    QStringList everything() const;

    std::unique_ptr<QTemporaryDir> dir_;
};

namespace {

const QByteArray goodLog = "temp,press,yield\n150,10,0\n200,10,10\n";
const QByteArray badLog = goodLog + "250,10,oops\n";
const QByteArray old = "what was there\n";

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct stat statusOf(const QString &path)
{
    struct stat status {
    };
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

} // namespace

void OutputsTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void OutputsTest::put(const QString &name, const QByteArray &content, int mode) const
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    QVERIFY(::chmod(QFile::encodeName(path(name)).constData(), static_cast<mode_t>(mode)) == 0);
}

QStringList OutputsTest::everything() const
{
    return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void OutputsTest::targets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");  // of the file there before, if any
    QTest::addColumn<bool>("good"); // a run that succeeds, else one that fails on its last line
    const std::pair<const char *, int> kinds[] = {
        {"0600 file", 0600}, {"0444 file", 0444}, {"symlink", 0640}, {"dangling symlink", 0}, {"new file", 0}};
    for (const auto &[kind, mode] : kinds) {
        QTest::addRow("%s, run succeeds", kind) << QString::fromLatin1(kind) << mode << true;
        QTest::addRow("%s, run fails", kind) << QString::fromLatin1(kind) << mode << false;
    }
}

// A regular file is replaced whole, keeping its permissions; a link is
// followed and stays a link; a run that fails changes nothing; nothing is
// ever left beside the target.
void OutputsTest::targets()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(bool, good);
    put(QStringLiteral("run.csv"), good ? goodLog : badLog);
    const QString target = QStringLiteral("out.csv"); // what -o names
    const bool link = kind.endsWith(QStringLiteral("symlink"));
    const QString written = link ? QStringLiteral("real.csv") : target; // the file that gets the log
    const bool existed = mode != 0;
    if (existed)
        put(written, old, mode);
    if (link)
        QVERIFY(QFile::link(written, path(target)));
    const QStringList before = everything();
    const AetRun run = runAet({QStringLiteral("reduce"), path(QStringLiteral("run.csv")), QStringLiteral("-o"),
                               path(target), QStringLiteral("--plot"), path(QStringLiteral("tbp.svg"))});
    QCOMPARE(run.status, good ? 0 : 1);

    if (link)
        QCOMPARE(QFileInfo(path(target)).symLinkTarget(), path(written));
    if (good) {
        QVERIFY(contents(path(written)).startsWith("temp,press,yield,AET [°C]\n150,10,0,"));
        QVERIFY(S_ISREG(statusOf(path(written)).st_mode));
        if (existed)
            QCOMPARE(statusOf(path(written)).st_mode & 07777, static_cast<mode_t>(mode));
        QVERIFY(contents(path(QStringLiteral("tbp.svg"))).startsWith("<?xml"));
        QCOMPARE(everything().size(), before.size() + (existed ? 1 : 2)); // the plot, and a new log
    } else {
        QCOMPARE(contents(path(written)), existed ? old : QByteArray());
        QCOMPARE(QFileInfo::exists(path(written)), existed);
        QCOMPARE(everything(), before);
    }
}

void OutputsTest::refusedBeforeReading_data()
{
    QTest::addColumn<QStringList>("outputs"); // file names in the folder, after reduce run.csv
    QTest::addColumn<QString>("message");     // %1: the folder
    QTest::newRow("a folder") << QStringList{QStringLiteral("-o"), QStringLiteral("folder"), QStringLiteral("--plot"),
                                             QStringLiteral("tbp.svg")}
                              << "-o %1/folder: is a folder: name a file to write";
    QTest::newRow("the same file twice") << QStringList{QStringLiteral("-o"), QStringLiteral("same.svg"),
                                                        QStringLiteral("--plot"), QStringLiteral("same.svg")}
                                         << "-o and --plot name the same file, %1/same.svg: each output needs one of "
                                            "its own";
    QTest::newRow("the same file by a link")
        << QStringList{QStringLiteral("-o"), QStringLiteral("tbp.svg"), QStringLiteral("--plot"),
                       QStringLiteral("link.svg")}
        << "-o and --plot name the same file, %1/link.svg: each output needs one of its own";
    QTest::newRow("the input") << QStringList{QStringLiteral("--plot"), QStringLiteral("tbp.svg"), QStringLiteral("-o"),
                                              QStringLiteral("run.csv")}
                               << "%1/run.csv: is the input, which aet never writes to";
    QTest::newRow("the input by a link") << QStringList{QStringLiteral("-o"), QStringLiteral("input-link.csv")}
                                         << "%1/input-link.csv: is the input, which aet never writes to";
}

// A run that would fail on one of its outputs fails before it reads the
// log or writes anything, with exit status 2.
void OutputsTest::refusedBeforeReading()
{
    QFETCH(QStringList, outputs);
    QFETCH(QString, message);
    put(QStringLiteral("run.csv"), goodLog);
    put(QStringLiteral("tbp.svg"), old);
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::link(path(QStringLiteral("tbp.svg")), path(QStringLiteral("link.svg"))));
    QVERIFY(QFile::link(path(QStringLiteral("run.csv")), path(QStringLiteral("input-link.csv"))));
    const QStringList before = everything();
    for (qsizetype i = 1; i < outputs.size(); i += 2)
        outputs[i] = path(outputs[i]);
    const AetRun run = runAet(QStringList{QStringLiteral("reduce"), path(QStringLiteral("run.csv"))} + outputs);
    QCOMPARE(run.err, QStringLiteral("aet: ") + QString(message).replace(QStringLiteral("%1"), dir_->path()) + u'\n');
    QCOMPARE(run.status, 2);
    QCOMPARE(everything(), before);
    QCOMPARE(contents(path(QStringLiteral("tbp.svg"))), old);
    QCOMPARE(contents(path(QStringLiteral("run.csv"))), goodLog);
}

void OutputsTest::writtenThrough_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("FIFO");
    QTest::newRow("device node") << QStringLiteral("device node");
    QTest::newRow("-") << QStringLiteral("-");
    QTest::newRow("/dev/stdout") << QStringLiteral("/dev/stdout");
}

// What is no regular file is written through, as the shell's > would, and
// stays what it was; standard output by any name gets the log alone.
void OutputsTest::writtenThrough()
{
    QFETCH(QString, kind);
    put(QStringLiteral("run.csv"), goodLog);
    QString target = kind;
    QProcess reader;
    if (kind == QStringLiteral("FIFO")) {
        target = path(QStringLiteral("fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
        reader.start(QStringLiteral("cat"), {target});
        QVERIFY(reader.waitForStarted());
    } else if (kind == QStringLiteral("device node")) {
        target = path(QStringLiteral("null"));
        if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
    }
    const AetRun run = runAet(
        {QStringLiteral("reduce"), path(QStringLiteral("run.csv")), QStringLiteral("-o"), target});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    const QString log = QStringLiteral("temp,press,yield,AET [°C]\n");
    if (kind == QStringLiteral("FIFO")) {
        QVERIFY(reader.waitForFinished(30'000));
        QVERIFY(reader.readAllStandardOutput().startsWith(log.toUtf8()));
        QVERIFY(S_ISFIFO(statusOf(target).st_mode));
    } else if (kind == QStringLiteral("device node")) {
        QVERIFY(S_ISCHR(statusOf(target).st_mode));
    } else {
        QVERIFY2(run.out.startsWith(log) && run.out.count(u'\n') == 3, qPrintable(run.out));
    }
}

void OutputsTest::standardStreams_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1: the log
    QTest::addColumn<QString>("input");         // standard input's file, or none
    QTest::addColumn<QString>("output");        // standard output's file, appended to; %1: the log
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("status");
    const QString log = QStringLiteral("%1");
    // >> onto the log would have it grow as it is read.
    QTest::newRow("to-aet >> its input") << QStringList{QStringLiteral("to-aet"), log} << QString() << log
                                         << QStringLiteral("aet: -: is the input, which aet never writes to\n") << 2;
    QTest::newRow("reduce >> its input") << QStringList{QStringLiteral("reduce"), log} << QString() << log
                                         << QStringLiteral("aet: -: is the input, which aet never writes to\n") << 2;
    // One device on both sides is read and written, never overwritten.
    QTest::newRow("reduce - between /dev/null")
        << QStringList{QStringLiteral("reduce"), QStringLiteral("-")} << QStringLiteral("/dev/null")
        << QStringLiteral("/dev/null") << QStringLiteral("aet: -: no header row: the file is empty\n") << 1;
}

// Standard output is checked against the inputs as -o is, where writing it
// could damage what is read: a regular file.
void OutputsTest::standardStreams()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, message);
    QFETCH(int, status);
    put(QStringLiteral("run.csv"), goodLog);
    const QString log = path(QStringLiteral("run.csv"));
    QProcess aet;
    if (!input.isEmpty())
        aet.setStandardInputFile(input);
    aet.setStandardOutputFile(output.arg(log), QIODevice::Append);
    aet.start(QStringLiteral(AET_EXECUTABLE), arguments.replaceInStrings(QStringLiteral("%1"), log));
    QVERIFY(aet.waitForFinished(30'000));
    QCOMPARE(QString::fromUtf8(aet.readAllStandardError()), message);
    QCOMPARE(aet.exitCode(), status);
    QCOMPARE(contents(log), goodLog);
}

void OutputsTest::signalLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// A run stopped by a signal half-way through a large output ends by that
// signal and leaves the targets as they were, with nothing beside them: the
// log comes from a FIFO that is kept open, so that aet is surely at work.
void OutputsTest::signalLeavesNothing()
{
    QFETCH(int, signal);
    put(QStringLiteral("out.csv"), old);
    const QString fifo = path(QStringLiteral("log.fifo"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QStringList before = everything();
    QProcess aet;
    aet.start(QStringLiteral(AET_EXECUTABLE),
              {QStringLiteral("reduce"), fifo, QStringLiteral("-o"), path(QStringLiteral("out.csv")),
               QStringLiteral("--plot"), path(QStringLiteral("tbp.png"))});
    QVERIFY(aet.waitForStarted());
    QFile feed(fifo);
    QVERIFY(feed.open(QIODevice::WriteOnly));
    QByteArray rows = "temp,press,yield\n";
    for (int i = 0; i < 200'000; ++i)
        rows += "150,10," + QByteArray::number(i / 4000.0) + '\n';
    QCOMPARE(feed.write(rows), rows.size());
    feed.flush();
    ::kill(static_cast<pid_t>(aet.processId()), signal);
    QVERIFY(aet.waitForFinished(30'000));
    feed.close();
    QCOMPARE(aet.exitStatus(), QProcess::CrashExit);
    QCOMPARE(everything(), before);
    QCOMPARE(contents(path(QStringLiteral("out.csv"))), old);
}

// A file name is bytes: one in Latin-1 is no UTF-8, and the JSON summary
// still carries it, its bad byte replaced, instead of aborting.
void OutputsTest::nameThatIsNotUtf8()
{
    const QByteArray name = QFile::encodeName(dir_->path()) + "/Lauf_M\xE4rz.csv";
    FILE *file = std::fopen(name.constData(), "wb");
    QVERIFY(file);
    QCOMPARE(std::fwrite(goodLog.constData(), 1, goodLog.size(), file), static_cast<std::size_t>(goodLog.size()));
    std::fclose(file);
    QProcess shell;
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" reduce \"$1/$(printf 'Lauf_M\\344rz.csv')\" "
                                "--summary-only --json"),
                 QStringLiteral(AET_EXECUTABLE), dir_->path()});
    QVERIFY(shell.waitForFinished(60'000));
    QCOMPARE(shell.readAllStandardError(), QByteArray());
    QCOMPARE(shell.exitCode(), 0);
    QVERIFY(shell.readAllStandardOutput().contains("/Lauf_M\xEF\xBF\xBDrz.csv\""));
}

QTEST_GUILESS_MAIN(OutputsTest)
#include "tst_outputs.moc"
