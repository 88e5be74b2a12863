// capturon as the editor meets it: a private session bus from dbus-run-session
// with this test's own XDG folders, the server registered by "/RegServer" and
// started by the bus, and the test in the editor's role writing the buffer
// file and driving the handshake against the real encoders.
#include "support/PrivateSessionBus.h"
#include "support/RecorderClientAnswers.h"
#include "core/recording/RecorderClient.h"
#include "core/recording/RecordingHandshake.h"
#include "core/recording/FormatFile.h"
#include "core/recording/LameConfiguration.h"
#include "encoder-server/ServiceRegistration.h"
#include "platform/codecs/CodecLibrary.h"
#include "platform/lame/LameLibrary.h"
#include "platform/settings/SettingsStore.h"
#include "platform/shell/ComponentActivation.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>

using namespace kelbrin;
using namespace kelbrin::test;

namespace {

// The server's boxes answer themselves, and its pace is uneven.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(
    new test::PrivateSessionBus({{"KELBRIN_AUTO_ANSWER", "ok"}, {"KELBRIN_SERVER_JITTER_MS", "1"}}));

// The server binary sits in the test's runtime folder, and the first test expects the activation
// file's Exec line to name this same absolute path.
QString Server() { return RuntimeDir() + "/capturon"; }

// Asks the bus daemon whether the service name has an owner. value() blocks for the reply, and a
// failed call yields QDBusReply's default of false.
bool ServiceRunning() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(DBusClassNames::service()).value();
}

// Polls every 10 ms, then checks once more after the last sleep, so a condition that turns true in
// the final slice still passes. Only sleeps count towards ms, so the real wait can be longer. With
// ms of 10000 there are up to 1000 polls plus the final check.
template <typename Pred> bool WaitFor(Pred pred, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (pred())
            return true;
        QThread::msleep(10);
    }
    return pred();
}


// The result of open() is not checked, so a missing file reads as empty. A check such as
// contains() on the result then fails rather than crashing.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Waits up to 60 s and returns only standard output. exitCode is set to -1 unless the program
// ended normally, so a crash never reads as success.
QString RunProgram(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Mirrors the editor: the server registers itself first, then the bus is asked for the class
// object. Returns null if registration exits nonzero or creation fails; otherwise the client owns
// the object.
std::unique_ptr<RecorderClient> Activate() {
    int code = -1;
    RunProgram(Server(), {"/RegServer"}, &code);
    if (code != 0)
        return nullptr;
    DBusComponentActivator activator;
    auto object = activator.create(RecorderClassName());
    return object ? std::make_unique<RecorderClient>(std::move(object)) : nullptr;
}

// 16-bit stereo sine blocks.
QByteArray SineBlock(qint64 bytes, qint64 firstFrame, int rate) {
    // Each 4-byte frame holds two 16-bit samples with the same value: a 440 Hz sine at amplitude
    // 12000. firstFrame carries the phase across blocks, so a 51200-byte block covers 12800 frames
    // and the next one starts at frame 12800. Any trailing bytes short of a frame stay zero.
    QByteArray block(bytes, '\0');
    auto* s = reinterpret_cast<qint16*>(block.data());
    for (qint64 i = 0; i < bytes / 4; ++i) {
        const double v = 12000 * std::sin(2 * M_PI * 440 * double(firstFrame + i) / rate);
        s[2 * i] = s[2 * i + 1] = static_cast<qint16>(std::lround(v));
    }
    return block;
}

// The editor's part of one recording.
struct EditorRecording {
    // Members are initialised in declaration order: a new temp folder for each recording, then the
    // buffer path one level above it, then the file object on that path.
    QString folder = MakeTempDir("rec");
    QString bufferPath = folder + "/../Bufor-1.tmp";
    QFile buffer{bufferPath};
    CaptureHandshake handshake;
    // Not owned; the caller's client must outlive the recording.
    RecorderClient& client;

    // RecDir is saved and synced before the buffer is created and the handshake reset, so
    // everything is in place before the client is first called. Truncate drops anything a previous
    // run left in the buffer.
    explicit EditorRecording(RecorderClient& c, int speech = 0) : client(c) {
        SaveSetting("RecDir", folder + "/");
        Settings().sync();
        buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
        handshake.reset();
        client.UstawStanZapisu(speech);
    }
    // Start is never sent if Opened reports that the format file and buffer could not be opened;
    // start() then returns false for the caller's ASSERT.
    bool start() {
        if (!Opened(client, FormatFilePath(), bufferPath))
            return false;
        client.Start(200);
        return true;
    }
    // Passes the whole block; a false result makes the calling ASSERT end the test.
    bool append(const QByteArray& block) { return handshake.appendBlock(buffer, block.constData(), block.size()); }
    // The part of a block of `blockSize` captured before a stop or a pause.
    bool appendPart(const QByteArray& part, qint64 blockSize) {
        return handshake.appendBlock(buffer, part.constData(), part.size(), blockSize);
    }
    // Stop as the recorder window does, and take the files.
    QStringList finish() {
        // The buffer is closed before the finish request so that every appended byte is written
        // out. If the server has not ended within 120 s, the empty list fails the callers' size
        // checks.
        buffer.close();
        handshake.requestFinish();
        if (!WaitFor([&] { return handshake.serverEnded(); }, 120000))
            return {};
        // UNINIT comes before strFileRec, and the names it returns are joined to the recording
        // folder.
        client.UNINIT();
        QStringList paths;
        for (const QString& name : client.strFileRec())
            paths.append(folder + "/" + name);
        return paths;
    }
};

} // namespace

// Walks the service through its life: no activation file and no object; registered but not
// running; created and running with a pid; released, with both the name and the process gone.
TEST(ServerBus, RegisteredServerIsStartedByTheBusServesTheClassAndEndsWhenReleased) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    ASSERT_FALSE(ServiceRunning());
    // As at the editor's first start: the class cannot be created until the
    // server has registered itself, and then the bus starts it.
    QFile::remove(ActivationFilePath());
    EXPECT_EQ(DBusComponentActivator().create(RecorderClassName()), nullptr);
    int code = -1;
    RunProgram(Server(), {"/RegServer"}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ReadAll(ActivationFilePath()).contains(("Exec=\"" + QDir(RuntimeDir()).absoluteFilePath("capturon") + "\"").toUtf8()));
    EXPECT_FALSE(ServiceRunning()); // registering starts nothing

    DBusComponentActivator activator;
    auto object = activator.create(RecorderClassName());
    ASSERT_NE(object, nullptr);
    // The pid is taken while the object is alive, so the end of the process itself can be checked
    // later, not just the loss of the name.
    const uint pid = QDBusConnection::sessionBus().interface()->servicePid(DBusClassNames::service()).value();
    ASSERT_GT(pid, 0u);
    {
        // The client lives only inside this block; its destruction at the brace is the release the
        // two waits below expect to end the server.
        RecorderClient client(std::move(object));
        client.UstawStanZapisu(7);
        EXPECT_EQ(Answered(client, &RecorderClient::DajStan), 7);
        EXPECT_EQ(Answered(client, &RecorderClient::DajStanPliku), 0);
        EXPECT_TRUE(client.strFileRec().isEmpty());

        // gdbus introspect prints each method followed by its argument list, so every member must
        // appear followed by "(".
        const QString introspection = RunProgram("gdbus", {"introspect", "--session", "--dest", DBusClassNames::service(),
                                                    "--object-path", DBusClassNames::path(RecorderClassName())});
        for (const char* member : {"UstawStanZapisu", "INIT", "Start", "DajStan", "DajStanPliku", "UNINIT",
                                   "strFileRec"})
            EXPECT_TRUE(introspection.contains(QString(member) + "(")) << member;
    }
    EXPECT_TRUE(WaitFor([] { return !ServiceRunning(); }, 10000));
    // Signal 0 delivers nothing and only tests whether the pid still exists; kill returns nonzero
    // once the process is gone.
    EXPECT_TRUE(WaitFor([pid] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }, 10000));
}

TEST(ServerBus, TheServerEndsWhenItsClientLeavesTheBus) {
    // The activation file is written directly here, without /RegServer. gdbus's call then makes
    // the bus start the server on its own.
    ASSERT_TRUE(WriteActivationFile(QDir(RuntimeDir()).absoluteFilePath("capturon")));
    int code = -1;
    // gdbus is the client here: it calls once and leaves.
    const QString reply = RunProgram("gdbus", {"call", "--session", "--dest", DBusClassNames::service(), "--object-path",
                                               DBusClassNames::path(RecorderClassName()), "--method",
                                               DBusClassNames::interface(RecorderClassName()) + ".DajStan"},
                                     &code);
    EXPECT_EQ(code, 0);
    // gdbus prints the reply as a tuple; "(0,)" is the single value 0 from a freshly started
    // server.
    EXPECT_TRUE(reply.startsWith("(0,)")) << reply.toStdString();
    EXPECT_TRUE(WaitFor([] { return !ServiceRunning(); }, 10000));
}

// Sizes each buffer block from the encoder's own chunk so that blocks hold a whole number of
// chunks. With a chunk of 2304, a block is 2304*2*25 = 115200 bytes, which is 28800 frames, and
// the 12 blocks make 345600 frames.
TEST(ServerBus, LameRecordingDecodesToTheWrittenLength) {
    auto client = Activate();
    ASSERT_NE(client, nullptr);
    SaveSetting("EngineType", "1");
    SaveSetting("LameSampleRate", "1"); // 44100 Hz
    SaveSetting("LameChanMode", "1");
    SaveSetting("NewFileRec", "0");
    std::uint32_t chunk = 0, outSize = 0;
    HBE_STREAM stream = 0;
    // The stream is opened only to learn the chunk size and is closed at once.
    ASSERT_EQ(Lame().beInitStream(BuildLameConfig(ReadLameSettings()), &chunk, &outSize, &stream), 0u);
    Lame().beCloseStream(stream);
    const qint64 blockBytes = qint64(chunk) * 2 * 25;
    SaveSetting("RecBufor2", QString::number(blockBytes));

    EditorRecording rec(*client);
    ASSERT_TRUE(rec.start());
    qint64 frames = 0;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(rec.append(SineBlock(blockBytes, frames, 44100)));
        frames += blockBytes / 4;
    }
    const QStringList files = rec.finish();
    // With NewFileRec at 0, the recording must come out as a single MP3.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(".mp3"));
    int code = -1;
    QProcess mpg;
    mpg.start("mpg123", {"-q", "-s", files[0]});
    ASSERT_TRUE(mpg.waitForFinished(60000));
    // mpg123 -s writes raw 16-bit stereo samples to stdout, so dividing by 4 gives frames. The
    // tolerance is one MPEG Layer III frame of 1152 samples, leaving room for encoder delay and
    // padding.
    const qint64 decoded = mpg.readAllStandardOutput().size() / 4;
    code = mpg.exitCode();
    EXPECT_EQ(code, 0);
    EXPECT_LE(std::llabs(decoded - frames), 1152) << decoded << " decoded, " << frames << " written";
    // Releasing the last client must end the server, as in the first test.
    client.reset();
    EXPECT_TRUE(WaitFor([] { return !ServiceRunning(); }, 10000));
}

TEST(ServerBus, CodecWaveFilesSplitBySizeWithListsAndSoundHeaders) {
    // The last stereo 22050 Hz IMA ADPCM format in the codec list wins. If there is none, chosen
    // keeps its default tag and the assert below stops the test.
    const QList<CodecFormat> formats = Codecs().formats(wave::kImaAdpcm);
    WaveFormatEx chosen;
    for (const CodecFormat& f : formats)
        if (f.format.nChannels == 2 && f.format.nSamplesPerSec == 22050)
            chosen = f.format;
    ASSERT_EQ(chosen.wFormatTag, wave::kImaAdpcm);
    ASSERT_TRUE(SaveFormatFile(FormatFilePath(), chosen.toRecord()));
    SaveSetting("EngineType", "0");
    SaveSetting("RecBufor", "100"); // 51200-byte blocks
    SaveSetting("NewFileRec", "60"); // KB per file

    auto client = Activate();
    ASSERT_NE(client, nullptr);
    EditorRecording rec(*client, 1);
    ASSERT_TRUE(rec.start());
    qint64 frames = 0;
    // 16 full blocks plus 10000 bytes give 829200 bytes of PCM, or 207300 frames. IMA ADPCM keeps
    // about four bits per 16-bit sample, which is roughly 207 KB, so 60 KB files give at least
    // three.
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(rec.append(SineBlock(51200, frames, 22050)));
        frames += 51200 / 4;
    }
    // Stopped 10000 bytes into the next block: that part is recorded too.
    ASSERT_TRUE(rec.appendPart(SineBlock(10000, frames, 22050), 51200));
    frames += 10000 / 4;
    const QStringList files = rec.finish();
    ASSERT_GE(files.size(), 3);
    // IMA ADPCM's extra format bytes begin with the little-endian count of samples per codec
    // block.
    const int samplesPerBlock = qFromLittleEndian<quint16>(chosen.extra.constData());
    ASSERT_GT(samplesPerBlock, 0);
    // Names are R, four digits, three two-digit groups and an optional numeric suffix for later
    // parts.
    const QRegularExpression pattern("/R\\d{4}__\\d\\d_\\d\\d_\\d\\d(_\\d+)?\\.wav$");
    qint64 factTotal = 0;
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(pattern.match(path).hasMatch());
        EXPECT_TRUE(QFile::exists(QString(path).replace(".wav", ".tim")));
        const QByteArray wav = ReadAll(path);
        ASSERT_GT(wav.size(), 60);
        // Layout checked below: 12-byte RIFF header, fmt chunk at 12 with its size at 16, fact
        // chunk at 20 plus that size, then the data chunk 12 bytes later. With cbSize 2, fmt is 20
        // bytes, fact is at 40, data's header is at 52 and its bytes start at 60, hence the size
        // floor.
        auto le32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(le32(4), quint32(wav.size() - 8));
        EXPECT_EQ(le32(16), quint32(18 + chosen.cbSize));
        const int fact = 20 + int(le32(16));
        EXPECT_EQ(wav.mid(fact, 4), "fact");
        factTotal += le32(fact + 8);
        EXPECT_EQ(wav.mid(fact + 12, 4), "data");
        const quint32 data = le32(fact + 16);
        // The data chunk takes a pad byte when its size is odd.
        EXPECT_EQ(qint64(data) + fact + 20 + (data % 2), wav.size());
        // The count is what this file's codec blocks hold; only the last
        // block of the recording is filled up with silence.
        const qint64 held = qint64(data / chosen.nBlockAlign) * samplesPerBlock;
        if (path != files.last())
            EXPECT_EQ(le32(fact + 8), held);
        else
            EXPECT_TRUE(le32(fact + 8) <= held && le32(fact + 8) > held - samplesPerBlock) << le32(fact + 8);
        int code = -1;
        const QString probe = RunProgram("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,channels",
                                              "-of", "default=nw=1", path}, &code);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(probe.contains("codec_name=adpcm_ima_wav")) << probe.toStdString();
    }
    // Summed across the split files, the fact counts must equal every written frame, the
    // 2500-frame partial block included.
    EXPECT_EQ(factTotal, frames);
}

// 8000 Hz 16-bit stereo PCM in 512-byte blocks of 128 frames. Each block is marked with its own
// sequence number, so a lost, repeated or swapped block shows up as a mismatch on reading back.
TEST(ServerBus, TenThousandBlocksWithUnevenPaceArriveOnceAndInOrder) {
    WaveFormatEx pcm = WaveFormatEx::pcm(2, 8000, 16);
    ASSERT_TRUE(SaveFormatFile(FormatFilePath(), pcm.toRecord()));
    SaveSetting("EngineType", "0");
    SaveSetting("RecBufor", "1"); // 512-byte blocks
    SaveSetting("NewFileRec", "0");
    auto client = Activate();
    ASSERT_NE(client, nullptr);
    EditorRecording rec(*client);
    ASSERT_TRUE(rec.start());

    constexpr int kBlocks = 10000;
    QByteArray block(512, '\0');
    auto* s = reinterpret_cast<qint16*>(block.data());
    qint64 largestBuffer = 0;
    int restarts = 0;
    int burst = 0;
    auto* random = QRandomGenerator::global();
    for (int seq = 0; seq < kBlocks; ++seq) {
        for (int i = 0; i < 256; ++i)
            s[i] = static_cast<qint16>(i % 2 ? seq >> 8 : seq & 0xff) ^ static_cast<qint16>(i << 4);
        // ringBase is read before the append; a different value afterwards means the handshake
        // started the buffer file over, and that counts as a restart.
        const qint64 base = rec.handshake.ringBase();
        ASSERT_TRUE(rec.append(block)) << seq;
        restarts += rec.handshake.ringBase() != base;
        largestBuffer = std::max(largestBuffer, rec.buffer.size());
        // Half the blocks are followed by up to 1 ms of sleep, on top of the server jitter set for
        // the bus.
        if (random->bounded(2))
            QThread::usleep(random->bounded(1000));
        // Now and then the capture pauses long enough for the server to catch up.
        if (++burst >= 200 + int(random->bounded(200))) {
            burst = 0;
            // Waits up to 30 s for the server to drain; the result is ignored, and the order check
            // below catches any loss.
            WaitFor([&] { return rec.handshake.backlog() == 0; }, 30000);
        }
    }
    const QStringList files = rec.finish();
    ASSERT_EQ(files.size(), 1);
    const QByteArray wav = ReadAll(files[0]);
    // A 56-byte header, then 10000*512 = 5120000 data bytes.
    ASSERT_EQ(wav.size(), 56 + qint64(kBlocks) * 512);
    for (int seq = 0; seq < kBlocks; ++seq) {
        const auto* out = reinterpret_cast<const qint16*>(wav.constData() + 56 + qint64(seq) * 512);
        for (int i = 0; i < 256; ++i) {
            const qint16 expected = static_cast<qint16>(i % 2 ? seq >> 8 : seq & 0xff) ^ static_cast<qint16>(i << 4);
            ASSERT_EQ(out[i], expected) << "block " << seq << " value " << i;
        }
    }
    // The file restarted whenever the server had caught up, and so stayed short.
    EXPECT_GE(restarts, 20);
    // Catch-ups come at most 399 blocks apart, so if the file restarts at each one it never grows
    // past about 400 blocks (204800 bytes). 10000 blocks give at least 25 catch-ups, and 20
    // restarts leaves slack.
    EXPECT_LE(largestBuffer, 400 * 512);
}

TEST(ServerBus, TheServerEndsWithItsBusAndWhenNoClientEverCalls) {
    // A bus of its own for each run, so ending it spares the other tests'.
    auto run = [](bool endTheBus, int idleMs) {
        QProcess daemon;
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        EXPECT_TRUE(daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // --print-address=1 writes the bus address as the daemon's first line of stdout.
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(daemon.readLine().trimmed()));
        env.insert("KELBRIN_SERVER_IDLE_MS", QString::number(idleMs));
        QProcess server;
        server.setProcessEnvironment(env);
        server.start(Server(), {});
        EXPECT_TRUE(server.waitForStarted(5000));
        EXPECT_FALSE(server.waitForFinished(1000)); // it serves
        if (endTheBus) {
            daemon.kill();
            daemon.waitForFinished(5000);
        }
        // ended is recorded before any kill; the kill runs only when the server stayed, so no run
        // leaves it behind.
        const bool ended = server.waitForFinished(10000);
        if (!ended)
            server.kill();
        server.waitForFinished(5000);
        daemon.kill();
        daemon.waitForFinished(5000);
        return ended;
    };
    EXPECT_TRUE(run(true, 600000)) << "still running after its bus ended";
    EXPECT_TRUE(run(false, 2000)) << "still running with no client";
}
