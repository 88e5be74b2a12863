// A piece cut by time holds what the player plays at those times: sources that
// are silent until 5 s and then play a tone, cut by a batch script, the pieces
// decoded as a player decodes them.
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#include "ScriptProgramFixture.h"

using namespace kelbrin;

namespace {

bool tool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (output)
        *output = p.readAllStandardOutput();
    return true;
}

struct Heard {
    std::optional<double> onset; // seconds to the first loud sample
    double length = 0;           // seconds decoded
};

// What ffmpeg, which skips what a player skips, makes of the file.
Heard heard(const QString& path, int rate) {
    QByteArray pcm;
    Heard h;
    if (!tool("ffmpeg", {"-v", "error", "-i", path, "-ac", "1", "-f", "s16le", "-"}, &pcm))
        return h;
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    h.length = double(count) / rate;
    for (qsizetype i = 0; i < count; ++i)
        if (std::abs(int(samples[i])) > 1000) {
            h.onset = double(i) / rate;
            break;
        }
    return h;
}

struct Source {
    const char* name;
    int rate;
    int samplesPerFrame; // as decoded
    QStringList encoder; // the input and output paths follow
};

class ScriptTimeCutTest : public test::ScriptProgramFixture {
protected:
    // `seconds` of silence, then a tone to 10 s, at `rate`, encoded.
    bool make(const Source& s, double seconds = 5, double length = 10) {
        const QString wav = home + "/" + s.name + ".wav";
        const QString rate = QString::number(s.rate);
        const QString silence = home + "/silence.wav", tone = home + "/tone.wav";
        return tool("sox", {"-n", "-r", rate, "-c", "1", "-b", "16", silence, "trim", "0",
                            QString::number(seconds)}) &&
               tool("sox", {"-n", "-r", rate, "-c", "1", "-b", "16", tone, "synth",
                            QString::number(length - seconds), "sine", "440", "vol", "0.5"}) &&
               tool("sox", {silence, tone, wav}) &&
               tool(s.encoder.first(), s.encoder.mid(1) + QStringList{wav, path(s)});
    }
    QString path(const Source& s) const { return home + "/" + s.name + ".mp3"; }
};

} // namespace

// Pieces 0-5 s and 4.5-6 s of each source. The first ends where the tone
// starts; the second begins with the frame in which the player's sound at 4.5 s
// lies, so the tone comes up to one frame later than in the source.
TEST_F(ScriptTimeCutTest, APieceHoldsWhatThePlayerPlaysBetweenItsTimes) {
    const QList<Source> sources = {
        {"cbr", 44100, 1152, {"lame", "--quiet", "-b", "128"}}, // Info frame, encoder tag
        {"vbr", 44100, 1152, {"lame", "--quiet", "-V2"}},       // Xing frame, encoder tag
        {"untagged", 44100, 1152, {"lame", "--quiet", "-b", "128", "-t"}}, // neither
        {"mpeg2", 22050, 576, {"lame", "--quiet", "-V2"}},
        {"mpeg25",
         8000,
         576,
         {"lame", "--quiet", "-b", "16"}}, // too small a frame for an Info header
        {"layer2", 48000, 1152, {"twolame", "--quiet", "-b", "192"}},
    };
    QString sourceLines, pieceLines;
    for (int i = 0; i < sources.size(); ++i) {
        ASSERT_TRUE(make(sources[i])) << sources[i].name;
        const QString id = QString::number(i + 1);
        sourceLines += id + ":" + path(sources[i]) + "\r\n";
        pieceLines += id + ":" + sources[i].name + "-a.mp3:1:0:5\r\n" + id + ":" + sources[i].name +
                      "-c.mp3:1:4.5:6\r\n";
    }
    run("[Source Files]\r\n\r\n" + sourceLines + "\r\n[Destination files]\r\n\r\n" + pieceLines);
    ASSERT_TRUE(ends());
    boxes += QString::fromUtf8(process.readAllStandardError());

    constexpr double kMargin = 0.003; // the decoder's ramp around the threshold
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        const double frame = double(s.samplesPerFrame) / s.rate;
        const Heard source = heard(path(s), s.rate);
        ASSERT_TRUE(source.onset);
        const Heard a = heard(dest + "/" + s.name + "-a.mp3", s.rate);
        const Heard c = heard(dest + "/" + s.name + "-c.mp3", s.rate);
        ASSERT_GT(a.length, 0) << boxes.toStdString();
        ASSERT_GT(c.length, 0) << boxes.toStdString();

        EXPECT_FALSE(a.onset) << "the tone at " << *a.onset << " s of the piece 0-5 s";
        EXPECT_LE(a.length, 5.0 + kMargin);
        EXPECT_GT(a.length, 5.0 - frame);

        ASSERT_TRUE(c.onset);
        const double late = *c.onset - (*source.onset - 4.5);
        EXPECT_GE(late, -kMargin) << "the piece 4.5-6 s begins after 4.5 s";
        EXPECT_LE(late, frame + kMargin) << "the piece 4.5-6 s begins a frame or more before 4.5 s";
        EXPECT_NEAR(c.length, 1.5, frame);
    }
}

// 44.8 s x 44100 / 1152 is 1715 exactly: the frame that begins at 44.8 s is
// frame 1716, and a piece from 44.8 s is the same bytes as the frame range
// that starts there.
TEST_F(ScriptTimeCutTest, ATimeOnAFrameBoundaryLandsOnIt) {
    const Source s{"plain", 44100, 1152, {"lame", "--quiet", "-b", "128", "-t"}};
    ASSERT_TRUE(make(s, 5, 50));
    run("[Source Files]\r\n\r\n1:" + path(s) +
        "\r\n\r\n[Destination files]\r\n\r\n1:timed.mp3:1:44.8:45\r\n1:framed.mp3:0:1716:1723\r\n");
    ASSERT_TRUE(ends());
    boxes += QString::fromUtf8(process.readAllStandardError());
    const QByteArray timed = test::contentsOf(dest + "/timed.mp3");
    const QByteArray framed = test::contentsOf(dest + "/framed.mp3");
    ASSERT_GT(framed.size(), 128) << boxes.toStdString();
    // 45 s lies in frame 1723 (1722.6 frames of sound before it): both end
    // there. The tags behind the audio are the tracks' own.
    EXPECT_EQ(timed.size(), framed.size());
    EXPECT_TRUE(timed.chopped(128) == framed.chopped(128))
        << "the piece from 44.8 s does not begin with frame 1716";
}
