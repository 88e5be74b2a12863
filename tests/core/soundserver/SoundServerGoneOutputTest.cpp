// A chain with an output of each track's own, one of whose outputs is no
// longer there (a card unplugged since the track was given it): that track
// is silent and takes its time, the rest of the chain plays as planned.
#include "SoundServerChainFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelbrin;
using namespace kelbrin::soundtest;
using test::SoundServerKind;

namespace {

class SoundServerGoneOutput : public SoundServerChain {};

const QString kGone = QStringLiteral("Gone Output");

TEST_P(SoundServerGoneOutput, ATrackOnAnOutputThatIsGoneIsSilentAndTheChainGoesOn) {
    ASSERT_FALSE(Program().outputs.UseDefaultRenderer);
    ASSERT_FALSE(Media().outputDeviceNames().contains(kGone));
    add(1, 0, 0);
    add(2, 1, 0, kShort, kGone);
    add(3, 2, 0);
    makePlayer();
    play();
    EXPECT_TRUE(state.messages->shown.isEmpty()) << "no box for the missing output";
    const std::vector<Heard> all = heard();
    ASSERT_EQ(all.size(), 3u) << "every track of the chain started";
    ASSERT_GE(all[0].onset, 0) << "track 1 heard";
    EXPECT_LT(all[1].onset, 0) << "track 2 has nowhere to sound";
    ASSERT_GE(all[2].onset, 0) << "track 3 heard";
    EXPECT_NEAR(all[0].length, kShort, lengthSlack());
    EXPECT_NEAR(all[2].length, kShort, lengthSlack());
    // Track 2 kept its place in the chain: track 3 follows its silent range.
    const double chainSlack = GetParam() == SoundServerKind::PipeWire ? kPipeWireChainSlack : kChainSlack;
    expectStep(all[0], all[2], 2 * (kShort - kLead), chainSlack);
}

// A track given no output at all still cannot be played, and says so.
TEST_P(SoundServerGoneOutput, ATrackWithABlankOutputNameEndsTheRunWithText3162) {
    add(1, 0, 0);
    add(2, 1, 0, kShort, QStringLiteral("  "));
    makePlayer();
    play();
    ASSERT_EQ(state.messages->shown.size(), 1);
    EXPECT_EQ(state.messages->shown[0].textNumber, 3162);
    EXPECT_TRUE(view.starts.empty()) << "nothing plays";
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerGoneOutput,
                         ::testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire),
                         [](const auto& param) {
                             return param.param == SoundServerKind::PipeWire ? "PipeWire" : "PulseAudio";
                         });

} // namespace
