// "kelbrin -rec" whose encoder server ends the recording early: a server
// killed outright is told as stopped, not as ending the recording by itself;
// a server that ends it for a reason it words in full has the editor say
// those words on its own error output, which is all a scheduled run keeps.
#include "support/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "RecordProgramFixture.h"

using namespace kelbrin;

namespace {

QString Text(const QString& path) { return test::ReadText(path); }

class RecordServerReasonProgramTest : public test::RecordProgramFixture {
protected:
    // The record line with the editor's own standard error in `err`.
    QString recordingLogged(const QString& meanwhile) const {
        return quoted(capturon) + " /RegServer && { " + quoted(kelbrin) + " -rec 1 2> " + quoted(home + "/err") +
               " & k=$!; " + meanwhile + "; wait $k; }";
    }
};

TEST_F(RecordServerReasonProgramTest, AServerKilledWhileItFinishesIsToldAsStoppedNotAsEndingByItself) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << test::RuntimeDir().toStdString();
    // The server is held while the run's end is asked for, and killed once
    // the editor waits for it to finish.
    const QString conf = quoted(home + "/config/Pelorin/Kelbrin.conf");
    const QString killWhileFinishing = whenStoreCounts("RecConv", 1) + "; s=" + serverPid() +
                                       "; kill -STOP $s; kill -TERM $k; until grep -q '^RecEndRequest=0' " + conf +
                                       "; do sleep 0.2; done; kill -9 $s";
    ASSERT_TRUE(runOnSessionBus(recordingLogged(killWhileFinishing), 90000)) << Text(home + "/err").toStdString();
    const QString said = Text(home + "/err");
    EXPECT_EQ(process.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("[6707] The encoder server stopped unexpectedly")) << said.toStdString();
    EXPECT_FALSE(said.contains("[6702]")) << said.toStdString();
}

TEST_F(RecordServerReasonProgramTest, AFullRecordingDiskIsToldInTheServersOwnWordsByTheEditor) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << test::RuntimeDir().toStdString();
    // Another program fills the recording disk while the server writes, and
    // frees it once the editor has said why the recording ended.
    const QString err = quoted(home + "/err");
    const QString fill = whenRecording("mp3", 2) + "; dd if=/dev/zero of=" + quoted(records + "fill") +
                         " bs=64k 2>/dev/null; for i in $(seq 300); do grep -q '^\\[6[67]' " + err +
                         " 2>/dev/null && break; sleep 0.2; done; rm " + quoted(records + "fill");
    const bool ended = runOnSmallDisk(records, recordingLogged(fill), 90000, "size=16m");
    if (!ended && mountsRefused)
        GTEST_SKIP() << "this system mounts no tmpfs, not even in a namespace of its own";
    const QString said = Text(home + "/err");
    ASSERT_TRUE(ended) << said.toStdString();
    EXPECT_EQ(process.exitCode(), 1) << said.toStdString();
    // The file that ends early, the system's reason and the sound it holds.
    EXPECT_TRUE(said.contains(QRegularExpression(
        "\\[6652\\] [^\\n]*" + QRegularExpression::escape(records) + "R[0-9_]+\\.mp3: " +
        QRegularExpression::escape(QString::fromLocal8Bit(std::strerror(ENOSPC))) +
        "\\. That file ends early, after [0-9]+ s of sound")))
        << said.toStdString();
    EXPECT_FALSE(said.contains("[6702]")) << said.toStdString();
}

} // namespace
