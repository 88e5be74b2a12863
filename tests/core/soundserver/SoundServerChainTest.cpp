// Chains of tone tracks played through the sound servers a Debian desktop
// runs, each of the test's own with a null sink: PulseAudio, and PipeWire
// with WirePlumber and its PulseAudio service. Real GStreamer graphs on the
// system clock; what the sink's monitor records is what a desktop hears.
// Every successor must sound at its planned moment against its predecessor's
// heard sound: an overlap and the lead time before the predecessor's end,
// a gap after it.
#include "core/app/ProgramObjects.h"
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
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace kelbrin;
using test::SoundServerKind;

namespace {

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

QString MakeTones() {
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
        if (!server->running())
            GTEST_SKIP() << "the sound server cannot start here: " << server->whyNot().toStdString();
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

TEST_P(SoundServerChain, OverlapStraightOnAndGapFollowTheHeardPredecessorInEveryRun) {
    add(1, 0, 0);
    add(2, 1, -0.5f); // half a second over the end of 1
    add(3, 2, 0);     // straight on
    add(4, 3, 0.8f);  // after a gap
    makePlayer();
    play();
    EXPECT_TRUE(state.messages->shown.isEmpty());
    const std::vector<Heard> first = heard();
    ASSERT_EQ(first.size(), 4u);
    expectAllHeard(first);
    for (const Heard& h : first)
        EXPECT_NEAR(h.length, kShort, lengthSlack()) << "track " << h.track;
    expectStep(first[0], first[1], kShort - 0.5 - kLead);
    expectStep(first[1], first[2], kShort - kLead);
    expectStep(first[2], first[3], kShort + 0.8);

    // A second run in the same editor, left with Next a second into track 1:
    // track 2 follows the end Next gave track 1, the rest keep their plan.
    view.starts.clear();
    play([&] {
        if (view.starts.size() == 1 && SteadySeconds() - view.starts[0].second > 1.0)
            player->cmdNext_Click();
    });
    const std::vector<Heard> second = heard();
    ASSERT_EQ(second.size(), 4u);
    expectAllHeard(second);
    EXPECT_NEAR(second[1].onset, second[0].onset + second[0].length, afterEndSlack()) << "track 1 ends at Next";
    expectStep(second[1], second[2], kShort - kLead);
    expectStep(second[2], second[3], kShort + 0.8);
}

TEST_P(SoundServerChain, ALoopRepeatAndTheTrackAfterAResumedPauseKeepTheirPlan) {
    add(1, 0, 0);
    auto back = add(2, 1, 0);
    back->lngLoopTrack = 1; // 1, 2, then 1 and 2 again
    back->lngLoopCount = back->lngLoopCountBackup = 1;
    makePlayer();
    bool paused = false, resumed = false;
    double pausedAt = 0;
    play([&] {
        // A second into the repeat of track 1, a pause of a second.
        if (!paused && view.starts.size() == 3 && SteadySeconds() - view.starts[2].second > 1.0) {
            player->cmdPause_Click();
            paused = true;
            pausedAt = SteadySeconds();
        } else if (paused && !resumed && SteadySeconds() - pausedAt > 1.0) {
            player->cmdPause_Click();
            resumed = true;
        }
    });
    EXPECT_TRUE(state.messages->shown.isEmpty());
    ASSERT_TRUE(resumed);
    const std::vector<Heard> all = heard();
    ASSERT_EQ(all.size(), 5u) << "1, 2, 1, 1 resumed, 2";
    EXPECT_EQ(all[2].track, 1);
    EXPECT_EQ(all[3].track, 1);
    expectAllHeard(all);
    expectStep(all[0], all[1], kShort - kLead);
    expectStep(all[1], all[2], kShort - kLead); // the loop's repeat
    EXPECT_NEAR(all[2].length + all[3].length, kShort, 2 * lengthSlack()) << "the pause loses and repeats nothing";
    EXPECT_NEAR(all[4].onset - (all[3].onset + all[3].length), -kLead, afterEndSlack())
        << "track 2 after the resumed track 1";
}

TEST_P(SoundServerChain, TenTracksOfFourSecondsPlayWithoutDrift) {
    constexpr int kCount = 10;
    constexpr double kLength = 4.0;
    for (int n = 1; n <= kCount; ++n)
        add(n, n - 1, 0, kLength);
    makePlayer();
    play();
    EXPECT_TRUE(state.messages->shown.isEmpty());
    const std::vector<Heard> all = heard();
    ASSERT_EQ(all.size(), size_t(kCount));
    expectAllHeard(all);
    std::vector<double> errors;
    for (int i = 1; i < kCount; ++i) {
        expectStep(all[i - 1], all[i], kLength - kLead);
        errors.push_back(std::abs(all[i].onset - all[i - 1].onset - (kLength - kLead)));
    }
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    EXPECT_LT(errors[errors.size() / 2], kMedianStepSlack) << "the median step";
    expectStep(all[0], all[kCount - 1], (kCount - 1) * (kLength - kLead),
               GetParam() == SoundServerKind::PipeWire ? kPipeWireChainSlack : kChainSlack); // no drift
}

TEST_P(SoundServerChain, PlayAfterStopSoundsAsSoonAsTheFirstPlay) {
    // A project of thirty tracks: every graph is built at the first Play.
    for (int n = 1; n <= 30; ++n)
        add(n, n - 1, 0);
    makePlayer();
    const auto firstSound = [&] {
        view.starts.clear();
        playClicked = SteadySeconds();
        player->cmdPlay_Click();
        QElapsedTimer waited;
        waited.start();
        // Track 1 sounds for a second, then Stop.
        while ((view.starts.empty() || SteadySeconds() - view.starts[0].second < 1.0) && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        player->cmdStop_Click();
        while (player->isRunning() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        awaitHeard(SteadySeconds());
        const std::vector<Heard> all = heard();
        return all.empty() || all[0].onset < 0 ? 1e9 : all[0].onset - playClicked;
    };
    const double first = firstSound();
    const double again = firstSound();
    if (qEnvironmentVariableIsSet("KELBRIN_TEST_SHOW_HEARD"))
        std::printf("FIRST SOUND %.3f s, after Stop %.3f s\n", first, again);
    ASSERT_LT(first, kFirstSoundLimit);
    EXPECT_LT(again, std::max(first, kFirstSoundTarget) + kOpeningSpread) << "Play after Stop";
}

const auto kServerName = [](const auto& param) {
    return param.param == SoundServerKind::PipeWire ? "PipeWire" : "PulseAudio";
};
INSTANTIATE_TEST_SUITE_P(Servers, SoundServerChain,
                         ::testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire),
                         kServerName);

class SoundServerOutputs : public SoundServerChain {};

// With an output of each track's own, the tracks play on the sink as the
// output list names it: listed once, under the name the desktop gives it.
// PipeWire's sink, offered through its own provider too, crashed the player.
TEST_P(SoundServerOutputs, EveryTrackOnTheListedNameOfTheSinkIsPlayed) {
    const QString name = test::PrivateSoundServer::sinkDescription();
    const QStringList listed = Media().outputDeviceNames();
    EXPECT_EQ(listed.filter(name).size(), 1) << "the output list: " << listed.join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(listed.contains(name)) << "the output list: " << listed.join(QStringLiteral(", ")).toStdString();
    for (int n = 1; n <= 5; ++n)
        add(n, n - 1, 0, kShort, name);
    makePlayer();
    play();
    EXPECT_TRUE(state.messages->shown.isEmpty());
    ASSERT_EQ(view.starts.size(), 5u);
    const std::vector<Heard> all = heard();
    expectAllHeard(all);
    for (const Heard& h : all)
        EXPECT_NEAR(h.length, kShort, lengthSlack()) << "track " << h.track << " on " << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerOutputs,
                         ::testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire), kServerName);

} // namespace
