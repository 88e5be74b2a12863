/*
 * Tests drive PreviewPlayer against a media platform whose graphs advance only when the
 * VirtualClock is moved, so every expected position follows from the clock->advance calls before
 * it. SetUp installs a memory settings store, the text catalog, the clock, the media platform and
 * a scripted message service as program-wide services. It then builds a 600 s track whose range
 * runs from 10.5 to 20.25 s and loads it into a fresh player without starting playback. Each test
 * presses player controls and timers, then reads back graph state, track fields and bar values.
 * TearDown destroys the player before it uninstalls the services it was built against.
 */
#include "core/app/ProgramObjects.h"
#include "support/ProgramState.h"
#include "core/app/TextCatalog.h"
#include "core/document/cPozycjaMP3.h"
#include "core/document/cPozycjaPlikow.h"
#include "core/document/cPozycjePlikow.h"
#include "core/playback/PreviewPlayer.h"
#include "platform/media/FakeMediaPlatform.h"
#include "platform/media/VirtualClock.h"
#include "platform/settings/MemorySettingsStore.h"
#include "support/ScriptedMessages.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace kelbrin;
using Op = FakePlaybackGraph::Op;

namespace {

// PreviewHost whose device name, main-window visibility and frame-unit answers are plain fields
// that tests overwrite mid-test.
struct Host final : PreviewHost {
    QString device = QStringLiteral("null");
    bool visible = true;
    bool frames = false;
    QString deviceName() const override { return device; }
    bool mainWindowVisible() const override { return visible; }
    bool framesUnit() const override { return frames; }
};

class PreviewPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetProgramObjects();
        // PreviewTimeText looks files up in this list, so each test starts with an empty one.
        Program().session.OpenFiles = std::make_shared<cPozycjePlikow>();
        store = new MemorySettingsStore;
        SetSettingsStore(std::unique_ptr<SettingsStore>(store));
        Catalog().load(test::SourceDir() + "/resources/Kelbrin.ini");
        Catalog().setLanguage("ENGLISH");
        // The clock must exist before the media platform, which takes a reference to it; the raw
        // pointers kept here stay valid until TearDown uninstalls the services.
        auto c = std::make_unique<VirtualClock>(1000);
        clock = c.get();
        SetProgramClock(std::move(c));
        auto p = std::make_unique<FakeMediaPlatform>(*clock);
        media = p.get();
        SetMediaPlatform(std::move(p));
        auto m = std::make_unique<test::ScriptedMessages>();
        messages = m.get();
        SetMessageService(std::move(m));
        dir = test::MakeTempDir(QStringLiteral("preview"));
        source = test::WriteFile(dir + QStringLiteral("/song.mp3"), "x");
        // The graph's duration equals the track's dblDuration, so range times reach the graph
        // unscaled (ratio 600/600).
        media->durations[source] = 600;
        track = std::make_shared<cPozycjaMP3>();
        track->strFileNameSource = source;
        track->dblDuration = 600;
        // 10.5 s is stored as 0 min, 10 s, 500 ms and 20.25 s as 0 min, 20 s, 250 ms.
        setRange(*track, 10.5, 20.25);
        player = std::make_unique<PreviewPlayer>(host, Program().session, Program().settings,
                                                 Program().outputs);
        // Load builds no graph; the first press of a play control does, which is why DeviceChange
        // finds media->built empty.
        player->Load(track);
    }
    void TearDown() override {
        // The player goes first, while the services installed in SetUp still exist.
        player.reset();
        SetMessageService(nullptr);
        SetMediaPlatform(nullptr);
        SetProgramClock(nullptr);
        SetSettingsStore(nullptr);
    }
    // Splits seconds into the minute, second and millisecond fields, rounding to the nearest
    // millisecond: 125.6 gives total 125600, so 2 min, 5 s, 600 ms.
    static void setRange(cPozycjaMP3& t, double b, double e) {
        auto split = [](double s, std::int32_t& m, std::int32_t& sec, std::int32_t& ms) {
            const auto total = static_cast<std::int64_t>(s * 1000 + 0.5);
            m = static_cast<std::int32_t>(total / 60000);
            sec = static_cast<std::int32_t>(total / 1000 % 60);
            ms = static_cast<std::int32_t>(total % 1000);
        };
        split(b, t.lngPoczatek_M, t.lngPoczatek_S, t.lngPoczatek_SS);
        split(e, t.lngKoniec_M, t.lngKoniec_S, t.lngKoniec_SS);
    }
    // Null until the player has asked the platform for a graph of the source file.
    std::shared_ptr<FakePlaybackGraph> graph() const { return media->graphFor(source); }

    Host host;
    MemorySettingsStore* store = nullptr;
    VirtualClock* clock = nullptr;
    FakeMediaPlatform* media = nullptr;
    test::ScriptedMessages* messages = nullptr;
    QString dir, source;
    std::shared_ptr<cPozycjaMP3> track;
    std::unique_ptr<PreviewPlayer> player;
};

// Mode 0 plays the range, 1 from the range end to the file end, 2 from the range begin to the file
// end, 3 the whole file; each press also stores the mode in lngSpOdtw.
TEST_F(PreviewPlayerTest, FourPlayModesSetStartAndStop) {
    struct Case { int mode; double pos, stop; };
    for (const Case c : {Case{0, 10.5, 20.25}, Case{1, 20.25, 600}, Case{2, 10.5, 600}, Case{3, 0, 600}}) {
        player->SetPlayMode(c.mode);
        auto g = graph();
        ASSERT_TRUE(g) << c.mode;
        EXPECT_EQ(track->lngSpOdtw, c.mode);
        EXPECT_DOUBLE_EQ(g->currentPosition(), c.pos) << c.mode;
        EXPECT_DOUBLE_EQ(g->stopTime(), c.stop) << c.mode;
        EXPECT_EQ(g->state(), GraphState::Running);
    }
    // One graph for all four starts: a second press reuses it and starts over.
    EXPECT_EQ(media->built.size(), 1);
    // After 2 s the graph would be at 12.5; pressing mode 0 again must seek back to 10.5 on the
    // same graph.
    clock->advance(2000);
    player->SetPlayMode(0);
    EXPECT_DOUBLE_EQ(graph()->currentPosition(), 10.5);
    EXPECT_EQ(media->built.size(), 1);
}

TEST_F(PreviewPlayerTest, RangeIsRescaledToTheGraphsTime) {
    track->dblDuration = 1200; // the graph is half as long as the track's scale
    player->SetPlayMode(0);
    // Positions scale by 600/1200: 10.5 becomes 5.25 and 20.25 becomes 10.125.
    EXPECT_DOUBLE_EQ(graph()->currentPosition(), 5.25);
    EXPECT_DOUBLE_EQ(graph()->stopTime(), 10.125);
}

TEST_F(PreviewPlayerTest, BarsSteerThePreviewAndTheTrack) {
    track->lngVolume = -3500;
    track->lngBalance = 2000;
    track->sngRate = 1.5f;
    track->lngSpOdtw = 3; // the whole file, so the seek below is inside the range
    player->Load(track);
    player->cmdPlay2_Click();
    auto g = graph();
    EXPECT_EQ(g->volume(), -3500);
    // The graph's balance is expected to be the negation of the track's: 2000 gives -2000, and
    // later -500 gives 500.
    EXPECT_EQ(g->balance(), -2000);
    EXPECT_DOUBLE_EQ(g->rate(), 1.5);
    // Volume bar is in hundredths (-20 becomes -2000), speed bar in percent (80 becomes 0.8); each
    // change writes the track and marks it modified.
    player->VScrVolume_Change(-20);
    player->HScrBalance_Change(-500);
    player->HScrSpeed_Change(80);
    EXPECT_EQ(track->lngVolume, -2000);
    EXPECT_EQ(g->volume(), -2000);
    EXPECT_EQ(track->lngBalance, -500);
    EXPECT_EQ(g->balance(), 500);
    EXPECT_FLOAT_EQ(track->sngRate, 0.8f);
    EXPECT_DOUBLE_EQ(g->rate(), 0.8);
    EXPECT_TRUE(track->blnZmodyfikowana);
    // A speed of 0 changes nothing.
    player->HScrSpeed_Change(0);
    EXPECT_FLOAT_EQ(track->sngRate, 0.8f);
    // Seek: the bar's whole length is the graph's duration.
    player->HScrSeek_Scroll(PreviewPlayer::kSeekMax / 2);
    // Half the bar maps to half of 600 s; the tolerance allows for the halved bar value being
    // rounded.
    EXPECT_NEAR(g->currentPosition(), 300, 0.01);
    EXPECT_FALSE(player->blnPanelBusy);
    // Pause and resume; stop keeps the graph and the position.
    player->cmdPause2_Click();
    EXPECT_EQ(g->state(), GraphState::Paused);
    player->cmdPause2_Click();
    EXPECT_EQ(g->state(), GraphState::Running);
    player->cmdStop2_Click();
    EXPECT_EQ(g->state(), GraphState::Stopped);
    EXPECT_TRUE(player->MediaControl);
}

TEST_F(PreviewPlayerTest, SpeedBarAtZeroPlaysAtOnePercentAndTheTracksOwnGraphFollows) {
    // A stored rate of 0 shows the speed bar at 0, yet the graph is driven at 0.01 while the track
    // keeps 0.
    track->sngRate = 0;
    player->Load(track);
    EXPECT_EQ(player->speedBar, 0);
    player->cmdPlay2_Click();
    EXPECT_DOUBLE_EQ(graph()->rate(), 0.01);
    EXPECT_FLOAT_EQ(track->sngRate, 0.0f);

    FakePlaybackGraph own(*clock, source, QStringLiteral("null"), 600);
    // The no-op deleter leaves ownership with the stack object, and ReleaseGraph at the end
    // detaches it before `own` goes out of scope.
    std::shared_ptr<PlaybackGraph> ownRef(&own, [](PlaybackGraph*) {});
    track->AttachGraph(ownRef);
    player->VScrVolume_Change(-7);
    player->HScrSpeed_Change(150);
    EXPECT_EQ(own.volume(), -700);
    EXPECT_DOUBLE_EQ(own.rate(), 1.5);
    // Once the main window is hidden, bar changes no longer reach the track's own graph, so its
    // volume stays -700.
    host.visible = false;
    player->VScrVolume_Change(-9);
    EXPECT_EQ(own.volume(), -700);
    track->ReleaseGraph();
}

TEST_F(PreviewPlayerTest, LoadingShowsTheBarsWithoutWritingTheTrack) {
    track->lngVolume = -2050;
    track->sngRate = 0.333f;
    track->lngBalance = 123;
    player->Load(track);
    // The bar is lngVolume / 100 = -20.5, rounded half to even; speed is 0.333 x 100 = 33.3, shown
    // as 33.
    EXPECT_EQ(player->volumeBar, -20); // -20.5 to even
    EXPECT_EQ(player->speedBar, 33);
    EXPECT_EQ(player->balanceBar, 123);
    EXPECT_EQ(track->lngVolume, -2050);
    EXPECT_FLOAT_EQ(track->sngRate, 0.333f);
    EXPECT_FALSE(track->blnZmodyfikowana);
}

// Each failed start must leave the panel unbusy, no MediaControl and one message chosen by number;
// the missing-file message names the file.
TEST_F(PreviewPlayerTest, EveryWayOutOfTheStartClearsTheBusyFlag) {
    // Missing source.
    track->strFileNameSource = dir + QStringLiteral("/gone.mp3");
    player->cmdPlay2_Click();
    EXPECT_FALSE(player->blnPanelBusy);
    EXPECT_FALSE(player->MediaControl);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].textNumber, 3025);
    EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("gone.mp3")));
    // A graph that cannot be built.
    track->strFileNameSource = source;
    media->unplayable << source;
    player->cmdPlay2_Click();
    EXPECT_FALSE(player->blnPanelBusy);
    EXPECT_FALSE(player->MediaControl);
    EXPECT_EQ(messages->shown.last().textNumber, 3162);
    // The watch and the marker buttons act again afterwards.
    media->unplayable.clear();
    player->cmdPlay2_Click();
    ASSERT_TRUE(graph());
    player->cmdMove2_Click(3);
    // The restart begins at 10.5 and button 3 steps forward 5 s.
    EXPECT_DOUBLE_EQ(graph()->currentPosition(), 15.5);
}

TEST_F(PreviewPlayerTest, LoadingAnotherTrackReleasesTheGraphAndItsPoints) {
    // Point list beside the source with the same base name: 100 then -170 yield 100, 135, 170, the
    // midpoint (100+170)/2 added between them.
    test::WriteFile(dir + QStringLiteral("/song.tim"), "\r\n100\r\n-170");
    player->cmdPlay2_Click();
    // lngOffs is -1 when points were read and -2 when there are none.
    EXPECT_EQ(player->lngOffs, -1);
    EXPECT_EQ(player->lngTimPoints, (QList<std::int32_t>{100, 135, 170}));
    std::weak_ptr<FakePlaybackGraph> first = graph();
    auto other = std::make_shared<cPozycjaMP3>();
    other->strFileNameSource = test::WriteFile(dir + QStringLiteral("/other.mp3"), "y");
    player->Load(other);
    // The old graph expires, so Load leaves no owner of it anywhere.
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(player->MediaControl);
    EXPECT_TRUE(player->lngTimPoints.isEmpty());
    EXPECT_EQ(player->lngOffs, -2);
    // The next start builds a graph for the new track, without points.
    player->cmdPlay2_Click();
    EXPECT_TRUE(media->graphFor(other->strFileNameSource));
    EXPECT_EQ(player->lngOffs, -2);
}

TEST_F(PreviewPlayerTest, OpenTypeTwoReadsNoSegmentList) {
    test::WriteFile(dir + QStringLiteral("/song.tim"), "\r\n100\r\n-170");
    // With OpenType "2" the point file is ignored even though it exists.
    store->values[QStringLiteral("OpenType")] = QStringLiteral("2");
    player->cmdPlay2_Click();
    EXPECT_EQ(player->lngOffs, -2);
}

TEST_F(PreviewPlayerTest, WatchShowsTimeMovesTheSeekBarAndLoopsTheRange) {
    // With no graph the watch text is empty.
    EXPECT_EQ(player->Timer1_Timer(), QString()); // no graph: cleared
    player->SetPlayMode(3);
    graph()->setCurrentPosition(125.6);
    // Minutes and whole seconds without padding; the 0.6 s fraction is dropped.
    EXPECT_EQ(player->Timer1_Timer(), QStringLiteral("2 : 5"));
    EXPECT_EQ(player->seekBar, 6859); // 125.6 / 600 x 32767
    player->blnPanelBusy = true;
    // While the panel is busy the watch shows nothing.
    EXPECT_EQ(player->Timer1_Timer(), QString());
    player->blnPanelBusy = false;

    // The loop restarts the range OverTakeSeconds before its stop.
    player->SetPlayMode(0);
    player->mnuPLoop = true;
    clock->advance(9700); // 10.5 + 9.7 = 20.2, within 0.15 s of 20.25
    player->Timer1_Timer();
    EXPECT_DOUBLE_EQ(graph()->currentPosition(), 10.5);
    // 9 s past the range begin is 19.5, still 0.75 s from the stop, so no restart yet.
    clock->advance(9000);
    player->Timer1_Timer();
    EXPECT_DOUBLE_EQ(graph()->currentPosition(), 19.5); // not yet
}

TEST_F(PreviewPlayerTest, FrameUnitsShowTheFrameNumber) {
    auto file = std::make_shared<cPozycjaPlikow>();
    file->strFileName = source;
    file->btyFrame2 = 0xFB; // MPEG-1 Layer III
    file->btyFrame3 = 0x00; // 44100 Hz
    // Returns no text when frames are asked for but the file is not open.
    EXPECT_FALSE(PreviewTimeText(Program().session, 125.6, true, source)); // not open: kept
    EXPECT_EQ(PreviewTimeText(Program().session, 125.6, false, source), QStringLiteral("2 : 5"));
    Program().session.OpenFiles->Add(file);
    EXPECT_FALSE(
        PreviewTimeText(Program().session, 125.6, true, source)); // no frames indexed: kept
    // One indexed frame header is enough for frame numbers to be shown.
    file->Add_Naglowek(0, 0xFB, 0x00, 0x00);
    // 44100 x 125.6 = 5,538,960 samples: 4808 whole frames of 1152 before
    // it, so the sound at 125.6 s lies in frame 4809.
    EXPECT_EQ(PreviewTimeText(Program().session, 125.6, true, source), QStringLiteral("4809"));
    // 5,538,960 / 384 = 14424.375, so 14424 whole frames lie before 125.6 s and it falls in frame
    // 14425.
    file->btyFrame2 = 0xFF; // Layer I: 384 samples a frame
    EXPECT_EQ(PreviewTimeText(Program().session, 125.6, true, source), QStringLiteral("14425"));
}

// The begin test plays begin to begin + 3 s, 10.5 to 13.5.
TEST_F(PreviewPlayerTest, BeginTestPlaysThreeSecondsFromTheBeginOverAndOver) {
    player->mnuTest_B_Click(); // starts the preview first
    auto g = graph();
    ASSERT_TRUE(g);
    EXPECT_TRUE(player->mnuTest_B);
    EXPECT_TRUE(player->testLit[0]);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 10.5);
    EXPECT_DOUBLE_EQ(g->stopTime(), 13.5);
    clock->advance(3200);
    // The graph halts at its stop time; only the timer tick seeks back to the begin.
    EXPECT_DOUBLE_EQ(g->currentPosition(), 13.5);
    player->Timer1_Timer();
    EXPECT_DOUBLE_EQ(g->currentPosition(), 10.5);
    // Off: the play mode's range again, from where it was.
    clock->advance(1000);
    player->mnuTest_B_Click();
    EXPECT_FALSE(player->mnuTest_B);
    EXPECT_FALSE(player->testLit[0]);
    // Switching off restores the range stop and keeps the position, 10.5 + 1 s = 11.5.
    EXPECT_DOUBLE_EQ(g->stopTime(), 20.25);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 11.5);
}

TEST_F(PreviewPlayerTest, EndTestPlaysTheLastThreeSeconds) {
    player->mnuTest_E_Click();
    auto g = graph();
    EXPECT_TRUE(player->testLit[1]);
    EXPECT_FALSE(player->testLit[0]);
    EXPECT_DOUBLE_EQ(g->stopTime(), 20.25);
    // The end test starts 3 s before the range end: 20.25 - 3 = 17.25.
    EXPECT_DOUBLE_EQ(g->currentPosition(), 17.25);
    clock->advance(3500);
    player->Timer1_Timer();
    EXPECT_DOUBLE_EQ(g->currentPosition(), 17.25);
    // A range ending at 2 s: the stop moves there, the position stays.
    player->mnuTest_E_Click();
    setRange(*track, 0, 2);
    player->cmdPlay2_Click();
    g->setCurrentPosition(1);
    // A 3 s start before the 2 s end would be -1, so only the stop moves.
    player->mnuTest_E_Click();
    EXPECT_DOUBLE_EQ(g->stopTime(), 2);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 1);
}

TEST_F(PreviewPlayerTest, ScanStepsEverySecondAndEndsAtTheStop) {
    player->SetPlayMode(0);
    // Each Timer2 tick jumps 5 s: 10.5 becomes 15.5; the next, 20.5, is clamped to 20.25 and ends
    // the scan.
    player->mnuOption_Scan_Click();
    EXPECT_TRUE(player->scanTimerOn);
    player->Timer2_Timer();
    EXPECT_DOUBLE_EQ(graph()->currentPosition(), 15.5);
    player->Timer2_Timer();
    EXPECT_DOUBLE_EQ(graph()->currentPosition(), 20.25); // clamped to the stop
    EXPECT_FALSE(player->scanTimerOn);
    EXPECT_FALSE(player->mnuOption_Scan);
    // Backward scan, then forward ends it; a test turned on ends the scan.
    player->cmdPlay2_Click();
    // A backward tick from the restart at 10.5 lands on 5.5.
    player->mnuOption_Scan_B_Click();
    player->Timer2_Timer();
    EXPECT_DOUBLE_EQ(graph()->currentPosition(), 5.5);
    // Pressing forward during a backward scan switches both scans off.
    player->mnuOption_Scan_Click();
    EXPECT_FALSE(player->mnuOption_Scan_B);
    EXPECT_FALSE(player->mnuOption_Scan);
    EXPECT_FALSE(player->scanTimerOn);
    // Without a graph the first tick switches the scan off.
    player->Release();
    player->mnuOption_Scan_Click();
    player->Timer2_Timer();
    EXPECT_FALSE(player->scanTimerOn);
    EXPECT_FALSE(player->mnuOption_Scan);
    EXPECT_FALSE(player->blnPanelBusy);
}

TEST_F(PreviewPlayerTest, MarkerButtonsStepBySecondsOrThroughThePoints) {
    player->SetPlayMode(3);
    auto g = graph();
    g->setCurrentPosition(3);
    // Without points, buttons 0 and 1 step 5 s back and forward; back from 3 is clamped to 0.
    player->cmdMove2_Click(0);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 0); // not -2
    player->cmdMove2_Click(1);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 5);
    player->cmdMove2_Click(3);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 10);
    player->cmdMove2_Click(2);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 5);

    test::WriteFile(dir + QStringLiteral("/song.tim"), "\r\n100\r\n-170\r\n400\r\n-500");
    // SetPlayMode re-reads the point file; the pair 400, -500 adds 450 between them.
    player->SetPlayMode(3);
    ASSERT_EQ(player->lngTimPoints, (QList<std::int32_t>{100, 135, 170, 400, 450, 500}));
    player->cmdMove2_Click(0);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 100);
    player->SetPlayMode(3);
    // From 140, button 1 goes to the next point, 170.
    g->setCurrentPosition(140);
    player->cmdMove2_Click(1);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 170);
    player->cmdMove2_Click(1);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 400);
    player->cmdMove2_Click(1);
    player->cmdMove2_Click(1);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 500);
    // At the last point, button 1 stays there.
    player->cmdMove2_Click(1); // once round the list, back at the last point
    EXPECT_DOUBLE_EQ(g->currentPosition(), 500);
    EXPECT_FALSE(player->blnPanelBusy);
    // Buttons 2 and 3 always step by five seconds.
    player->cmdMove2_Click(2);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 495);
    // Busy: nothing moves.
    player->blnPanelBusy = true;
    player->cmdMove2_Click(3);
    EXPECT_DOUBLE_EQ(g->currentPosition(), 495);
}

TEST_F(PreviewPlayerTest, ResetsOfBalanceAndSpeed) {
    player->cmdPlay2_Click();
    player->HScrBalance_Change(3000);
    player->HScrSpeed_Change(50);
    // bpmCaption is the tag scaled by the rate: 120 x 0.5 = 60, and 120 again once speed resets to
    // 1.0.
    player->bpmTag = 120;
    EXPECT_EQ(player->bpmCaption(), QStringLiteral("60"));
    // Balance resets to 0 and speed to 1.0, on both the track and the graph.
    player->mnuBalans_Set_Click();
    player->mnuSpeed2_Set_Click();
    EXPECT_EQ(track->lngBalance, 0);
    EXPECT_EQ(graph()->balance(), 0);
    EXPECT_FLOAT_EQ(track->sngRate, 1.0f);
    EXPECT_DOUBLE_EQ(graph()->rate(), 1.0);
    EXPECT_EQ(player->bpmCaption(), QStringLiteral("120"));
}

} // namespace

namespace {

TEST_F(PreviewPlayerTest, DeviceChangeMovesTheTrackAndAPreviewInProgress) {
    // With the default renderer off, the chosen device is written to the track and the track is
    // marked changed and modified.
    media->devices = {QStringLiteral("Speakers")};
    Program().outputs.UseDefaultRenderer = false;
    // Without a preview only the track changes.
    player->cboDevice_Click(QStringLiteral("Speakers"));
    EXPECT_EQ(track->strDevice, QStringLiteral("Speakers"));
    EXPECT_TRUE(track->blnDeviceChanged);
    EXPECT_TRUE(track->blnZmodyfikowana);
    EXPECT_TRUE(media->built.isEmpty());

    host.device = QStringLiteral("null");
    player->SetPlayMode(3);
    clock->advance(12000);
    std::weak_ptr<FakePlaybackGraph> old = graph();
    // The rebuilt graph's device is expected to follow host.deviceName(), so the host is updated
    // before the click.
    host.device = QStringLiteral("Speakers");
    player->cboDevice_Click(QStringLiteral("Speakers"));
    EXPECT_TRUE(old.expired());
    ASSERT_TRUE(graph());
    EXPECT_EQ(graph()->device, QStringLiteral("Speakers"));
    EXPECT_EQ(graph()->state(), GraphState::Running);
    // The preview resumes on the new graph at the 12 s it had reached.
    EXPECT_NEAR(graph()->currentPosition(), 12.0, 1e-9);
}

} // namespace
