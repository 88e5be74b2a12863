// A recording whose encoder server stops answering goes on capturing: the
// window's thread, which writes the captured blocks to the buffer file, does
// not wait for the frozen server, so the file grows at the sound card's pace
// and an editor killed meanwhile leaves all it captured.
#include "RecordProgramFixture.h"

namespace {

using RecordStallProgramTest = kelbrin::test::RecordProgramFixture;

constexpr int kFrozenBlocks = 3; // more than a queue in front of the server would hold

} // namespace

TEST_F(RecordStallProgramTest, CapturedBlocksReachTheBufferFileWhileTheServerIsFrozen) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << kelbrin::test::RuntimeDir().toStdString();
    // Two seconds into the recording the server is stopped: it keeps its name
    // on the bus and answers nothing. Once the buffer file has grown by whole
    // blocks beyond its size at the freeze (or a minute has passed: a file
    // that waits for the server never does), the editor is killed as a crash
    // would end it, and the file is looked at once more. Both processes are
    // killed in the end, whatever happens (a stopped server outlives its bus).
    const QString pids = home + "/pids";
    const QString buffer = quoted(home + "/buffer/Bufor-1.tmp");
    const QString size = "$(stat -c %s " + buffer + " 2>/dev/null || echo 0)";
    const QString freezeAndWatch =
        "echo $k > " + quoted(pids) + "; until ls " + quoted(records) + " | grep -q mp3; do sleep 0.2; done; sleep 2; "
        "s=" + serverPid() + "; echo $s >> " + quoted(pids) + "; kill -STOP $s; b=$(sed -n 's/^RecBlockSize=//p' " +
        quoted(home + "/config/Pelorin/Kelbrin.conf") + "); f=" + size + "; end=$(($(date +%s) + 60)); until [ " +
        size + " -ge $((f + " + QString::number(kFrozenBlocks) + " * ${b:-0})) ] || [ $(date +%s) -ge $end ]; do "
        "sleep 0.1; done; g=" + size + "; kill -9 $k; wait $k; echo \"${b:-0} $f $g " + size + "\" > " +
        quoted(home + "/sizes") + "; kill -9 $s";
    const QString line = quoted(capturon) + " /RegServer && { " + quoted(kelbrin) + " -rec 1 & k=$!; " +
                         freezeAndWatch + "; }";
    const bool ended = runOnSessionBus(line, 150000);
    if (!ended)
        killListed(pids);
    ASSERT_TRUE(ended) << stderrText.toStdString();

    // The block size, the file's size at the freeze, once it had grown, and after the kill.
    QFile file(home + "/sizes");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << stderrText.toStdString();
    const QList<QByteArray> sizes = file.readAll().trimmed().split(' ');
    ASSERT_EQ(sizes.size(), 4) << stderrText.toStdString();
    const qint64 block = sizes[0].toLongLong(), frozen = sizes[1].toLongLong(), grown = sizes[2].toLongLong();
    ASSERT_GT(block, 0);
    // Block by block, at the capture's pace: no block waits for the server.
    EXPECT_GE(grown - frozen, kFrozenBlocks * block)
        << frozen << " bytes at the freeze, " << grown << " at the end of the wait";
    // And what the editor had written was in the file when it was killed.
    EXPECT_GE(sizes[3].toLongLong(), grown);
}
