// A chain of tone tracks played on an output picked by its name in the output
// list, each track on an output of its own, through the sound servers a
// Debian desktop runs (PulseAudio, PipeWire with its PulseAudio service): the
// list offers the server's sink once, under the name the desktop gives it,
// and every track played on that name is heard on it.
#include "core/document/cPozycjeMP3.h"
#include "core/editor/PlayRun.h"
#include "core/editor/TrackGraph.h"
#include "core/playback/PlayerView.h"
#include "core/playback/SequencePlayer.h"
#include "platform/media/Clock.h"
#include "platform/media/MediaPlatform.h"
#include "MonitorRecording.h"
#include "support/ChainPlayerState.h"
#include "support/PrivateSoundServer.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

using namespace kelbrin;
using test::SoundServerKind;

namespace {

constexpr double kTones[] = {500, 800, 1200};
constexpr double kSegment = 3.0;
constexpr double kTrackLength = 2.0;
// A whole track is heard: its tone lasts its length, within what a starved
// machine's dropouts and the tone finder's window take from it.
constexpr double kHeardSlack = 0.25;

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class StartsView : public PlayerView {
public:
    void showLook(const cPozycjaMP3& t, PlayLook look) override {
        if (look == PlayLook::Playing)
            starts.push_back({t.lngNrPozycji, SteadySeconds()});
    }
    void setTimeText(std::int32_t, const QString&) override {}
    void setTimeVisible(std::int32_t, bool) override {}
    void setBusyPointer(bool) override {}
    void runChanged(bool) override {}
    void modesChanged() override {}
    void deleteTrack(std::int32_t) override {}
    std::vector<std::pair<std::int32_t, double>> starts;
};

// One source of three-second tones; track i plays tone i for two seconds.
QString MakeTones() {
    const QString dir = test::MakeTempDir(QStringLiteral("named-output"));
    QStringList parts;
    for (double hz : kTones) {
        const QString part = dir + QStringLiteral("/%1.wav").arg(hz);
        QProcess::execute(QStringLiteral("sox"),
                          {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                           QStringLiteral("2"), part, QStringLiteral("synth"), QString::number(kSegment),
                           QStringLiteral("sine"), QString::number(hz), QStringLiteral("vol"), QStringLiteral("0.5")});
        parts << part;
    }
    const QString wav = dir + QStringLiteral("/tones.wav");
    QProcess::execute(QStringLiteral("sox"), QStringList(parts) << wav);
    const QString mp3 = dir + QStringLiteral("/tones.mp3");
    QProcess::execute(QStringLiteral("lame"),
                      {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav, mp3});
    return mp3;
}

class NamedOutput : public ::testing::TestWithParam<SoundServerKind> {
protected:
    void SetUp() override {
        server = std::make_unique<test::PrivateSoundServer>(GetParam());
        if (!server->running())
            GTEST_SKIP() << "the sound server cannot start here: " << server->whyNot().toStdString();
        source = MakeTones();
        ASSERT_TRUE(QFileInfo::exists(source)) << "sox and lame make the tones";
    }

    std::unique_ptr<test::PrivateSoundServer> server; // first: outlives the graphs
    test::ChainPlayerState state;                    // per-track outputs on
    QString source;
};

TEST_P(NamedOutput, TheSinkIsListedOnceAndEveryTrackOnItsNameIsHeard) {
    const QString name = test::PrivateSoundServer::sinkDescription();
    const QStringList listed = Media().outputDeviceNames();
    EXPECT_EQ(listed.filter(name).size(), 1) << "the output list: " << listed.join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(listed.contains(name)) << "the output list: " << listed.join(QStringLiteral(", ")).toStdString();

    MonitorRecording monitor;
    ASSERT_TRUE(monitor.start(test::PrivateSoundServer::monitorName())) << monitor.whyNot().toStdString();
    cPozycjeMP3 tracks;
    for (int i = 0; i < int(std::size(kTones)); ++i) {
        auto t = std::make_shared<cPozycjaMP3>();
        t->lngNrPozycji = i + 1;
        t->lngTrack = i; // straight on from the one before
        t->strFileNameSource = source;
        t->strDevice = name;
        t->dblDuration = kSegment * std::size(kTones);
        t->lngPoczatek_S = static_cast<std::int32_t>(i * kSegment);
        t->lngPoczatek_SS = 500;
        t->lngKoniec_S = static_cast<std::int32_t>(i * kSegment + kTrackLength);
        t->lngKoniec_SS = 500;
        tracks.Add(t);
    }
    RebuildAllSuccessors(tracks);
    PlayRunState run;
    StartsView view;
    SystemClock clock;
    SequencePlayer player(
        clock, [&] { return &tracks; }, run, view, [] { return 1; }, Program().settings, Program().outputs);
    player.cmdPlay_Click();
    // The bound only catches a run that never ends.
    QElapsedTimer waited;
    waited.start();
    while ((player.isRunning() || player.timerEnabled()) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_FALSE(player.isRunning()) << "the run did not end";
    EXPECT_TRUE(state.messages->shown.isEmpty());
    // The last sound is recorded once the monitor has recorded past the
    // run's end by more than a sink's latency.
    const double ended = SteadySeconds();
    waited.restart();
    while (monitor.heardUntil() < ended + 0.5 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    ASSERT_EQ(view.starts.size(), std::size(kTones));
    for (const auto& [number, started] : view.starts) {
        double longest = 0;
        for (const auto& [from, to] : monitor.stretchesOf(kTones[number - 1]))
            if (from > started - 0.02)
                longest = std::max(longest, to - from);
        EXPECT_NEAR(longest, kTrackLength, kHeardSlack) << "track " << number << " on " << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, NamedOutput,
                         ::testing::Values(SoundServerKind::PipeWire, SoundServerKind::PulseAudio),
                         [](const auto& param) {
                             return param.param == SoundServerKind::PipeWire ? "PipeWire" : "PulseAudio";
                         });

} // namespace
