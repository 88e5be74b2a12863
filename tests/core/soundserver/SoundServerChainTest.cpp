// Chains of tone tracks played through the sound servers a Debian desktop
// runs, each of the test's own with a null sink: PulseAudio, and PipeWire
// with WirePlumber and its PulseAudio service. Real GStreamer graphs on the
// system clock; what the sink's monitor records is what a desktop hears.
// Every successor must sound at its planned moment against its predecessor's
// heard sound: an overlap and the lead time before the predecessor's end,
// a gap after it.
#include "SoundServerChainFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kelbrin;
using namespace kelbrin::soundtest;
using test::SoundServerKind;

namespace {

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
