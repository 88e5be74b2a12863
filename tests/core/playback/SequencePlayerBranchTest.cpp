// A track with several successors (a branch), each with its own overtake,
// and Previous pressed while a gap runs; the player on virtual time.
#include "PlayerTestSupport.h"

using namespace kelbrin;
using namespace kelbrin::test;
using Op = FakePlaybackGraph::Op;

namespace {

constexpr qint64 kSlackMs = 2 * SequencePlayer::kPassMs;
constexpr double kRangeBegin = 0.5; // every successor's range starts here

struct Branch {
    const char* name;
    QList<float> overtakes; // of the successors, in the order they are numbered
};
void PrintTo(const Branch& b, std::ostream* os) { *os << b.name; }

class BranchTest : public PlayerTest, public ::testing::WithParamInterface<Branch> {
protected:
    // The Run calls of a track's graph: when, and from which position.
    QList<FakePlaybackGraph::Event> runsOf(const std::shared_ptr<cPozycjaMP3>& t) const {
        QList<FakePlaybackGraph::Event> all;
        for (const auto& g : kept)
            if (g->file == t->strFileNameSource)
                all << g->eventsOf(Op::Run);
        return all;
    }
    // A successor of `pred` whose range is 0.5 s to 1.5 s of its file.
    std::shared_ptr<cPozycjaMP3> successor(std::int32_t number, std::int32_t pred, float overtake) {
        auto t = add(number, pred, 1.5, overtake);
        t->lngPoczatek_SS = 500;
        return t;
    }
};

// Each successor starts at its own moment, the predecessor's end plus its
// overtake, once, and from the begin of its range: none loses its opening
// to the moment a sibling started, nor waits for a sibling's gap.
TEST_P(BranchTest, EverySuccessorStartsAtItsOwnMomentFromItsBegin) {
    auto a = add(1, 0, 5.0);
    QList<std::shared_ptr<cPozycjaMP3>> next;
    for (const float o : GetParam().overtakes)
        next << successor(2 + next.size(), 1, o);
    link();
    playToTheEnd();
    ASSERT_EQ(runsOf(a).size(), 1);
    const qint64 end = runsOf(a)[0].ms + 5000;
    for (const auto& t : next) {
        SCOPED_TRACE(t->strLabel.toStdString());
        const auto runs = runsOf(t);
        ASSERT_EQ(runs.size(), 1);
        EXPECT_NEAR(runs[0].ms - end, std::lround(t->sngOvertake * 1000), kSlackMs);
        EXPECT_NEAR(runs[0].value, kRangeBegin, 0.002);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Overtakes, BranchTest,
    ::testing::Values(Branch{"OverlapAndGap", {-2.0f, 3.0f}}, Branch{"TwoGaps", {1.0f, 3.0f}},
                      Branch{"OverlapAndStraightOn", {-1.5f, 0.0f}},
                      Branch{"TwoOverlaps", {-1.5f, -0.5f}},
                      Branch{"GapNumberedBeforeOverlapAndStraightOn", {2.0f, 0.0f, -1.0f}}),
    [](const ::testing::TestParamInfo<Branch>& p) { return std::string(p.param.name); });

// A pause in the first gap holds that gap; the second gap still comes its
// own difference after the first successor.
TEST_F(BranchTest, APauseInTheFirstGapDelaysTheSecondGapAsMuch) {
    add(1, 0, 1.0);
    auto b = successor(2, 1, 1.0f);
    auto c = successor(3, 1, 2.5f);
    link();
    player->cmdPlay_Click();
    clock.advance(100 + 1500); // half the first gap
    player->cmdPause_Click();
    clock.advance(4000);
    player->cmdPause_Click();
    for (int i = 0; i < 500 && player->isRunning(); ++i) {
        clock.advance(10);
        recordStarts();
    }
    ASSERT_EQ(runsOf(b).size(), 1);
    ASSERT_EQ(runsOf(c).size(), 1);
    EXPECT_NEAR(runsOf(c)[0].ms - runsOf(b)[0].ms, 1500, kSlackMs);
}

// Previous while a gap runs plays again the track before the gap, once and
// at once; the track after the gap waits for its moment after that.
TEST_F(BranchTest, PreviousDuringAGapPlaysTheTrackBeforeItAgainOnce) {
    auto x = add(1, 0, 1.0);
    auto a = add(2, 1, 1.0);
    auto b = successor(3, 2, 2.0f);
    link();
    selected = 1;
    player->cmdPlay_Click();
    while (!(a->blnPlayed && player->Timer.Enabled(2)) && clock.milliseconds() < 10000) {
        clock.advance(1);
        recordStarts();
    }
    ASSERT_TRUE(player->Timer.Enabled(2)) << "the gap runs";
    clock.advance(400);
    player->cmdPrev_Click();
    const qint64 prev = clock.milliseconds();
    for (int i = 0; i < 1000 && player->isRunning(); ++i) {
        clock.advance(10);
        recordStarts();
    }
    EXPECT_EQ(runsOf(x).size(), 1);
    const auto ofA = runsOf(a);
    ASSERT_EQ(ofA.size(), 2);
    EXPECT_LE(ofA[1].ms - prev, SequencePlayer::kPassMs);
    EXPECT_NEAR(ofA[1].value, 0.0, 0.002 + SequencePlayer::kPassMs / 1000.0);
    const auto ofB = runsOf(b);
    ASSERT_EQ(ofB.size(), 1);
    EXPECT_NEAR(ofB[0].ms - ofA[1].ms, 1000 + 2000, kSlackMs);
    EXPECT_NEAR(ofB[0].value, kRangeBegin, 0.002);
}

} // namespace
