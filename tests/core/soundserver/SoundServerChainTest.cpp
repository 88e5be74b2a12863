// Chains of tone tracks played through a real sound server (a PulseAudio of
// the test's own with a null sink), on GStreamer graphs and the system clock.
// What the sink's monitor records is what a desktop hears: each track's
// first sound must follow the moment the player starts it by the same
// latency, however long the run has lasted.
#include "core/app/MessageService.h"
#include "core/app/ProgramObjects.h"
#include "core/app/TextCatalog.h"
#include "core/document/cPozycjeMP3.h"
#include "core/editor/PlayRun.h"
#include "core/editor/TrackGraph.h"
#include "core/playback/PlayerView.h"
#include "core/playback/SequencePlayer.h"
#include "platform/media/Clock.h"
#include "platform/media/MediaPlatform.h"
#include "platform/settings/MemorySettingsStore.h"
#include "MonitorRecording.h"
#include "support/ChainPlayerState.h"
#include "support/PrivateSoundServer.h"
#include "support/ProgramState.h"
#include "support/ScriptedMessages.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

using namespace kelbrin;

namespace {

constexpr int kRate = 44100;
// One source of five three-second tones; track i plays tone i from 0.5 s
// into its stretch for two seconds, so every track is told apart by ear.
constexpr double kTones[] = {400, 600, 900, 1300, 1900};
constexpr double kSegment = 3.0;
constexpr double kTrackLength = 2.0;
// The margins hold with twice as many busy threads as cores beside the run
// (a sanitizer build among them), where the graphs' threads wait for a core:
// measured so, starts spread to 0.24 s, a step from its predecessor missed
// its plan by 0.1 s and a run's first sound came 0.35 s after Play. The
// speed of Play to the first sound is the benchmark's to hold; here it only
// has to come.
// Same latency for every start within this; the heard length within this.
constexpr double kLatencySpread = 0.35;
constexpr double kLengthSlack = 0.08;
// Play to the first sound of a run.
constexpr double kFirstSoundLimit = 1.0;
// A successor's sound after its predecessor's, against the chain's plan.
constexpr double kStepSlack = 0.3;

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

class SoundServerChain : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new test::PrivateSoundServer;
        if (!server->running())
            return;
        const QString dir = test::MakeTempDir(QStringLiteral("tones"));
        QStringList parts;
        for (double hz : kTones) {
            const QString part = dir + QStringLiteral("/%1.wav").arg(hz);
            QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(kRate),
                                                      QStringLiteral("-c"), QStringLiteral("2"), part,
                                                      QStringLiteral("synth"), QString::number(kSegment),
                                                      QStringLiteral("sine"), QString::number(hz),
                                                      QStringLiteral("vol"), QStringLiteral("0.5")});
            parts << part;
        }
        const QString wav = dir + QStringLiteral("/tones.wav");
        QProcess::execute(QStringLiteral("sox"), QStringList(parts) << wav);
        source = dir + QStringLiteral("/tones.mp3");
        QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"),
                                                   wav, source});
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->running())
            GTEST_SKIP() << "no sound server could start here: " << server->whyNot().toStdString();
        ASSERT_TRUE(QFileInfo::exists(source)) << "sox and lame make the tones";
        ASSERT_TRUE(monitor.start(test::PrivateSoundServer::monitorName())) << monitor.whyNot().toStdString();
    }

    // Track `number` plays tone `tone` through the sound server's sink.
    std::shared_ptr<cPozycjaMP3> add(std::int32_t number, int tone, std::int32_t pred, float overtake) {
        auto t = std::make_shared<cPozycjaMP3>();
        t->lngNrPozycji = number;
        t->lngTrack = pred;
        t->strFileNameSource = source;
        // The desktop's default output; KELBRIN_TEST_OUTPUT names another
        // (a device of the output list) to check it by hand.
        t->strDevice = qEnvironmentVariable("KELBRIN_TEST_OUTPUT", kDefaultOutputName);
        t->dblDuration = kSegment * std::size(kTones);
        const double from = tone * kSegment + 0.5;
        t->lngPoczatek_S = static_cast<std::int32_t>(from);
        t->lngPoczatek_SS = static_cast<std::int32_t>(std::lround((from - std::floor(from)) * 1000));
        const double to = from + kTrackLength;
        t->lngKoniec_S = static_cast<std::int32_t>(to);
        t->lngKoniec_SS = static_cast<std::int32_t>(std::lround((to - std::floor(to)) * 1000));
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
        player->cmdPlay_Click();
        // The bound only catches a run that never ends.
        QElapsedTimer waited;
        waited.start();
        while ((player->isRunning() || player->timerEnabled()) && waited.elapsed() < 120000) {
            during();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        EXPECT_FALSE(player->isRunning()) << "the run did not end";
        // The monitor has recorded the last sound once it has recorded past
        // the run's end by more than a sink's latency.
        const double ended = SteadySeconds();
        waited.restart();
        while (monitor.heardUntil() < ended + 0.5 && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    void play() {
        play([] {});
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
            // Its tone's first stretch beginning after the start (allowing
            // for the time line's few milliseconds of doubt).
            while (next < list.size() && list[next].first < at - 0.02)
                ++next;
            if (next < list.size()) {
                h.onset = list[next].first;
                h.length = list[next].second - list[next].first;
                ++next;
            }
            all.push_back(h);
        }
        if (qEnvironmentVariableIsSet("KELBRIN_TEST_SHOW_HEARD")) {
            for (const auto& [hz, list] : stretches.asKeyValueRange()) {
                std::string text;
                for (const auto& [from, to] : list)
                    text += " [" + std::to_string(from) + " " + std::to_string(to) + "]";
                std::printf("%g Hz:%s\n", hz, text.c_str());
            }
            for (const Heard& h : all)
                std::printf("track %d started %f heard %f for %f\n", h.track, h.started, h.onset, h.length);
        }
        return all;
    }
    // Every start of a run heard. The run's first is heard within the time
    // Play may take to its first sound: its graph is still prerolling as it
    // starts (slower in a sanitizer build). Every later start, the starts this
    // is about, is heard after one latency.
    void expectOneLatency(const std::vector<Heard>& all) {
        ASSERT_FALSE(all.empty());
        double low = 1e9, high = -1e9;
        for (size_t i = 0; i < all.size(); ++i) {
            const Heard& h = all[i];
            ASSERT_GE(h.onset, 0) << "track " << h.track << " started at " << h.started << " was never heard";
            const double latency = h.onset - h.started;
            if (i == 0) {
                EXPECT_LT(latency, kFirstSoundLimit) << "the run's first track heard late";
                continue;
            }
            low = std::min(low, latency);
            high = std::max(high, latency);
            EXPECT_LT(latency, 1.0) << "track " << h.track << " heard late";
        }
        EXPECT_LT(high - low, kLatencySpread) << "the starts were heard " << low << " to " << high << " s after them";
    }

    static inline test::PrivateSoundServer* server = nullptr;
    static inline QString source;
    test::ChainPlayerState state; // first: the program state outlives the tracks
    MonitorRecording monitor;
    test::ScriptedMessages* messages = state.messages;
    cPozycjeMP3 tracks;
    PlayRunState run;
    StartsView view;
    SystemClock clock;
    QHash<std::int32_t, double> toneOf;
    std::unique_ptr<SequencePlayer> player;
};

TEST_F(SoundServerChain, OverlapStraightOnAndGapAreHeardOnTimeInEveryRunOfTheEditor) {
    add(1, 0, 0, 0);
    add(2, 1, 1, -0.5f); // half a second over the end of 1
    add(3, 2, 2, 0);     // straight on
    add(4, 3, 3, 0.7f);  // after a gap
    makePlayer();
    play();
    EXPECT_TRUE(messages->shown.isEmpty());
    std::vector<Heard> first = heard();
    ASSERT_EQ(first.size(), 4u);
    expectOneLatency(first);
    for (const Heard& h : first)
        EXPECT_NEAR(h.length, kTrackLength, kLengthSlack) << "track " << h.track;
    // Where each falls from its predecessor's sound: overlap, straight, gap
    // (the player's pass and the sink's latency may add to each).
    EXPECT_NEAR(first[1].onset - first[0].onset, 1.5, kStepSlack);
    EXPECT_NEAR(first[2].onset - first[1].onset, 2.0, kStepSlack);
    EXPECT_NEAR(first[3].onset - first[2].onset, 2.7, kStepSlack);

    // A second run in the same editor, left with Next a second into track 1:
    // track 2, prerolled at the run's start, is heard at once.
    view.starts.clear();
    play([&] {
        if (view.starts.size() == 1 && SteadySeconds() - view.starts[0].second > 1.0)
            player->cmdNext_Click();
    });
    std::vector<Heard> second = heard();
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(second[1].track, 2);
    expectOneLatency(second);
    EXPECT_NEAR(second[0].onset + second[0].length, second[1].onset, kStepSlack) << "track 1 ends at Next";
    EXPECT_NEAR(second[1].length, kTrackLength, kLengthSlack);
}

TEST_F(SoundServerChain, ALoopRepeatsAndAResumedPauseAreHeardOnTime) {
    add(1, 0, 0, 0);
    auto back = add(2, 1, 1, 0);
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
    EXPECT_TRUE(messages->shown.isEmpty());
    ASSERT_TRUE(resumed);
    std::vector<Heard> all = heard();
    ASSERT_EQ(all.size(), 5u) << "1, 2, 1, 1 resumed, 2";
    EXPECT_EQ(all[2].track, 1);
    EXPECT_EQ(all[3].track, 1);
    expectOneLatency(all);
    EXPECT_NEAR(all[2].length + all[3].length, kTrackLength, 2 * kLengthSlack) << "the pause loses and repeats nothing";
    EXPECT_NEAR(all[4].length, kTrackLength, kLengthSlack);
}

} // namespace
