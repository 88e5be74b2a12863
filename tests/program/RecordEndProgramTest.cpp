// "kelbrin -rec" asked to end while its encoder server cannot finish: the run
// ends within a minute of the request (a service manager kills it at 90 s),
// keeps what the server did not encode, and saves its project once. And a
// server that the bus started with another home's settings records with the
// editor's.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "RecordProgramFixture.h"

using namespace kelbrin;

namespace {

QString Text(const QString& path) { return test::ReadText(path); }

class RecordEndProgramTest : public test::RecordProgramFixture {
protected:
    // A shell line that freezes the server once two blocks are captured and
    // encoded, asks the editor to end `requests` times, and writes how many
    // seconds the editor took after the last request into `took`.
    QString freezeServerThenAskToEnd(int requests) const {
        QString ask = "kill -TERM $k; ";
        if (requests > 1)
            ask += "until grep -q 'a recording is finished' " + quoted(home + "/err") +
                   " 2>/dev/null; do sleep 0.2; done; kill -TERM $k; ";
        return whenStoreCounts("RecSW", 2) + "; " + whenStoreCounts("RecConv", 1) + "; s=" + serverPid() +
               "; echo $s > " + quoted(home + "/pids") + "; kill -STOP $s; " + ask +
               "t=$(date +%s); wait $k; echo $? > " + quoted(home + "/status") + "; echo $(( $(date +%s) - t )) > " +
               quoted(home + "/took") + "; kill -9 $s";
    }
    // The record line with the editor's standard error in `err`, read as it comes.
    QString recordingLogged(const QString& meanwhile, const QString& editorEnv = QString()) const {
        return quoted(capturon) + " /RegServer && { " + editorEnv + quoted(kelbrin) + " -rec 1 2> " +
               quoted(home + "/err") + " & k=$!; " + meanwhile + "; }";
    }
    int number(const QString& name) const { return Text(home + "/" + name).trimmed().toInt(); }
    // The projects saved in the destination folder or beside the recordings.
    QStringList projects() const {
        QStringList found;
        for (const QString& folder : {home, records})
            for (const QString& name : QDir(folder).entryList({"Record*.kbe"}, QDir::Files))
                found << name;
        return found;
    }
    void expectKeptAndSavedOnce() {
        stderrText = Text(home + "/err");
        EXPECT_LE(number("took"), 60) << stderrText.toStdString();
        EXPECT_EQ(number("status"), 1) << stderrText.toStdString(); // not handed over whole
        EXPECT_TRUE(stderrText.contains("[6704]")) << stderrText.toStdString();
        EXPECT_EQ(QDir(keptFolder()).entryList({"Bufor*kept*.tmp"}, QDir::Files).size(), 1)
            << QDir(home + "/buffer").entryList().join(", ").toStdString();
        // Saved where every run ended by a request saves it: the destination folder.
        EXPECT_EQ(projects(), QStringList{"Record " + QDate::currentDate().toString("MM_dd") + ".kbe"})
            << projects().join(", ").toStdString();
        EXPECT_TRUE(QDir(records).entryList({"*.kbe"}, QDir::Files).isEmpty()) << projects().join(", ").toStdString();
    }
};

TEST_F(RecordEndProgramTest, AnUnattendedRunEndsWithinAMinuteOfItsStopRequestUnderAFrozenServer) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << test::RuntimeDir().toStdString();
    const bool ended = runOnSessionBus(recordingLogged(freezeServerThenAskToEnd(1)), 150000);
    if (!ended)
        killListed(home + "/pids");
    ASSERT_TRUE(ended) << Text(home + "/err").toStdString();
    expectKeptAndSavedOnce();
}

TEST_F(RecordEndProgramTest, AFrozenServerBehindAStalledBusIsWaitedForAsFrozenNotTakenForGone) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << test::RuntimeDir().toStdString();
    // A busy machine's bus answers late: held for eight seconds while the
    // close asks after the frozen server, it must not pass for a gone server.
    const QString bus = "b=$(for p in /proc/[0-9]*; do [ \"$(cat $p/comm 2>/dev/null)\" = dbus-daemon ] && "
                        "[ \"$(cut -d' ' -f4 $p/stat)\" = \"$PPID\" ] && echo ${p#/proc/}; done); ";
    QString line = freezeServerThenAskToEnd(1);
    line.replace("kill -TERM $k; ", bus + "kill -STOP $b; kill -TERM $k; sleep 8; kill -CONT $b; ");
    const bool ended = runOnSessionBus(recordingLogged(line), 150000);
    if (!ended)
        killListed(home + "/pids");
    ASSERT_TRUE(ended) << Text(home + "/err").toStdString();
    expectKeptAndSavedOnce();
    EXPECT_FALSE(stderrText.contains("[6702]")) << stderrText.toStdString();
}

TEST_F(RecordEndProgramTest, AServerFrozenWhileItWritesTheSharedSettingsHoldsNoEditor) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << test::RuntimeDir().toStdString();
    // Stopped in the middle of a write, the server keeps the settings file's
    // lock: a process holds it as the server's, and never lets it go.
    const QString lock = quoted(home + "/config/Pelorin/Kelbrin.conf.lock");
    const QString holder = "sh -c 'exec 9>>\"$0\"; flock 9; printf \"%s\\n\\n%s\\n\" $1 "
                           "$(cat /proc/sys/kernel/hostname) > \"$0\"; exec sleep 600' " + lock + " $s & h=$!; "
                           "echo $h >> " + quoted(home + "/pids") + "; until [ -s " + lock + " ]; do sleep 0.1; done; ";
    QString line = freezeServerThenAskToEnd(1) + "; kill $h";
    line.replace("kill -STOP $s; ", "kill -STOP $s; " + holder);
    const bool ended = runOnSessionBus(recordingLogged(line), 150000);
    if (!ended)
        killListed(home + "/pids");
    ASSERT_TRUE(ended) << Text(home + "/err").toStdString();
    expectKeptAndSavedOnce();
}

TEST_F(RecordEndProgramTest, AnAttendedRunAskedTwiceEndsWithinAMinuteUnderAFrozenServer) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << test::RuntimeDir().toStdString();
    // Somebody may answer its boxes: the first request waits for the server,
    // the second stops waiting.
    env.remove("KELBRIN_AUTO_ANSWER");
    process.setProcessEnvironment(env);
    const bool ended = runOnSessionBus(recordingLogged(freezeServerThenAskToEnd(2)), 150000);
    if (!ended)
        killListed(home + "/pids");
    ASSERT_TRUE(ended) << Text(home + "/err").toStdString();
    expectKeptAndSavedOnce();
    EXPECT_TRUE(stderrText.contains("[7467]")) << stderrText.toStdString();
}

TEST_F(RecordEndProgramTest, AStopRequestRightAfterTheServerIsKilledSavesOneProject) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << test::RuntimeDir().toStdString();
    // The recorder ends the run for the lost server while the close for the
    // request waits on the recording: one of them saves.
    const QString killThenAsk = whenStoreCounts("RecSW", 2) + "; " + whenStoreCounts("RecConv", 1) +
                                "; kill -9 " + serverPid() + "; kill -TERM $k; wait $k; echo $? > " +
                                quoted(home + "/status");
    ASSERT_TRUE(runOnSessionBus(recordingLogged(killThenAsk), 120000)) << Text(home + "/err").toStdString();
    EXPECT_EQ(number("status"), 1) << Text(home + "/err").toStdString();
    EXPECT_EQ(projects().size(), 1) << projects().join(", ").toStdString();
}

TEST_F(RecordEndProgramTest, AServerTheBusStartedUnderAnotherHomeRecordsWithTheEditorsSettings) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << test::RuntimeDir().toStdString();
    // The bus (and so the server it starts) has another home; only the
    // editor has the fixture's.
    const QString other = test::MakeTempDir("rec-other-home");
    QProcessEnvironment busEnv = test::ProgramHome(other, {"config/Pelorin", "records"});
    test::WriteFile(other + "/config/Pelorin/Kelbrin.conf",
                    "[Kelbrin]\nRecDir=" + other.toUtf8() + "/records/\nEngineType=1\n");
    busEnv.insert("KELBRIN_AUTO_ANSWER", "yes");
    process.setProcessEnvironment(busEnv);
    QString editorEnv = "env";
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "KELBRIN_CAPTURE_SOURCE"})
        editorEnv += " " + QString::fromLatin1(name) + "=" + quoted(env.value(name));
    const QString askToEnd = whenStoreCounts("RecSW", 2) + "; kill -TERM $k; t=$(date +%s); wait $k; echo $? > " +
                             quoted(home + "/status") + "; echo $(( $(date +%s) - t )) > " + quoted(home + "/took");
    const bool ended = runOnSessionBus(recordingLogged(askToEnd, editorEnv + " "), 150000);
    stderrText = Text(home + "/err");
    ASSERT_TRUE(ended) << stderrText.toStdString();
    EXPECT_LE(number("took"), 60) << stderrText.toStdString();
    EXPECT_EQ(number("status"), 0) << stderrText.toStdString();
    const QStringList mp3s = QDir(records).entryList({"*.mp3"}, QDir::Files);
    ASSERT_EQ(mp3s.size(), 1) << QDir(records).entryList().join(", ").toStdString();
    EXPECT_GT(probe(records + mp3s[0], "format=duration").toDouble(), 1.0);
    EXPECT_TRUE(QDir(other + "/records").entryList(QDir::Files).isEmpty());
    EXPECT_EQ(projects().size(), 1) << projects().join(", ").toStdString();
}

} // namespace
