// "kelbrin -rec" that gave up its frozen encoder server: the files it handed
// over and the buffer file it kept are final, even when the server is let go
// on afterwards.
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include "RecordProgramFixture.h"

using namespace kelbrin;

namespace {

QString Text(const QString& path) { return test::ReadText(path); }

class RecordGivenUpServerProgramTest : public test::RecordProgramFixture {};

TEST_F(RecordGivenUpServerProgramTest, AServerLetGoOnAfterTheEditorGaveItUpChangesNoFile) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << test::RuntimeDir().toStdString();
    const QString err = quoted(home + "/err");
    // The files as the editor left them: the recordings and the buffer file
    // its message names as kept.
    const auto sums = [&](const QString& into) {
        return "sha256sum " + quoted(records) + "*.mp3 \"$kept\" > " + quoted(home + "/" + into);
    };
    // Frozen once it has encoded a block, the server is given up when the
    // editor, asked to end, has waited for it long enough. Then it is let go
    // on, and looked at until its process is gone (a minute at most).
    const QString line =
        quoted(capturon) + " /RegServer && { " + quoted(kelbrin) + " -rec 1 2> " + err + " & k=$!; " +
        whenStoreCounts("RecSW", 2) + "; " + whenStoreCounts("RecConv", 1) + "; s=" + serverPid() + "; echo $s > " +
        quoted(home + "/pids") + "; kill -STOP $s; kill -TERM $k; wait $k; echo $? > " + quoted(home + "/status") +
        "; kept=$(sed -n 's/^\\[6704\\][^/]*\\(\\/.*\\.tmp\\).*$/\\1/p' " + err + "); " + sums("before") +
        "; kill -CONT $s; n=0; while kill -0 $s 2>/dev/null && [ \"$(cut -d' ' -f3 /proc/$s/stat 2>/dev/null)\" != Z ]"
        " && [ $n -lt 300 ]; do sleep 0.2; n=$((n+1)); done; " + sums("after") + "; kill -9 $s; }";
    const bool ended = runOnSessionBus(line, 240000);
    if (!ended)
        killListed(home + "/pids");
    const std::string said = Text(home + "/err").toStdString();
    ASSERT_TRUE(ended) << said;
    EXPECT_EQ(Text(home + "/status").trimmed(), "1") << said;
    const QString before = Text(home + "/before");
    // One recording and the kept buffer file, both there when the editor ended.
    ASSERT_EQ(before.count(QLatin1Char('\n')), 2) << before.toStdString() << said;
    EXPECT_TRUE(before.contains(".mp3") && before.contains("kept")) << before.toStdString() << said;
    EXPECT_EQ(Text(home + "/after").toStdString(), before.toStdString());
}

} // namespace
