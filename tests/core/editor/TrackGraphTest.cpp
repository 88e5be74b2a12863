/*
 * Checks the editor's track graph helpers against small, hand-built track lists: list positions,
 * box colours, the link and loop lines between box centres, hit tests, successor lists and hover
 * texts. Tracks are made with the fixture's add and reached with at. Going by the tests' own
 * comments, add's fourth argument is the track that each one follows, and 0 means the start box.
 */
#include "EditorTestSupport.h"

#include "core/editor/TrackGraph.h"

using namespace kelbrin;
using namespace kelbrin::test;

namespace {
class TrackGraph : public EditorTest {};
// Centre of the start box: a track that follows 0 draws its line to this point, and a hit here
// reports box 0.
const QPoint kStart(525, 525);
} // namespace

// Positions are one-based in the order the tracks were added, which leaves 0 free to mean none,
// both for number 0 and for 5, which no track has.
TEST_F(TrackGraph, ItemTrackaMapsNumbersToPositionsAndZeroForNone) {
    add(4, 1000, 1000, 0);
    add(7, 2000, 1000, 4);
    EXPECT_EQ(ItemTracka(tracks, 4), 1);
    EXPECT_EQ(ItemTracka(tracks, 7), 2);
    EXPECT_EQ(ItemTracka(tracks, 0), 0);
    EXPECT_EQ(ItemTracka(tracks, 5), 0);
}

// Lock outranks played, and played outranks loop: green by default, magenta with a loop count,
// blue when played, red when locked whether played or not.
TEST_F(TrackGraph, BoxColoursFollowLockPlayAndLoop) {
    auto t = add(1, 0, 0, 0);
    EXPECT_EQ(BoxColour(*t), 0x00FF00u);
    t->lngLoopCountBackup = 1;
    EXPECT_EQ(BoxColour(*t), 0xFF00FFu);
    t->blnPlayed = true;
    EXPECT_EQ(BoxColour(*t), 0x0000FFu);
    t->blnZablokowany = true;
    EXPECT_EQ(BoxColour(*t), 0xFF0000u);
    t->blnPlayed = false;
    EXPECT_EQ(BoxColour(*t), 0xFF0000u);
}

// Lines come in track order, and a loop line comes after its track's link line with its flag set.
// Track 3 follows itself and loops to itself, and neither gives a line.
TEST_F(TrackGraph, LinesRunBetweenCentresAndADetachedTrackHasNone) {
    add(1, 1000, 1000, 0);   // follows the start box
    add(2, 2000, 1000, 1);   // successor of 1
    add(3, 3000, 3000, 3);   // detached
    auto t4 = add(4, 4000, 1000, 2);
    t4->lngLoopTrack = 1;     // loop back to 1
    at(3)->lngLoopTrack = 3;  // a loop to itself: zero length
    const auto lines = CollectLinkLines(tracks, kStart);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], (LinkLine{1, 0, false, QPoint(1000, 1000), kStart}));
    EXPECT_EQ(lines[1], (LinkLine{2, 1, false, QPoint(2000, 1000), QPoint(1000, 1000)}));
    EXPECT_EQ(lines[2], (LinkLine{4, 2, false, QPoint(4000, 1000), QPoint(2000, 1000)}));
    EXPECT_EQ(lines[3], (LinkLine{4, 1, true, QPoint(4000, 1000), QPoint(1000, 1000)}));
}

// Fault mended: a slope-and-offset test could not hit a vertical line.
TEST_F(TrackGraph, LineHitUsesTheDistanceToTheSegmentVerticalLinesIncluded) {
    // Track 1 follows itself, so the only line is track 2's.
    add(1, 1000, 1000, 1);
    add(2, 1000, 4000, 1); // vertical line from (1000,4000) to (1000,1000)
    const auto lines = CollectLinkLines(tracks, kStart);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(HitLinkLine(lines, QPoint(1000, 2500), 150));
    EXPECT_TRUE(HitLinkLine(lines, QPoint(1140, 2500), 150));
    EXPECT_FALSE(HitLinkLine(lines, QPoint(1160, 2500), 150));
    // Beyond the ends of the segment nothing is hit.
    EXPECT_FALSE(HitLinkLine(lines, QPoint(1000, 4300), 150));
    // A diagonal line: measured perpendicular to it.
    at(2)->lngLeft = 4000;
    // With track 2 at (4000,4000), the line lies on y = x. (2600,2400) is 200/√2 ≈ 141 from it and
    // hits; (2800,2200) is 600/√2 ≈ 424 away and misses.
    const auto diagonal = CollectLinkLines(tracks, kStart);
    EXPECT_TRUE(HitLinkLine(diagonal, QPoint(2600, 2400), 150));
    EXPECT_FALSE(HitLinkLine(diagonal, QPoint(2800, 2200), 150));
    EXPECT_DOUBLE_EQ(DistanceToSegment(QPointF(0, 5), QPointF(0, 0), QPointF(0, 10)), 0.0);
    // Past the end (0,10), the distance is to that end point, √(3² + 4²) = 5, not the 3 to the
    // infinite line.
    EXPECT_DOUBLE_EQ(DistanceToSegment(QPointF(3, 14), QPointF(0, 0), QPointF(0, 10)), 5.0);
}

TEST_F(TrackGraph, BoxHitWithinOneHundredOfTheCentreTopmostFirst) {
    add(5, 2000, 2000, 5);
    add(3, 2050, 2000, 3);
    // 2030 is within 100 of both centres (30 and 20 away), and track 3, added later, is the one
    // chosen.
    EXPECT_EQ(HitBox(tracks, kStart, QPoint(2030, 2000)), 3); // overlap: the one drawn last wins
    EXPECT_EQ(HitBox(tracks, kStart, QPoint(2140, 2000)), 3);
    // The radius is strict: 1901 is 99 from track 5's centre and hits, while 1900 is exactly 100
    // and misses.
    EXPECT_EQ(HitBox(tracks, kStart, QPoint(1901, 2000)), 5);
    EXPECT_EQ(HitBox(tracks, kStart, QPoint(1900, 2000)), -1); // 100 away: no hit
    EXPECT_EQ(HitBox(tracks, kStart, QPoint(2000, 2180)), -1); // inside the drawn box, too far
    EXPECT_EQ(HitBox(tracks, kStart, kStart), 0);
}

// Tracks 2 and 3 both follow track 1, and the expected order is {3, 2}. Track 4 follows only
// itself and gets no successors.
TEST_F(TrackGraph, SuccessorsRebuiltFromLinks) {
    add(1, 0, 0, 0);
    add(2, 0, 0, 1);
    add(3, 0, 0, 1);
    add(4, 0, 0, 4);
    at(2)->sngOvertake = 0.5f;
    RebuildAllSuccessors(tracks);
    EXPECT_EQ(at(1)->colNastepnik, (L{3, 2}));
    EXPECT_TRUE(at(4)->colNastepnik.isEmpty());
    // Appending after a rebuild adds no duplicates.
    AppendSuccessorsFromLinks(tracks);
    EXPECT_EQ(at(1)->colNastepnik, (L{3, 2}));
}

// Fault mended: the hover text's fixed words come from the catalogue.
TEST_F(TrackGraph, HoverTextsComeFromTheCatalogueInBothLanguages) {
    add(1, 0, 0, 0);
    add(2, 0, 0, 1);
    auto t = at(1);
    t->lngLoopTrack = 2;
    t->lngLoopCountBackup = 3;
    t->strFileName = "song.mp3";
    RebuildAllSuccessors(tracks);
    const QString english = TrackHoverText(tracks, *t);
    EXPECT_TRUE(english.startsWith("Node no.: 1, has 1 successors (2)")) << english.toStdString();
    EXPECT_TRUE(english.contains("song.mp3"));
    EXPECT_FALSE(english.contains(QString::fromUtf8("Węzeł")));
    // Switching the catalogue changes the words on the next call for the same track.
    Catalog().setLanguage("POLSKI");
    const QString polish = TrackHoverText(tracks, *t);
    EXPECT_TRUE(polish.startsWith(QString::fromUtf8("Węzeł nr: 1, posiada 1 następników (2)")))
        << polish.toStdString();
    EXPECT_EQ(StartBoxHoverText(), GetText(3094));
    const auto lines = CollectLinkLines(tracks, kStart);
    // lines[1] is track 2's link line.
    EXPECT_TRUE(LinkHoverText(tracks, lines[1]).startsWith("T2, "));
}
