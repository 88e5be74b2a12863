#pragma once
// A batch script run the way a user starts one: "kelbrin scripts/run.kbs" from
// a home of its own, unattended, its exports going to home/out.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

#include "ProgramHome.h"

namespace kelbrin::test {

inline QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ScriptProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        home = test::MakeTempDir("script-home");
        QProcessEnvironment env = test::ProgramHome(home, {"config/Pelorin", "scripts", "out"});
        dest = home + "/out";
        test::WriteFile(home + "/config/Pelorin/Kelbrin.conf",
                        "[Kelbrin]\nDestPath=" + dest.toUtf8() + "\n");
        process.setWorkingDirectory(home);
        env.insert("KELBRIN_AUTO_ANSWER", "yes");
        process.setProcessEnvironment(env);
    }
    void TearDown() override {
        process.kill();
        process.waitForFinished(5000);
    }
    void run(const QString& script) {
        test::WriteFile(home + "/scripts/run.kbs", script.toUtf8());
        process.start(test::RuntimeDir() + "/kelbrin", {"scripts/run.kbs"});
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    // Collects the boxes the program logs until `done` holds or time runs out.
    bool waitFor(const std::function<bool()>& done, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && !done()) {
            process.waitForReadyRead(50);
            boxes += QString::fromUtf8(process.readAllStandardError());
        }
        return done();
    }
    // The program has ended, or ends within a minute.
    bool ends() {
        return process.state() == QProcess::NotRunning || process.waitForFinished(60000);
    }
    QStringList projectFiles() const {
        QStringList found;
        QDirIterator it(home, {"*.kbe"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    QString home, dest, boxes;
    QProcess process;
};

} // namespace kelbrin::test
