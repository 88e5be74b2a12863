// "kelbrin -rec" asked to end at any moment of its first seconds, from the
// moment its signal handlers are in place: while the server is reached,
// while the server's answer to the start is on its way, and while the first
// blocks are recorded. Every run ends within a minute, without a crash, with
// its recording handed over and saved once in the destination folder (or,
// when nothing was recorded, without a project and as failed).
#include "support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include "RecordProgramFixture.h"

using namespace kelbrin;

namespace {

QString Text(const QString& path) { return test::ReadText(path); }

QString Quoted(const QString& path) { return "'" + path + "'"; }

// Twice as many spinning threads as cores, for as long as it lives.
class BusyMachine {
public:
    BusyMachine() {
        const unsigned count = 2 * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyMachine() {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// One unattended "-rec 2" in a home of its own, asked to end `offset`
// seconds after its handlers are installed.
struct StopRun {
    QString home, records, signal;
    double offset = 0;
    bool twice = false;
    // Shell lines run before the editor starts and after it has ended.
    QString before, after;
    QProcess process;

    void start(const QString& kelbrin, const QString& capturon) {
        records = home + "/records/";
        QProcessEnvironment env = test::RecordingHome(home);
        // A sanitizer's report must not pass for the run's own failure status.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":exitcode=86");
        env.insert("UBSAN_OPTIONS", env.value("UBSAN_OPTIONS") + ":halt_on_error=1:exitcode=87");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home);
        const QString out = Quoted(home) + "/";
        // A job the shell starts in the background ignores SIGINT, and so
        // would the editor; the handlers are in place once the process
        // catches SIGTERM (bit 15 of SigCgt).
        const QString line =
            Quoted(capturon) + " /RegServer && { " + before + "env --default-signal=INT " + Quoted(kelbrin) +
            " -rec 2 2> " + out + "err & k=$!; " +
            "while s=$(cat /proc/$k/status 2>/dev/null); do "
            "case \"$s\" in *\"State:\"?Z*) break;; esac; "
            "c=$(printf '%s\\n' \"$s\" | awk '/^SigCgt/ {print $2}'); "
            "[ $(( 0x$c & 0x4000 )) -ne 0 ] && break; sleep 0.01; done; " +
            "sleep " + QString::number(offset, 'f', 2) + "; date +%s.%N > " + out + "asked; kill -" + signal + " $k; " +
            (twice ? "sleep 0.3; kill -TERM $k 2>/dev/null; " : "") + "wait $k; echo $? > " + out +
            "status; date +%s.%N > " + out + "ended; " + after + "}";
        process.start("dbus-run-session", {"--", "sh", "-c", line});
    }
    double seconds(const char* name) const { return Text(home + "/" + name).trimmed().toDouble(); }
    QStringList found(const QString& folder, const QString& pattern) const {
        return QDir(folder).entryList({pattern}, QDir::Files);
    }
};

class RecordStopSweepProgramTest : public ::testing::Test {};

TEST_F(RecordStopSweepProgramTest, AStopRequestAtAnyMomentOfTheFirstSecondsEndsTheRunCleanly) {
    const QString kelbrin = test::RuntimeDir() + "/kelbrin";
    const QString capturon = test::RuntimeDir() + "/capturon";
    const QString base = test::MakeTempDir("rec-sweep");
    const QString project = "Record " + QDate::currentDate().toString("MM_dd") + ".kbe";
    const QStringList signalNames{"TERM", "INT", "HUP"};
    constexpr int kRuns = 30;
    constexpr int kAtOnce = 6;

    BusyMachine busy;
    for (int first = 0; first < kRuns; first += kAtOnce) {
        std::vector<std::unique_ptr<StopRun>> runs;
        for (int i = first; i < std::min(kRuns, first + kAtOnce); ++i) {
            auto run = std::make_unique<StopRun>();
            run->home = base + "/run" + QString::number(i);
            run->offset = 0.05 + 0.1 * i;
            run->signal = signalNames[i % 3];
            run->twice = i % 4 == 3;
            run->start(kelbrin, capturon);
            runs.push_back(std::move(run));
        }
        for (const auto& run : runs) {
            const std::string what = QString("-%1 at %2 s%3")
                                         .arg(run->signal)
                                         .arg(run->offset)
                                         .arg(run->twice ? ", asked twice" : "")
                                         .toStdString();
            ASSERT_TRUE(run->process.waitForFinished(150000)) << what;
            const QString err = Text(run->home + "/err");
            const int status = Text(run->home + "/status").trimmed().toInt();
            const std::string log = what + "\n" + err.toStdString();
            EXPECT_FALSE(err.contains(QRegularExpression("Sanitizer|runtime error"))) << log;
            EXPECT_TRUE(status == 0 || status == 1) << "status " << status << " " << log;
            EXPECT_TRUE(err.contains("[7390]")) << log;
            EXPECT_LE(run->seconds("ended") - run->seconds("asked"), 60.0) << log;
            // Saved once, where a run ended by a request saves it; a run that
            // recorded nothing saves nothing and fails.
            const QStringList saved = run->found(run->home, "Record*.kbe");
            EXPECT_TRUE(run->found(run->records, "*.kbe").isEmpty()) << log;
            EXPECT_LE(saved.size(), 1) << log;
            const QStringList recorded = run->found(run->records, "*.mp3");
            if (saved.isEmpty())
                EXPECT_EQ(status, 1) << log;
            else
                EXPECT_EQ(saved, QStringList{project}) << log;
            if (status == 0) {
                EXPECT_EQ(saved.size(), 1) << log;
                EXPECT_FALSE(recorded.isEmpty()) << log;
            }
        }
    }
}

// An earlier run's server that does not leave (here: frozen) is waited for,
// with the event loop running, before the recording starts. A request to end
// that comes meanwhile lets that wait and the start settle first: the start,
// which the frozen server never answers, fails, and the run ends without a
// project instead of going on without its window.
TEST_F(RecordStopSweepProgramTest, AStopRequestWhileAnEarlierServerIsAwaitedEndsTheRunCleanly) {
    StopRun run;
    run.home = test::MakeTempDir("rec-earlier");
    run.offset = 3;
    run.signal = "TERM";
    run.before = Quoted(test::RuntimeDir() + "/capturon") +
                 " & s=$!; until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                 "org.freedesktop.DBus.NameHasOwner string:org.pelorin.Capturon | grep -q true; do sleep 0.1; done; "
                 "kill -STOP $s; ";
    run.after = "kill -9 $s; ";
    run.start(test::RuntimeDir() + "/kelbrin", test::RuntimeDir() + "/capturon");
    ASSERT_TRUE(run.process.waitForFinished(150000)) << Text(run.home + "/err").toStdString();
    const QString err = Text(run.home + "/err");
    const std::string log = err.toStdString();
    EXPECT_FALSE(err.contains(QRegularExpression("Sanitizer|runtime error"))) << log;
    EXPECT_EQ(Text(run.home + "/status").trimmed(), "1") << log;
    EXPECT_TRUE(err.contains("[7390]")) << log;
    EXPECT_LE(run.seconds("ended") - run.seconds("asked"), 60.0) << log;
    EXPECT_TRUE(run.found(run.home, "*.kbe").isEmpty() && run.found(run.records, "*.kbe").isEmpty()) << log;
}

} // namespace
