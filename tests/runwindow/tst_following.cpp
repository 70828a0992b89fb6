// The run window following a log that grows while it is open, as the
// still's logger writes it: rows appended, a line written in two pieces, a
// header that comes late, a column asked for once however often the file
// grows meanwhile, a file truncated, replaced or deleted, a pipe refused,
// decimal commas read alike in every block of a long log, and the panel at
// the still against aet plan's numbers.
#include "../cli/runaet.h"
#include "followedlog.h"
#include "profiles.h"
#include "quantity.h"
#include "runwindowtest.h"
#include "stillpanel.h"
#include "summaryview.h"
#include "tbpcurve.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <QAbstractItemModel>
#include <QDialog>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>

using namespace runwindowtest;
using namespace Qt::StringLiterals;

namespace {

constexpr int patience = 10'000; // ms: file events on a busy machine

const QByteArray header = "Time [min],Vapour temperature [°C],Pressure [mmHg],Distillate [vol%]\n";

// Row i of a run at 10 mmHg: the vapour climbs a tenth of a degree and the
// distillate a hundredth of a percent a reading.
QByteArray row(int i)
{
    return QByteArray::number(i) + ',' + QByteArray::number(150 + i * 0.1) + ",10," + QByteArray::number(1 + i * 0.01)
        + '\n';
}

QByteArray rows(int from, int to)
{
    QByteArray text;
    for (int i = from; i < to; ++i)
        text += row(i);
    return text;
}

// What happens to the log that is followed.
enum class Change { truncate, renameOver, switchLink };

QString text(const std::string &text)
{
    return QString::fromStdString(text);
}

// The window's profile unless set, as aet's.
const profiles::Method method{profiles::Profile::astm, std::nullopt};

QString aetOf(double vapourCelsius, double mmHg)
{
    const double aet = profiles::aetFromObserved(vapourCelsius, {mmHg, units::PressureUnit::mmHg}, method).celsius;
    return text(quantity::fixed(aet, 1)) + u" °C"_s;
}

} // namespace

class FollowingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void appendedReadingsShow();
    void aLineWrittenInTwoPieces();
    void headerAndFileComeLater();
    void columnAskedOnceWhileTheLogGrows();
    void truncatedOrReplacedStartsOver_data();
    void truncatedOrReplacedStartsOver();
    void deletedLeavesWhatWasRead();
    void pipeIsRefused();
    void decimalCommaInEveryBlock();
    void vapourCeilingAsAetPlanGivesIt();

private:
    void openLog();
    QString log() const { return QDir(folder_->path()).absoluteFilePath(QStringLiteral("run.csv")); }

    std::unique_ptr<QTemporaryDir> settingsFolder_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<RunWindow> window_;
};

void FollowingTest::initTestCase()
{
    settingsFolder_ = std::make_unique<QTemporaryDir>();
}

void FollowingTest::init()
{
    useTemporarySettings(*settingsFolder_);
    folder_ = std::make_unique<QTemporaryDir>();
    window_ = std::make_unique<RunWindow>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void FollowingTest::cleanup()
{
    forgetAnswers();
    window_.reset();
}

// Through File ▸ Open, as a user does.
void FollowingTest::openLog()
{
    answerFileDialog(log());
    shortcut(window_.get(), Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(window_->windowTitle(), QStringLiteral("run.csv"), patience);
}

void FollowingTest::appendedReadingsShow()
{
    write(log(), header + rows(0, 5));
    openLog();
    QTRY_COMPARE_WITH_TIMEOUT(window_->readings()->model()->rowCount(), 5, patience);
    append(log(), rows(5, 8));
    QTRY_COMPARE_WITH_TIMEOUT(window_->readings()->model()->rowCount(), 8, patience);

    // The panel, the table and the summary all show the last reading.
    const StillPanel *still = window_->still();
    QTRY_COMPARE_WITH_TIMEOUT(still->vapour(), QStringLiteral("150.7 °C"), patience);
    QCOMPARE(still->pressure(), QStringLiteral("10.0 mmHg"));
    QCOMPARE(still->yield(), QStringLiteral("1.1 %"));
    QCOMPARE(still->aet(), aetOf(150.7, 10));
    const QAbstractItemModel *model = window_->readings()->model();
    QCOMPARE(model->index(7, 0).data().toString(), aetOf(150.7, 10).chopped(3));
    QCOMPARE(model->index(7, 2).data().toString(), QStringLiteral("150.7"));
    QCOMPARE(model->headerData(7, Qt::Vertical).toInt(), 9);
    QVERIFY(window_->summary()->overview().contains(u"run.csv: 8 readings, 1.1 % by volume distilled"_s));
    // The first cut above the run's AETs, and the vapour to take it at 10 mmHg.
    const double highest = profiles::aetFromObserved(150.7, {10, units::PressureUnit::mmHg}, method).celsius;
    const double next = *std::find_if(tbp::standardCuts.begin(), tbp::standardCuts.end(),
                                      [&](double cut) { return cut > highest; });
    const double vapour = profiles::observedFromAet(next, {10, units::PressureUnit::mmHg}, method).celsius;
    QCOMPARE(still->nextCut(),
             QStringLiteral("Next cut at AET %1 °C: take it at %2 °C vapour at 10.0 mmHg")
                 .arg(text(quantity::fixed(next, 1)), text(quantity::fixed(vapour, 1))));

    // The table keeps showing the last reading as readings come.
    append(log(), rows(8, 300));
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 300, patience);
    QTableView *table = window_->readings();
    QTRY_COMPARE(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
    QVERIFY(table->verticalScrollBar()->maximum() > 0);
    QCOMPARE(model->index(299, 2).data().toString(), QStringLiteral("179.9"));
}

// A line still being written waits for its line end.
void FollowingTest::aLineWrittenInTwoPieces()
{
    // Read before its end, the last yield would be 1 % and fall.
    write(log(), header + rows(0, 3) + "3,150.3,10,1");
    openLog();
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().state(), FollowedLog::State::following, patience);
    QCOMPARE(window_->log().size(), 3);
    append(log(), ".03\n");
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 4, patience);
    QCOMPARE(window_->readings()->model()->index(3, 4).data().toString(), QStringLiteral("1.03"));
    QCOMPARE(window_->log().state(), FollowedLog::State::following);
}

void FollowingTest::headerAndFileComeLater()
{
    window_->open(log());
    QTRY_VERIFY_WITH_TIMEOUT(window_->notice().contains(u"does not exist yet"_s), patience);
    write(log(), "Time [min],Vapour temp");
    QTRY_VERIFY_WITH_TIMEOUT(window_->notice().isEmpty(), patience);
    QCOMPARE(window_->log().state(), FollowedLog::State::waiting);
    append(log(), header.mid(22) + rows(0, 2));
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 2, patience);
    QCOMPARE(window_->log().state(), FollowedLog::State::following);
    QCOMPARE(window_->summary()->cuts()->rowCount(), 14);
}

// The logger writes on while the window asks which column is the vapour's:
// one question, and every reading read once.
void FollowingTest::columnAskedOnceWhileTheLogGrows()
{
    write(log(), "Time,T1 [°C],T2 [°C],Pressure [Torr],Yield [%]\n0,250,150,10,1\n1,260,160,10,2\n");
    int asked = 0;
    // Answers every dialog that comes, the first once the file has grown
    // under it.
    QTimer answerer;
    answerer.setInterval(20);
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        const auto answer = [dialog] { QTest::keyClick(dialog->findChild<QListWidget *>(), Qt::Key_Return); };
        if (++asked == 1) {
            append(log(), "2,270,170,10,3\n");
            QTimer::singleShot(1000, dialog, answer);
        } else {
            answer();
        }
    });
    answerer.start();
    window_->open(log());
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 3, patience);
    QTest::qWait(200);
    QCOMPARE(asked, 1);
    QCOMPARE(window_->log().size(), 3);
    QCOMPARE(window_->log().header().size(), 5);
    QCOMPARE(window_->readings()->model()->rowCount(), 3);
    QCOMPARE(window_->readings()->model()->index(2, 2).data().toString(), QStringLiteral("270"));
}

void FollowingTest::truncatedOrReplacedStartsOver_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("notice");
    QTest::newRow("truncated") << Change::truncate
                               << QStringLiteral("run.csv was truncated: read again from its start");
    QTest::newRow("replaced") << Change::renameOver
                              << QStringLiteral("run.csv was replaced: read again from its start");
    // As ln -sfn b.csv run.csv, the old file still there.
    QTest::newRow("link switched") << Change::switchLink
                                   << QStringLiteral("run.csv was replaced: read again from its start");
}

void FollowingTest::truncatedOrReplacedStartsOver()
{
    QFETCH(Change, change);
    QFETCH(QString, notice);
    const QDir folder(folder_->path());
    const auto local = [&](const char *name) {
        return QFile::encodeName(folder.absoluteFilePath(QString::fromLatin1(name)));
    };
    if (change == Change::switchLink) {
        write(folder.absoluteFilePath(u"a.csv"_s), header + rows(0, 20));
        QVERIFY(::symlink("a.csv", local("run.csv").constData()) == 0);
    } else {
        write(log(), header + rows(0, 20));
    }
    openLog();
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 20, patience);
    const QByteArray fresh = header + "0,40,760,0.5\n1,45,760,1.5\n";
    switch (change) {
    case Change::truncate:
        write(log(), fresh);
        break;
    case Change::renameOver:
        write(folder.absoluteFilePath(u"new.csv"_s), fresh);
        QVERIFY(std::rename(local("new.csv").constData(), local("run.csv").constData()) == 0);
        break;
    case Change::switchLink:
        write(folder.absoluteFilePath(u"b.csv"_s), fresh);
        QVERIFY(::unlink(local("run.csv").constData()) == 0);
        QVERIFY(::symlink("b.csv", local("run.csv").constData()) == 0);
        break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(window_->notice(), notice, patience);
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 2, patience);
    QCOMPARE(window_->readings()->model()->rowCount(), 2);
    QCOMPARE(window_->still()->pressure(), QStringLiteral("760.0 mmHg"));
    // And follows the new file.
    append(log(), "2,50,760,2.5\n");
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 3, patience);
    QCOMPARE(window_->still()->yield(), QStringLiteral("2.5 %"));
}

void FollowingTest::deletedLeavesWhatWasRead()
{
    // More readings than the blocks a table keeps, so that some are read
    // again from the file after it is gone.
    write(log(), header + rows(0, 2600));
    openLog();
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 2600, patience);
    const QAbstractItemModel *model = window_->readings()->model();
    QStringList before;
    for (int row = 0; row < 2600; row += 97)
        before << model->index(row, 0).data().toString() + u' ' + model->index(row, 2).data().toString();
    QVERIFY(QFile::remove(log()));
    QTRY_COMPARE_WITH_TIMEOUT(window_->notice(), QStringLiteral("run.csv was deleted: what was read stays on screen"),
                              patience);
    QStringList after;
    for (int row = 0; row < 2600; row += 97)
        after << model->index(row, 0).data().toString() + u' ' + model->index(row, 2).data().toString();
    QCOMPARE(after, before);
    QCOMPARE(window_->summary()->points()->rowCount(), 5);
    // Written again, it is read from its start.
    write(log(), header + rows(0, 3));
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 3, patience);
    QCOMPARE(window_->notice(), QStringLiteral("run.csv was created again: read from its start"));
}

// A pipe as the log would hold the window in its open until a writer came.
void FollowingTest::pipeIsRefused()
{
    const QByteArray pipe = QFile::encodeName(log());
    QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
    // A writer that comes two seconds late, to free a window that waits.
    std::atomic<bool> freed = false;
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        for (int attempt = 0; attempt < 20 && !freed; ++attempt) {
            const int descriptor = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (descriptor >= 0) {
                freed = true;
                ::close(descriptor);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    window_->open(log());
    const bool waited = freed;
    writer.join();
    QVERIFY(!waited);
    QCOMPARE(window_->log().state(), FollowedLog::State::stopped);
    QCOMPARE(window_->notice(), log() + u" cannot be read: it is not a regular file"_s);
    // And the window goes on: another log opens.
    QVERIFY(QFile::remove(log()));
    write(log(), header + rows(0, 2));
    window_->open(log());
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 2, patience);
}

// A log saved where numbers have a decimal comma: "175,625" could be a
// thousands separator's, and is read as the rows before it taught, in the
// table's later blocks as much as in its first.
void FollowingTest::decimalCommaInEveryBlock()
{
    QByteArray text = "Time\tVapour temperature [°C]\tPressure [mmHg]\tDistillate [vol%]\n";
    for (int i = 0; i < 300; ++i)
        text += row(i).replace(',', '\t').replace('.', ',');
    // The first reading of the second block, with nothing plainer before it
    // in the block.
    const QByteArray second = "256\t175,6\t10\t3,56\n";
    QVERIFY(text.contains(second));
    text.replace(second, "256\t175,625\t10\t3,560\n");
    write(log(), text);
    window_->open(log());
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 300, patience);
    QCOMPARE(window_->log().state(), FollowedLog::State::following);
    const QAbstractItemModel *model = window_->readings()->model();
    QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("150,1"));
    QCOMPARE(model->index(256, 0).data().toString(), aetOf(175.625, 10).chopped(3));
    QCOMPARE(model->index(256, 2).data().toString(), QStringLiteral("175,625"));
    QCOMPARE(model->index(256, 4).data().toString(), QStringLiteral("3,560"));
}

void FollowingTest::vapourCeilingAsAetPlanGivesIt()
{
    RunSettings settings;
    settings.vapourCeiling = QStringLiteral("250");
    settings.cuts = QStringLiteral("300, 400");
    QSettings stored;
    settings.save(stored);
    window_ = std::make_unique<RunWindow>();
    window_->show();
    // At 10 mmHg and 150 °C the AET is below 300 °C: the next cut is 300 °C.
    write(log(), header + rows(0, 1));
    window_->open(log());
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 1, patience);
    const AetRun plan = runAet({QStringLiteral("plan"), QStringLiteral("--cuts"), QStringLiteral("300,400"),
                                QStringLiteral("--pressures"), QStringLiteral("10mmHg"), QStringLiteral("--max-vapour"),
                                QStringLiteral("250")});
    QCOMPARE(plan.status, 0);
    // The last column of the 300 °C row, in the first pressure's unit.
    const QString highest = plan.out.split(u'\n')[1].simplified().section(u' ', -1);
    QCOMPARE(window_->still()->ceiling(),
             QStringLiteral("The next cut's vapour stays at or below 250.0 °C up to %1 mmHg").arg(highest));
    QCOMPARE(window_->still()->warning(), QString());

    // At 400 mmHg the cut needs more vacuum than that.
    append(log(), "1,200,400,2\n");
    QTRY_COMPARE_WITH_TIMEOUT(window_->log().size(), 2, patience);
    QCOMPARE(window_->still()->warning(),
             QStringLiteral("The pressure is too high for the next cut: lower it to %1 mmHg or less").arg(highest));
}

QTEST_MAIN(FollowingTest)
#include "tst_following.moc"
