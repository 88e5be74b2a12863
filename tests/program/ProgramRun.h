#pragma once
// A test that starts the built editor as separate processes, each in the
// test's own home (ProgramHome), offscreen, and reads what they write on
// standard error; every process still running at the end is killed.

#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <sys/syscall.h>

#include "ProgramHome.h"

namespace kelbrin::test {

// True while the main thread of process `pid` waits in an event loop with
// nothing left to do: blocked in poll(2) with a timeout. Start-up itself never
// waits so (it looks at its events in passing, with a timeout of 0, and waits
// for the programs it runs in ppoll(2)): the first such wait is the main
// window's once start-up is through, or that of a dialog start-up opened.
inline bool WaitsForEvents(qint64 pid) {
#ifdef SYS_poll
    constexpr long kPoll = SYS_poll;
#else
    constexpr long kPoll = SYS_ppoll;
#endif
    QFile f(QStringLiteral("/proc/%1/syscall").arg(pid));
    const QList<QByteArray> call = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ') : QList<QByteArray>();
    return call.size() > 3 && call[0].toLong() == kPoll && call[3] != "0x0";
}

// Waits until `editor` is through its start-up (or has ended: false).
inline bool StartsUp(QProcess& editor, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && editor.state() == QProcess::Running && !editor.waitForFinished(20))
        if (WaitsForEvents(editor.processId()))
            return true;
    return false;
}

class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = test::MakeTempDir("home");
        env = test::ProgramHome(home);
        conf = home + "/config/Pelorin/Kelbrin.conf";
    }
    void TearDown() override {
        for (QProcess* p : running) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
    }
    QProcess* start(const QString& binary, const QStringList& args = {}) {
        auto* p = new QProcess;
        p->setProcessEnvironment(env);
        // Started as from a desktop: whatever started the tests may have made
        // them ignore SIGINT or SIGHUP (a background job, nohup), and the
        // editor keeps a signal it was started to ignore ignored.
        p->setChildProcessModifier([] {
            for (const int s : {SIGTERM, SIGINT, SIGHUP})
                ::signal(s, SIG_DFL);
        });
        p->start(binary, args);
        running.append(p);
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }
    // Collects what the editor writes on standard error into `said` until it
    // has said `text`.
    static bool waitToSay(QProcess* editor, QByteArray& said, const QByteArray& text, int ms) {
        return waitFor(
            [&] {
                editor->waitForReadyRead(20);
                said += editor->readAllStandardError();
                return said.contains(text);
            },
            ms);
    }
    static bool waitFor(const std::function<bool()>& condition, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (condition())
                return true;
            QThread::msleep(20);
        }
        return condition();
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString home, conf;
    QProcessEnvironment env;
    QList<QProcess*> running;
    const QString program = test::RuntimeDir() + "/kelbrin";
};

} // namespace kelbrin::test
