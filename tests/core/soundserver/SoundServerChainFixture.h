#pragma once
// The fixture of the chain tests on a sound server of the test's own: tone
// tracks of one source, a player on the system clock, and the sink's monitor
// recorded, so a test compares what was started with what was heard.
#include "core/app/ProgramObjects.h"
#include "core/document/cPozycjeMP3.h"
#include "core/editor/PlayRun.h"
#include "core/editor/TrackGraph.h"
#include "core/playback/PlayerView.h"
#include "core/playback/SequencePlayer.h"
#include "platform/media/Clock.h"
#include "platform/media/MediaPlatform.h"
#include "MonitorRecording.h"
#include "StartsView.h"
#include "support/ChainPlayerState.h"
#include "support/PrivateSoundServer.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace kelbrin::soundtest {

using test::SoundServerKind;

// One source of five tones, each 4.5 s; track i plays tone i mod 5 from a
// quarter second into its stretch, so neighbours are told apart by ear.
constexpr double kTones[] = {400, 600, 900, 1300, 1900};
constexpr double kSegment = 4.5;
constexpr double kShort = 2.0;
// The lead time a desktop's settings give ("150").
constexpr double kLead = 0.15;
#ifdef __SANITIZE_ADDRESS__
// A sanitizer build opens a stream several times slower, and by more on one
// start than on the next: its steps, first sounds and chains only have to come.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
// The median step of a chain. A successor's first sample is placed at its
// moment, whatever its stream takes to open: steps come within 10 ms on both
// servers, their median within 6 ms beside twice as many busy threads as
// cores. Started when their streams opened, PipeWire's steps had a median
// of 9-14 ms on a quiet machine.
constexpr double kMedianStepSlack = kSanitized ? 0.15 : 0.01;
// Each single step, and the last of ten tracks against the chain's plan.
// Beside twice as many busy threads as cores the steps came within 14 ms on
// both servers, the last of ten within 18 ms, but for about one step in a
// hundred through PipeWire's service (86 ms late, 29 ms early), where the
// server began playing a new stream later than its clock told. A start heard
// near its plan stands for its plan, so that the errors do not add up along
// a chain; one heard far from it is followed.
constexpr double kStepSlack = kSanitized ? 0.15 : 0.05;
constexpr double kChainSlack = kSanitized ? 0.5 : 0.05;
// PipeWire's service plays in whole cycles of its graph (5 ms here).
constexpr double kPipeWireStepSlack = kStepSlack + 0.015;
constexpr double kPipeWireChainSlack = kChainSlack + 0.015;
// A heard end is found a little late, by about half the finder's window.
constexpr double kEndSlack = 0.02;
// A start the player could not plan for (Next, a resume) comes after its
// output's delay.
constexpr double kUnplannedSlack = kSanitized ? 0.15 : 0.05;
constexpr double kLengthSlack = 0.05;
// PipeWire's service here now and then breaks a stream's sound into short
// gaps for a second, in about one run of eight, with nothing else playing:
// the track is heard up to 0.11 s long. Not the player's timing, and not
// yet understood.
constexpr double kPipeWireLengthSlack = 0.15;
// Play to a run's first sound, the first Play building thirty tracks'
// graphs: 0.12-0.17 s on a quiet machine, within 0.6 s beside twice (and
// four times) as many busy threads as cores. While each graph's output
// connected to the server on its own and all thirty read their files at
// once, it took 0.23-0.29 s quiet, 1.6-1.8 s beside twice as many busy
// threads and 2.2-3.9 s beside four times as many.
constexpr double kFirstSoundLimit = kSanitized ? 4.0 : 1.0;
// Play after Stop opens the first track's stream anew, as the first Play
// does: as fast as that, or as the benchmark's 0.3 s, give or take how much
// longer one stream takes to open than another (PipeWire's service beside
// busy threads: up to 0.11 s).
constexpr double kFirstSoundTarget = 0.3;
constexpr double kOpeningSpread = kSanitized ? 0.3 : 0.15;

inline QString MakeTones() {
    const QString dir = test::MakeTempDir(QStringLiteral("tones"));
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

class SoundServerChain : public ::testing::TestWithParam<SoundServerKind> {
protected:
    static void SetUpTestSuite() { source = MakeTones(); }
    void SetUp() override {
        server = std::make_unique<test::PrivateSoundServer>(GetParam());
        if (!server->running()) {
            // A CI machine must have both servers: one that broke there
            // would otherwise leave every test of it green.
            if (qgetenv("CI") == "true")
                FAIL() << "the sound server cannot start: " << server->whyNot().toStdString();
            GTEST_SKIP() << "the sound server cannot start here: " << server->whyNot().toStdString();
        }
        ASSERT_TRUE(QFileInfo::exists(source)) << "sox and lame make the tones";
        ASSERT_TRUE(monitor.start(test::PrivateSoundServer::monitorName())) << monitor.whyNot().toStdString();
        Program().settings.OverTakeSeconds = kLead;
    }

    // Track `number` plays tone `tone` for `length` seconds on `device`.
    // The sink is named: PipeWire's session manager, routing a stream to
    // the default sink, now and then sends a new one elsewhere while it
    // settles after its start.
    std::shared_ptr<cPozycjaMP3> add(std::int32_t number, std::int32_t pred, float overtake, double length = kShort,
                                     const QString& device = test::PrivateSoundServer::sinkDescription()) {
        auto t = std::make_shared<cPozycjaMP3>();
        const int tone = (number - 1) % int(std::size(kTones));
        t->lngNrPozycji = number;
        t->lngTrack = pred;
        t->strFileNameSource = source;
        t->strDevice = device;
        t->dblDuration = kSegment * std::size(kTones);
        const auto at = [](double seconds, std::int32_t& s, std::int32_t& ms) {
            s = static_cast<std::int32_t>(seconds);
            ms = static_cast<std::int32_t>(std::lround((seconds - std::floor(seconds)) * 1000));
        };
        const double from = tone * kSegment + 0.25;
        at(from, t->lngPoczatek_S, t->lngPoczatek_SS);
        at(from + length, t->lngKoniec_S, t->lngKoniec_SS);
        t->sngOvertake = overtake;
        tracks.Add(t);
        toneOf[number] = kTones[tone];
        return t;
    }
    void makePlayer() {
        RebuildAllSuccessors(tracks);
        player = std::make_unique<SequencePlayer>(
            clock, [&] { return &tracks; }, run, view, [] { return 1; }, Program().settings, Program().outputs);
    }
    // Plays from track 1 until the run ends; `during` is asked on every turn.
    template <typename During> void play(During during) {
        playClicked = SteadySeconds();
        player->cmdPlay_Click();
        // The bound only catches a run that never ends.
        QElapsedTimer waited;
        waited.start();
        while ((player->isRunning() || player->timerEnabled()) && waited.elapsed() < 120000) {
            during();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        EXPECT_FALSE(player->isRunning()) << "the run did not end";
        awaitHeard(SteadySeconds());
    }
    void play() {
        play([] {});
    }
    // The monitor has recorded what sounded until `moment` once it has
    // recorded past it by more than a sink's latency.
    void awaitHeard(double moment) {
        QElapsedTimer waited;
        waited.start();
        while (monitor.heardUntil() < moment + 0.5 && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    struct Heard {
        std::int32_t track;
        double started, onset, length;
    };
    // Every start of the run beside the stretch of its tone heard after it.
    std::vector<Heard> heard() {
        std::vector<Heard> all;
        QHash<double, std::vector<std::pair<double, double>>> stretches;
        QHash<double, size_t> used;
        for (const auto& [number, at] : view.starts) {
            const double hz = toneOf.value(number);
            if (!stretches.contains(hz))
                stretches[hz] = monitor.stretchesOf(hz);
            const auto& list = stretches[hz];
            size_t& next = used[hz];
            Heard h{number, at, -1, 0};
            // Its tone's first stretch beginning after the start, allowing
            // for the time line's doubt: a few milliseconds, beside busy
            // threads up to 9 ms before the start and more at times. The
            // tone's earlier stretches were taken by its earlier starts.
            while (next < list.size() && list[next].first < at - 0.2)
                ++next;
            if (next < list.size()) {
                h.onset = list[next].first;
                h.length = list[next].second - list[next].first;
                ++next;
            }
            all.push_back(h);
        }
        if (qEnvironmentVariableIsSet("KELBRIN_TEST_SHOW_HEARD"))
            for (const Heard& h : all)
                std::printf("track %d started %f heard %f for %f\n", h.track, h.started, h.onset, h.length);
        return all;
    }
    // Every start heard, the run's first soon after Play.
    void expectAllHeard(const std::vector<Heard>& all) {
        ASSERT_FALSE(all.empty());
        for (const Heard& h : all)
            ASSERT_GE(h.onset, 0) << "track " << h.track << " started at " << h.started << " was never heard";
        EXPECT_LT(all[0].onset - playClicked, kFirstSoundLimit) << "the run's first track heard late";
    }
    double lengthSlack() const {
        return GetParam() == SoundServerKind::PipeWire ? kPipeWireLengthSlack : kLengthSlack;
    }
    // A start the player could not plan for against a heard end, which is
    // only as sure as a heard length.
    double afterEndSlack() const { return kUnplannedSlack + kEndSlack + lengthSlack() - kLengthSlack; }
    // `b` is heard `plan` seconds after `a` was first heard.
    void expectStep(const Heard& a, const Heard& b, double plan, double slack = 0) {
        if (slack == 0)
            slack = GetParam() == SoundServerKind::PipeWire ? kPipeWireStepSlack : kStepSlack;
        if (qEnvironmentVariableIsSet("KELBRIN_TEST_SHOW_HEARD"))
            std::printf("STEP %d->%d off %.1f ms\n", a.track, b.track, (b.onset - a.onset - plan) * 1000);
        EXPECT_NEAR(b.onset - a.onset, plan, slack) << "track " << b.track << " after track " << a.track;
    }

    std::unique_ptr<test::PrivateSoundServer> server; // first: outlives the graphs
    test::ChainPlayerState state;                    // before the tracks: outlives them
    MonitorRecording monitor;
    cPozycjeMP3 tracks;
    PlayRunState run;
    StartsView view;
    SystemClock clock;
    QHash<std::int32_t, double> toneOf;
    std::unique_ptr<SequencePlayer> player;
    double playClicked = 0;
    static inline QString source;
};

} // namespace kelbrin::soundtest
