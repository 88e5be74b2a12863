// "kelbrin -rec" whose recording disk another program fills while the server
// writes an MP3 file: the file's sound and the buffer the editor keeps meet
// at one sample, neither holding a moment the other holds nor leaving one out.
#include "RecordProgramFixture.h"

#include <QRegularExpression>

using namespace kelbrin;

namespace {

using RecordFullDiskOverlapProgramTest = test::RecordProgramFixture;

// A decoder gives LAME's encoder delay and its own (576 + 529 samples) before
// the first captured sample of a CBR file.
constexpr qint64 kMp3Lead = 1105;
constexpr int kFrameBytes = 4; // 16-bit stereo

TEST_F(RecordFullDiskOverlapProgramTest, TheKeptBufferStartsWhereTheFileOfAFullDiskEnds) {
    if (!needsServer())
        GTEST_SKIP() << "no encoder server (capturon) in " << test::RuntimeDir().toStdString();
    // Filled to the last byte once the server has counted a few blocks; the
    // filler goes once the server has ended, so the project can be saved.
    const QString conf = quoted(home + "/config/Pelorin/Kelbrin.conf");
    const QString fill = whenStoreCounts("RecConv", 3) + "; dd if=/dev/zero of=" + quoted(records + "fill") +
                         " bs=64k 2>/dev/null; until grep -q '^RecLoop=-1' " + conf + "; do sleep 0.2; done; rm " +
                         quoted(records + "fill");
    const QString line = recordingLine(fill) + "; s=$?; cp " + quoted(records) + "R*.mp3 " + quoted(home) + "; exit $s";
    const bool ended = runOnSmallDisk(records, line, 90000, "size=16m");
    if (!ended && mountsRefused)
        GTEST_SKIP() << "this system mounts no tmpfs, not even in a namespace of its own";
    ASSERT_TRUE(ended) << stderrText.toStdString();

    const QStringList mp3s = QDir(home).entryList({"R*.mp3"}, QDir::Files);
    ASSERT_EQ(mp3s.size(), 1) << QDir(home).entryList().join(", ").toStdString();
    const QRegularExpressionMatch said =
        QRegularExpression("\\[(?:7350|6704)\\][^\\n]*?(/[^\\n]*?\\.tmp)").match(stderrText);
    ASSERT_TRUE(said.hasMatch()) << stderrText.toStdString();
    const qint64 keptBytes = QFileInfo(said.captured(1)).size();
    ASSERT_GT(keptBytes, 0) << said.captured(1).toStdString();
    EXPECT_EQ(keptBytes % kFrameBytes, 0);

    // The file's sound, then the kept buffer's: together what was captured.
    const qint64 inFile = decoded(home + "/" + mp3s[0]).size() / 2 - kMp3Lead;
    const qint64 kept = keptBytes / kFrameBytes;
    const qint64 captured = blockBytes(0, stored("RecSW")) / kFrameBytes;
    ASSERT_GT(stored("RecConv"), 0);
    EXPECT_EQ(inFile + kept - captured, 0)
        << inFile << " samples in the file, " << kept << " kept, of " << captured << " captured ("
        << stored("RecConv") << " of " << stored("RecSW") << " blocks counted)";
}

} // namespace
