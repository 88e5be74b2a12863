/*
 * Tests that split requests become tracks. PlanSplit builds a SplitPlan from a SplitRequest and a
 * context taken from the test host. ApplySplitPlan then adds the plan's tracks to the host,
 * numbers them from the session's NextTrackNo, links them to a predecessor and places their boxes.
 * The fixture opens a copy of a constant-bit-rate source and fills the request with its path,
 * duration, length, output name and a fixed run start, which time-stamp file naming reads. Time
 * conversion, piece counting, number checks and tree placement are free functions, tested on their
 * own without the fixture.
 */
#include "SplitTestSupport.h"
#include "support/ProgramState.h"

#include "core/export/SplitApply.h"
#include "core/export/SplitPlan.h"
#include "core/export/SplitTime.h"

#include <QPoint>

using namespace kelbrin;

namespace {

class SplitPlanTest : public test::SplitTest {
protected:
    // The ASSERT_TRUE stops a test whose source copy failed before any member is read through a
    // null file. D is the source's duration, the end every last piece is expected to reach.
    void SetUp() override {
        SplitTest::SetUp();
        file = openCopy("cbr_noinfo.mp3", "song.mp3");
        ASSERT_TRUE(file);
        D = SourceDuration(*file);
        request.sourcePath = file->strFileName;
        request.duration = D;
        request.sourceLength = file->sngCzasTrwania;
        request.outputName = "out.mp3";
        request.runStart = QDateTime(QDate(2026, 12, 8), QTime(2, 43, 37));
    }
    // Plans without applying, for tests that look only at the planned tracks.
    SplitPlan plan() { return PlanSplit(request, SplitContextFrom(*host)); }
    // Plans and applies, as the dialog's OK does.
    SplitPlan run() {
        SplitPlan p = plan();
        ApplySplitPlan(p, *host, true);
        return p;
    }
    // Adds a track with the given number at 2000,2000 so placement tests have a box to follow. Its
    // default source is not the test file.
    std::shared_ptr<cPozycjaMP3> existing(std::int32_t number, const QString& source = "/other.mp3") {
        auto t = std::make_shared<cPozycjaMP3>();
        t->lngNrPozycji = number;
        t->strFileNameSource = source;
        t->lngLeft = 2000;
        t->lngTop = 2000;
        host->tracks->Add(t);
        return t;
    }

    std::shared_ptr<cPozycjaPlikow> file;
    double D = 0;
    SplitRequest request;
};

} // namespace

// Times round to the nearest millisecond and carry upward: 59.9996 s rounds to 60.000 s and so
// reads 1:00.000, and 7261.0004 s reads 121:01.000. A negative time clamps to zero.
TEST(SplitTime, SecondsBecomeMinutesSecondsAndMilliseconds) {
    EXPECT_EQ(SecondsToTrackTime(125.6), (TrackTime{2, 5, 600}));
    EXPECT_EQ(SecondsToTrackTime(59.9996), (TrackTime{1, 0, 0}));
    EXPECT_EQ(SecondsToTrackTime(7261.0004), (TrackTime{121, 1, 0}));
    EXPECT_EQ(SecondsToTrackTime(-3), (TrackTime{0, 0, 0}));
    EXPECT_DOUBLE_EQ(TrackTimeSeconds({2, 5, 600}), 125.6);
}

// The request keeps its default mode here. With NextTrackNo at 7 the track takes 7 and the counter
// moves to 8. The label comes from the source's name, and the title from the output name, each
// without its extension.
TEST_F(SplitPlanTest, ManualMakesOneNumberedNamedPlacedTrack) {
    settings->values["TAG_Def"] = "made here";
    Program().session.NextTrackNo = 7;
    const SplitPlan p = run();
    ASSERT_EQ(p.tracks.size(), 1);
    const cPozycjaMP3& t = *p.tracks[0];
    EXPECT_EQ(t.lngNrPozycji, 7);
    EXPECT_EQ(Program().session.NextTrackNo, 8);
    EXPECT_EQ(StartTime(t), (TrackTime{0, 0, 0}));
    EXPECT_EQ(EndTime(t), SecondsToTrackTime(D));
    EXPECT_TRUE(t.blnJednostka);
    EXPECT_EQ(t.strFileNameSource, file->strFileName);
    EXPECT_EQ(t.strLabel, "song");
    EXPECT_EQ(t.strFileName, "out.mp3");
    EXPECT_EQ(t.strTitle, "out");
    EXPECT_EQ(t.strComment, "made here");
    EXPECT_FLOAT_EQ(float(t.dblDuration), file->sngCzasTrwania);
    EXPECT_FALSE(t.blnAwlaysTop);
    EXPECT_TRUE(t.blnZmodyfikowana);
    // Follows the start box; placed 500 right and 800 below it, centre held.
    EXPECT_EQ(t.lngTrack, 0);
    EXPECT_EQ(t.lngLeft, 800 + 225);
    EXPECT_EQ(t.lngTop, 1100 + 225);
    EXPECT_EQ(host->tracks->Count(), 1);
    EXPECT_EQ(host->viewsAdded, QList<std::int32_t>{7});
    EXPECT_EQ(host->selected, 7);
    EXPECT_EQ(host->copyEnabled, 0); // only the project's first track (number 1) enables them
}

// Fault mended: the title taken from the output name was cut after 30 UTF-16
// units, so a character outside the basic plane there (an emoji) was cut in
// half and the track's title, tag and CUE entry ended in a broken character.
TEST_F(SplitPlanTest, ATitleFromTheOutputNameIsNeverCutInsideACharacter) {
    const QString note = QString::fromUtf8("\xF0\x9F\x8E\xB5"); // one character, two units
    // 29 units and a two-unit character make 31, more than the 30 allowed, so the character is
    // dropped whole and the title is 29 letters.
    request.outputName = QString(29, QLatin1Char('a')) + note + "b.mp3";
    const SplitPlan cut = plan();
    ASSERT_EQ(cut.tracks.size(), 1);
    EXPECT_EQ(cut.tracks[0]->strTitle, QString(29, QLatin1Char('a')));

    // 28 units and two make exactly 30, so the character is kept.
    request.outputName = QString(28, QLatin1Char('a')) + note + "b.mp3";
    const SplitPlan whole = plan();
    ASSERT_EQ(whole.tracks.size(), 1);
    EXPECT_EQ(whole.tracks[0]->strTitle, QString(28, QLatin1Char('a')) + note);
}

// Pieces end every 3 s and each one after the first starts 0.5 s before the previous end: 0 to 3,
// 2.5 to 6, 5.5 to 9, then 8.5 to the source's end. Four pieces means D lies above 9 s and at most
// 12 s.
TEST_F(SplitPlanTest, EveryNMinutesOverlapsAndLinksThePieces) {
    auto before = existing(1, file->strFileName);
    host->selected = 1;
    request.mode = SplitMode::EveryMinutes;
    request.minutes = 0.05; // 3 s
    request.overlap = 0.5;
    Program().session.NextTrackNo = 2;
    const SplitPlan p = run();
    ASSERT_EQ(p.tracks.size(), 4);
    const QList<std::pair<TrackTime, TrackTime>> expected = {
        {{0, 0, 0}, {0, 3, 0}}, {{0, 2, 500}, {0, 6, 0}}, {{0, 5, 500}, {0, 9, 0}},
        {{0, 8, 500}, SecondsToTrackTime(D)}};
    for (int i = 0; i < 4; ++i) {
        const cPozycjaMP3& t = *p.tracks[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(StartTime(t), expected[i].first);
        EXPECT_EQ(EndTime(t), expected[i].second);
        EXPECT_EQ(t.lngNrPozycji, 2 + i);
        // The first piece follows the selected track 1, and each later piece follows the piece
        // made just before it (numbered 1 + i).
        EXPECT_EQ(t.lngTrack, i == 0 ? 1 : 1 + i);
        // Each piece is a file of its own when the pieces are exported one by one.
        EXPECT_EQ(t.strFileName, i == 0 ? QString("out.mp3") : QString("out-%1.mp3").arg(i + 1));
        EXPECT_TRUE(t.blnAwlaysTop);
        // Each box stands beside the one made before it.
        EXPECT_EQ(t.lngLeft, 2000 + 500 * (i + 1));
        EXPECT_EQ(t.lngTop, 2000 + 800 * (i + 1));
    }
    // One track of this source existed: the pieces are numbered on from it.
    EXPECT_EQ(p.tracks[0]->strLabel, "song(2)");
    EXPECT_EQ(p.tracks[3]->strLabel, "song(5)");
    // The existing track takes the first piece as its successor, and every piece after that is the
    // successor of the one before it.
    EXPECT_EQ(before->colNastepnik, QList<std::int32_t>{2});
    EXPECT_EQ(host->tracks->Item(2)->colNastepnik, QList<std::int32_t>{3});
    EXPECT_EQ(Program().session.NextTrackNo, 6);
}

// The count is the duration divided by the piece length, rounded up, and never less than one:
// 600/300 gives 2, 600.001/300 gives 3. A zero duration or a zero piece length still gives one
// piece.
TEST(SplitPieces, TheLastPieceEndsAtTheSourceAndIsNeverEmpty) {
    EXPECT_EQ(EveryMinutesPieceCount(600, 300), 2);
    EXPECT_EQ(EveryMinutesPieceCount(600.001, 300), 3);
    EXPECT_EQ(EveryMinutesPieceCount(100, 300), 1);
    EXPECT_EQ(EveryMinutesPieceCount(0, 300), 1);
    EXPECT_EQ(EveryMinutesPieceCount(100, 0), 1);
}

// The arguments are minutes, overlap seconds and duration. Pieces of 0.6 s are refused, and so is
// an overlap below zero or of a whole 60 s minute, while 59.5 s passes. 0.02 min is 1.2 s, which
// over 3600 s gives 3000 pieces, too many; 1 s pieces over 999 s give 999 and pass.
TEST_F(SplitPlanTest, EveryNMinutesNumbersAreBounded) {
    EXPECT_EQ(CheckEveryMinutesNumbers(0, 0, D), SplitNumberFault::Minutes);
    EXPECT_EQ(CheckEveryMinutesNumbers(-5, 0, D), SplitNumberFault::Minutes);
    EXPECT_EQ(CheckEveryMinutesNumbers(0.01, 0, D), SplitNumberFault::Minutes); // 0.6 s
    EXPECT_EQ(CheckEveryMinutesNumbers(1, -1, D), SplitNumberFault::Overlap);
    EXPECT_EQ(CheckEveryMinutesNumbers(1, 60, D), SplitNumberFault::Overlap);
    EXPECT_EQ(CheckEveryMinutesNumbers(0.02, 0, 3600), SplitNumberFault::Minutes); // 3000 pieces
    // Each refusal shows one message: 3681 for the three minute faults, 3689 for the two overlap
    // faults, and 3683 for too many pieces, with the count put in for its placeholder.
    EXPECT_EQ(shownNumbers(), (QList<int>{3681, 3681, 3681, 3689, 3689, 3683}));
    EXPECT_EQ(messages->shown.last().text, GetText(3683, "|1", "3000"));
    EXPECT_EQ(CheckEveryMinutesNumbers(1, 59.5, D), SplitNumberFault::None);
    EXPECT_EQ(CheckEveryMinutesNumbers(1.0 / 60, 0, 999), SplitNumberFault::None);
}

TEST_F(SplitPlanTest, SegmentListPiecesAreNamedOneFileEach) {
    request.mode = SplitMode::SegmentList;
    // Each segment is a start and an end in seconds.
    request.segments = {{1, 2.5}, {4, 7}};
    const SplitPlan p = run();
    ASSERT_EQ(p.tracks.size(), 2);
    EXPECT_EQ(StartTime(*p.tracks[0]), (TrackTime{0, 1, 0}));
    EXPECT_EQ(EndTime(*p.tracks[0]), (TrackTime{0, 2, 500}));
    EXPECT_EQ(StartTime(*p.tracks[1]), (TrackTime{0, 4, 0}));
    EXPECT_EQ(p.tracks[0]->strFileName, "out.mp3");
    EXPECT_EQ(p.tracks[1]->strFileName, "out-2.mp3");
    EXPECT_FALSE(p.tracks[1]->blnAwlaysTop);
    // The second segment is not kept on top and follows the first segment's track.
    EXPECT_EQ(p.tracks[1]->lngTrack, p.tracks[0]->lngNrPozycji);
}

TEST_F(SplitPlanTest, CuePiecesAreMadeLastFirstButComeInTheSheetsOrder) {
    existing(1);
    settings->values["FileNaming"] = "2";
    request.mode = SplitMode::CueSheet;
    // INDEX times are minutes, seconds and CUE frames of 1/75 s. So 00:05:38 is 5 s plus 38/75 s =
    // 5.507 s, which is where the blank entry ends and the outro starts.
    request.cueEntries = ParseCueSheet("TRACK 01\nTITLE Intro\nPERFORMER P\nINDEX 01 00:00:00\n"
                                       "TRACK 02\nTITLE \" \"\nINDEX 01 00:03:00\n"
                                       "TRACK 03\nTITLE Outro\nINDEX 01 00:05:38\n"
                                       "TRACK 04\nTITLE Beyond\nINDEX 01 00:50:00\n")
                             .entries;
    Program().session.NextTrackNo = 2;
    const SplitPlan p = run();
    // Entries are reported by their track number.
    EXPECT_EQ(p.skippedCue, QStringList{"04"}); // starts after the source has ended
    ASSERT_EQ(p.tracks.size(), 3);
    const cPozycjaMP3& intro = *p.tracks[0];
    EXPECT_EQ(intro.lngNrPozycji, 2);
    EXPECT_EQ(intro.strFileName, "2.mp3");
    EXPECT_EQ(EndTime(intro), (TrackTime{0, 3, 0}));
    const cPozycjaMP3& blank = *p.tracks[1];
    EXPECT_EQ(blank.lngNrPozycji, 3);
    EXPECT_EQ(blank.lngTrack, 2);
    EXPECT_EQ(EndTime(blank), (TrackTime{0, 5, 507}));
    // Made second, after the last entry: a blank title is named after the source, numbered.
    EXPECT_EQ(blank.strLabel, "song(2)");
    EXPECT_EQ(blank.strFileName, "3.mp3");
    const cPozycjaMP3& outro = *p.tracks[2];
    EXPECT_EQ(outro.lngNrPozycji, 4);
    EXPECT_EQ(outro.lngTrack, 3);
    EXPECT_EQ(StartTime(outro), (TrackTime{0, 5, 507}));
    EXPECT_EQ(EndTime(outro), SecondsToTrackTime(D));
    EXPECT_EQ(outro.strLabel, "Outro");
    EXPECT_EQ(outro.strTitle, "Outro");
    // Only the first entry names a performer, yet the outro carries it too.
    EXPECT_EQ(outro.strAutor, "P");
    EXPECT_EQ(outro.strFileName, "4.mp3"); // third entry after the one existing track
    EXPECT_TRUE(outro.blnAwlaysTop);

    // FileNaming 0 stamps names from the run start, one second further per piece: a 02:43:37 start
    // gives :38, :39 and :40. The host's tracks are replaced so no existing track counts. The
    // blank-titled entry takes the stamp as its title as well.
    settings->values["FileNaming"] = "0";
    host->tracks = std::make_shared<cPozycjeMP3>();
    const SplitPlan stamped = plan();
    EXPECT_EQ(stamped.tracks[0]->strFileName, "20261208__02_43_38.mp3");
    EXPECT_EQ(stamped.tracks[1]->strTitle, "20261208__02_43_39");
    EXPECT_EQ(stamped.tracks[2]->strFileName, "20261208__02_43_40.mp3");
}

TEST_F(SplitPlanTest, RunAtOnceKeepsWhatTheCallerSet) {
    settings->values["TAG_Def"] = "default comment";
    auto cue = std::make_shared<cPozycjaMP3>();
    cue->strFileNameSource = file->strFileName;
    SetStartTime(*cue, {0, 2, 0});
    SetEndTime(*cue, {0, 4, 500});
    cue->strTitle = "Imported";
    cue->strAutor = "Someone";
    cue->strComment = "kept";
    // With keepCallerFields the plan returns the given object itself. Its range and tags stay, and
    // only the empty label is filled from the title.
    request.given = cue;
    request.keepCallerFields = true;
    SplitPlan p = run();
    ASSERT_EQ(p.tracks.size(), 1);
    EXPECT_EQ(p.tracks[0], cue);
    EXPECT_EQ(StartTime(*cue), (TrackTime{0, 2, 0}));
    EXPECT_EQ(EndTime(*cue), (TrackTime{0, 4, 500}));
    EXPECT_EQ(cue->strTitle, "Imported");
    EXPECT_EQ(cue->strAutor, "Someone");
    EXPECT_EQ(cue->strComment, "kept");
    EXPECT_EQ(cue->strLabel, "Imported");

    // A recording comes without a range: it gets the whole source, keeps its label.
    auto recording = std::make_shared<cPozycjaMP3>();
    recording->strLabel = "take";
    recording->lngTrack = 3; // the file type travels here
    request.given = recording;
    p = run();
    EXPECT_EQ(EndTime(*recording), SecondsToTrackTime(D));
    EXPECT_EQ(recording->strLabel, "take");
    EXPECT_EQ(recording->strComment, "default comment");
    // The earlier run's track became the predecessor, replacing the value the caller put there.
    EXPECT_EQ(recording->lngTrack, 1); // follows the track made before it

    // Paste as new: the track is complete and only numbered, named, linked and placed.
    auto pasted = std::make_shared<cPozycjaMP3>();
    pasted->blnJednostka = false;
    pasted->lngRamkaOd = 10;
    pasted->lngRamkaDo = 90;
    pasted->strTitle = "Clip";
    pasted->strFileNameSource = "/elsewhere.mp3";
    request.given = pasted;
    // With givenIsComplete the units, frames, source and title stay. Only the file name, number,
    // links and place are set, here number 3 as the third track added.
    request.givenIsComplete = true;
    p = run();
    EXPECT_EQ(pasted->lngRamkaDo, 90);
    EXPECT_FALSE(pasted->blnJednostka);
    EXPECT_EQ(pasted->strFileNameSource, "/elsewhere.mp3");
    EXPECT_EQ(pasted->strTitle, "Clip");
    EXPECT_EQ(pasted->strFileName, "out.mp3");
    EXPECT_EQ(pasted->lngNrPozycji, 3);
    EXPECT_EQ(host->tracks->Count(), 3);
}

TEST_F(SplitPlanTest, LinksGoToTracksThatExist) {
    auto listed = existing(4);
    existing(5);
    // A selected number with no track behind it gives no predecessor, so lngTrack is 0.
    host->selected = 9; // deleted meanwhile
    Program().session.NextTrackNo = 10;
    EXPECT_EQ(plan().tracks[0]->lngTrack, 0);
    // Once lastListRow is set, the new track follows track 4, and track 4 lists it as its
    // successor.
    host->lastListRow = 4; // the advanced view's last row leads
    run();
    EXPECT_EQ(host->tracks->Item(3)->lngTrack, 4);
    EXPECT_EQ(listed->colNastepnik, QList<std::int32_t>{3});
    EXPECT_EQ(host->positions, QList<std::int32_t>{3});
}

TEST_F(SplitPlanTest, BoxesStayInsideTheWorkArea) {
    existing(1)->lngLeft = 11800; // near the right and bottom edges
    host->tracks->Item(1)->lngTop = 7800;
    host->selected = 1;
    host->start = {0, 0, 450, 450};
    // 500 right and 800 down would pass the edges, so the box goes 500 left and 800 up instead.
    // The 225 taken off and added back cancel.
    const auto t = plan().tracks[0];
    EXPECT_EQ(t->lngLeft, 11800 - 225 - 500 + 225);
    EXPECT_EQ(t->lngTop, 7800 - 225 - 800 + 225);
    host->selected = 0;
    // When the surface is smaller than a box, the box's centre is pinned at half its size,
    // 225,225.
    host->workWidth = 200; // a surface smaller than a box
    host->workHeight = 200;
    const auto cornered = plan().tracks[0];
    EXPECT_EQ(cornered->lngLeft, 225);
    EXPECT_EQ(cornered->lngTop, 225);
}

// Fault mended: every track made while the start box stayed selected (split,
// paste as new, a recording handed over) stood on one place, the newest
// hiding the others.
TEST_F(SplitPlanTest, TracksMadeBesideOneBoxEachGetAPlaceOfTheirOwn) {
    // Each track is placed 500 right and 800 down from the last track made, even though the start
    // box is selected again, so the three steps are 800,1100, then 1300,1900, then 1800,2700.
    const auto split = run().tracks[0];
    host->selected = 0;
    const auto again = run().tracks[0];
    host->selected = 0;
    request.given = std::make_shared<cPozycjaMP3>();
    request.givenIsComplete = true;
    const auto pasted = run().tracks[0];
    EXPECT_EQ(QPoint(split->lngLeft, split->lngTop), QPoint(800 + 225, 1100 + 225));
    EXPECT_EQ(QPoint(again->lngLeft, again->lngTop), QPoint(1300 + 225, 1900 + 225));
    EXPECT_EQ(QPoint(pasted->lngLeft, pasted->lngTop), QPoint(1800 + 225, 2700 + 225));
}

TEST_F(SplitPlanTest, EditRepointsATrackUnlessItIsGone) {
    auto track = existing(3);
    file->sngCzasTrwania = 42;
    // Repointing moves track 3 onto this file with its output name and the file's 42 s length, and
    // refreshes its list row. No new number is taken, so NextTrackNo stays 1.
    ASSERT_TRUE(ApplySplitEdit(*host, 3, "new.mp3", *file, true));
    EXPECT_EQ(track->strFileNameSource, file->strFileName);
    EXPECT_EQ(track->strFileName, "new.mp3");
    EXPECT_DOUBLE_EQ(track->dblDuration, 42);
    EXPECT_TRUE(file->blnVBR);
    EXPECT_EQ(host->rowsRefreshed, QList<std::int32_t>{3});
    EXPECT_EQ(Program().session.NextTrackNo, 1);

    // With no track 8 the edit returns false and shows message 3685.
    EXPECT_FALSE(ApplySplitEdit(*host, 8, "x.mp3", *file, false));
    EXPECT_EQ(shownNumbers(), QList<int>{3685});
}

// No selection gives None, and -1 gives Root whatever the second number is. 0 with 0 gives Start.
// A selection equal to the second number gives Selected, and one that differs gives None.
TEST(SplitTree, ANewTracksNodeGoesUnderTheRootTheStartOrItsPredecessor) {
    EXPECT_EQ(TreeParentForNewTrack(std::nullopt, 0), SplitTreeParent::None);
    EXPECT_EQ(TreeParentForNewTrack(-1, 4), SplitTreeParent::Root);
    EXPECT_EQ(TreeParentForNewTrack(0, 0), SplitTreeParent::Start);
    EXPECT_EQ(TreeParentForNewTrack(4, 4), SplitTreeParent::Selected);
    EXPECT_EQ(TreeParentForNewTrack(4, 5), SplitTreeParent::None);
}
