// Batch scripts over sources the editor cannot take as they are: a damaged
// file whose frame was cut short still gives pieces of whole frames only, and
// a free-format file is refused with a message that says what it holds.
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "ScriptProgramFixture.h"

using namespace kelbrin;

namespace {

using ScriptDamagedSourceTest = test::ScriptProgramFixture;
using test::contentsOf;

// Length of the MPEG-1 Layer III frame whose header starts at `h`: 0 for
// anything else (no sync, free format, another layer or version).
int layer3FrameLength(const unsigned char* h) {
    static const int kbits[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFA || !kbits[h[2] >> 4] || !rates[(h[2] >> 2) & 3])
        return 0;
    return 144000 * kbits[h[2] >> 4] / rates[(h[2] >> 2) & 3] + ((h[2] >> 1) & 1);
}

// Starts of the frames a file holds, each where the one before it ends;
// stops at the ID3v1 tag, the file's end, or the first place that is not
// where a frame ends (`whole` false then).
QList<qsizetype> frameStarts(const QByteArray& bytes, bool* whole) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype audioEnd =
        bytes.size() >= 128 && bytes.mid(bytes.size() - 128, 3) == "TAG" ? bytes.size() - 128 : bytes.size();
    QList<qsizetype> starts;
    qsizetype at = 0;
    while (at + 4 <= audioEnd) {
        const int length = layer3FrameLength(data + at);
        if (length == 0 || at + length > audioEnd)
            break;
        starts << at;
        at += length;
    }
    *whole = at == audioEnd;
    return starts;
}

// Runs an encoder; false when it is not installed or fails.
bool encode(const QStringList& arguments) {
    if (QStandardPaths::findExecutable(arguments.first()).isEmpty())
        return false;
    QProcess tool;
    tool.start(arguments.first(), arguments.mid(1));
    return tool.waitForFinished(60000) && tool.exitCode() == 0;
}

} // namespace

// The middle of one frame is gone: its header claims more bytes than lie
// before the next good frame, so the walk's jump by its length lands inside
// that good frame. The cut frame is no frame of the index: the piece from
// frame 15 begins with the good frame, not with the cut one running into it,
// and the piece that ends there ends with frame 14, not with the cut rest.
TEST_F(ScriptDamagedSourceTest, PiecesOnEitherSideOfACutFrameHoldWholeFramesOnly) {
    const QByteArray original = contentsOf(test::MediaFile("cbr_noinfo.mp3"));
    bool whole = false;
    const QList<qsizetype> frames = frameStarts(original, &whole);
    ASSERT_GT(frames.size(), 40);
    // Frame 15 keeps its first 100 bytes and its last ones: half its bytes go.
    const qsizetype cutAt = frames[14] + 100;
    const qsizetype cut = (frames[15] - frames[14]) / 2;
    const QString source =
        test::WriteFile(home + "/damaged.mp3", original.left(cutAt) + original.mid(cutAt + cut));

    run("[Source Files]\n1:" + source + "\n[Destination Files]\n1:piece.mp3:0:15:20\n1:before.mp3:0:10:15\n");
    ASSERT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }, 60000))
        << boxes.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << boxes.toStdString();

    const QByteArray piece = contentsOf(dest + "/piece.mp3");
    ASSERT_FALSE(piece.isEmpty()) << boxes.toStdString();
    const QList<qsizetype> written = frameStarts(piece, &whole);
    EXPECT_TRUE(whole) << "a frame of the piece does not end where the next one begins; frames: "
                       << written.size();
    // Frames 15 to 19 of the index: the good frame (the source's frame 16) and four more.
    ASSERT_EQ(written.size(), 5);
    EXPECT_EQ(piece.left(64), original.mid(frames[15], 64));
    EXPECT_EQ(piece.mid(written.last(), 64), original.mid(frames[19], 64));

    const QByteArray before = contentsOf(dest + "/before.mp3");
    const QList<qsizetype> beforeFrames = frameStarts(before, &whole);
    EXPECT_TRUE(whole) << "the piece before the cut frame ends with a piece of it";
    ASSERT_EQ(beforeFrames.size(), 5);
    EXPECT_EQ(before.mid(beforeFrames.last(), 64), original.mid(frames[13], 64));
}

// `lame --freeformat` writes frames whose headers give no bit rate: the file
// is MPEG audio, only not one this program cuts.
TEST_F(ScriptDamagedSourceTest, AFreeFormatSourceIsRefusedAsFreeFormat) {
    const QString source = home + "/free.mp3";
    ASSERT_TRUE(encode({"lame", "--quiet", "--freeformat", "-b", "320", test::MediaFile("tone.wav"), source}));

    run("[Source Files]\n1:" + source + "\n[Destination Files]\n1:piece.mp3:0:1:20\n");
    ASSERT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }, 60000)) << boxes.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains("[3375] This file holds free-format MPEG audio")) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains(source)) << boxes.toStdString();
    EXPECT_FALSE(boxes.contains("[3026]")) << boxes.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dest + "/piece.mp3"));
}
