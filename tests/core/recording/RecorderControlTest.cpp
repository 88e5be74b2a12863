// The recorder on virtual time with a fake sound card and an in-process
// encoder server: a recording runs, pauses by hand and on silence, stops by
// hand and at the time limit, and its file comes back through the split
// dialog. The buffer file stays as small as the server's backlog.
#include "FakeEncoderServer.h"
#include "RecordingTestTools.h"
#include "core/app/ProgramObjects.h"
#include "support/ProgramState.h"
#include "core/app/TextCatalog.h"
#include "core/document/cPozycjaMP3.h"
#include "core/editor/SplitDialogLauncher.h"
#include "core/recording/BlockSizes.h"
#include "core/recording/CaptureEngine.h"
#include "core/recording/FormatFile.h"
#include "core/recording/RecordProjectName.h"
#include "core/recording/RecorderClient.h"
#include "core/recording/RecorderControl.h"
#include "platform/capture/FakeCaptureDevice.h"
#include "platform/codecs/WaveFormat.h"
#include "platform/lame/FakeLameLibrary.h"
#include "platform/media/VirtualClock.h"
#include "platform/settings/MemorySettingsStore.h"
#include "support/ScriptedMessages.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace kelbrin;

namespace {

constexpr int kBlock = 512;   // RecBufor 1: one 64 ms block of 8-bit mono at 8000 Hz
// Must stay the playing time of kBlock at 8000 one-byte samples a second (512/8000 s = 64 ms),
// since play advances the clock by this much per delivered block.
constexpr int kBlockMs = 64;

// Keeps what the recorder sets on the view: button states and icons indexed by Button, the
// caption, and beep pitches in order. Only button 0 starts enabled.
class FakeView final : public RecorderView {
public:
    bool enabled[3] = {true, false, false};
    int icon[3] = {0, 0, 0};
    QString caption;
    QList<int> beeps;
    int settingsShown = 0;

    void setButtonEnabled(Button b, bool on) override { enabled[b] = on; }
    bool buttonEnabled(Button b) const override { return enabled[b]; }
    void setButtonIcon(Button b, int i) override { icon[b] = i; }
    void focusButton(Button) override {}
    bool isShownAndEnabled() const override { return true; }
    void setCaption(const QString& c) override { caption = c; }
    void beep(int hz, int) override { beeps << hz; }
    void yield() override {}
    void showRecordingSettings() override { ++settingsShown; }
};

// Stores each request instead of showing a dialog, so the number of requests is the number of
// recordings handed over.
class FakeSplit final : public SplitDialogLauncher {
public:
    QList<SplitDialogRequest> requests;
    void PokazMnie(const SplitDialogRequest& request) override { requests << request; }
};

// Each request the split dialog is given makes a track of its file.
class FakeHost final : public RecorderHost {
public:
    explicit FakeHost(const FakeSplit& split) : m_split(split) {}
    QStringList saved;
    QList<int> ended;
    QString folder;
    // Notes the name and the destination folder at the time of the call. It creates an empty .kbe
    // there, so a second time-limited run on the same day finds the first project and picks
    // another name. It returns whether the file opened.
    bool saveProject(const QString& name) override {
        saved << name;
        folder = Program().settings.DestFolder;
        QFile f(folder + "/" + name + ".kbe");
        return f.open(QIODevice::WriteOnly);
    }
    // Counts the split requests whose track comes from path; these stand for the project's tracks
    // that use that source.
    int tracksUsingSource(const QString& path) override {
        return int(std::count_if(m_split.requests.begin(), m_split.requests.end(),
                                 [&](const SplitDialogRequest& r) { return r.track->strFileNameSource == path; }));
    }
    void endProgram(int status) override { ended << status; }
    void dropUnsavedChanges() override {}

private:
    const FakeSplit& m_split;
};

// Counts tray messages in ticks and keeps every state set, in order, so a test can read both the
// first state and the last.
class FakeTray final : public RecorderTray {
public:
    QList<RecorderTrayState> states;
    int ticks = 0;
    void Komunikat(const QString&, bool) override { ++ticks; }
    void setState(RecorderTrayState s) override { states << s; }
    void mnuTurnMonitor_Click() override {}
    bool unloadWithRecorder() const override { return true; }
    void unload() override {}
};

class RecorderControlTest : public ::testing::Test {
protected:
    // Each global (clock, settings store, message service, split launcher, LAME library) is
    // swapped for a fake, and its predecessor is kept for TearDown. The raw pointers stay usable
    // because the installed services own the fakes.
    void SetUp() override {
        test::ResetProgramObjects();
        Program().capture = CaptureStatus();
        Catalog().load(test::SourceDir() + "/resources/Kelbrin.ini");
        Catalog().setLanguage("ENGLISH");
        clock = new VirtualClock(1000000);
        previousClock = SetProgramClock(std::unique_ptr<Clock>(clock));
        store = new MemorySettingsStore;
        previousStore = SetSettingsStore(std::unique_ptr<SettingsStore>(store));
        messages = new test::ScriptedMessages;
        previousMessages = SetMessageService(std::unique_ptr<MessageService>(messages));
        previousSplit = SetSplitDialogLauncher(&split);
        lame = new FakeLameLibrary;
        previousLame = SetLameLibrary(std::unique_ptr<LameLibrary>(lame));

        temp = test::MakeTempDir("buffer") + "/";
        records = test::MakeTempDir("records") + "/";
        // Kept buffers go to a state folder of this test's own.
        const QString state = test::MakeTempDir("state");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state));
        keptFolder = state + "/kelbrin/kept/";
        Program().recording.TempRecordFolder = temp;
        Program().recording.RecordFolder = records;
        Program().recording.CaptureDevice = -1;
        // Engine 0 is the codec path with RecBufor 1. The format file is written before the
        // control exists, because a missing one makes Record open the settings instead of
        // starting.
        store->values.insert("EngineType", "0");
        store->values.insert("RecBufor", "1");
        store->values.insert("RecDir", records);
        const QByteArray record = WaveFormatEx::pcm(1, 8000, 16).toRecord();
        Program().recording.RecordFormat = record;
        ASSERT_TRUE(SaveFormatFile(FormatFilePath(), record));

        server = std::make_shared<test::FakeServerState>();
        server->outputFolder = records;
        // The client talks to an in-process server object that shares FakeServerState with the
        // test. The test can steer it through stalled, gone, callsTimeOut and endOnItsOwn, and
        // read what it encoded.
        Program().server.Recorder = std::make_shared<RecorderClient>(std::make_unique<test::FakeServerObject>(server));
        control = std::make_unique<RecorderControl>(view, host, capture, *clock, Program().recording, Program().server,
                                                   Program().settings, Program().capture);
        control->setTray(&tray);
        // Reads the recorder settings once. A test that changes one of them, such as AutoPauseRec,
        // calls it again.
        control->Form_Load();
    }
    void TearDown() override {
        // The control goes first, while the client and services it uses are still installed; then
        // the previous services are restored.
        control.reset();
        Program().server.Recorder.reset();
        SetSplitDialogLauncher(previousSplit);
        SetLameLibrary(std::move(previousLame));
        SetMessageService(std::move(previousMessages));
        SetSettingsStore(std::move(previousStore));
        SetProgramClock(std::move(previousClock));
    }

    // The sound card for `ms`: one block every 64 ms, loud or silent.
    void play(int ms, bool loud = true) {
        // Advances the clock one block at a time, and delivers a block only while the last opened
        // device runs, so time passes without delivery before a start or after a stop. ms is
        // rounded up to whole blocks: play(1000) runs 16 blocks, 1024 ms.
        for (int t = 0; t < ms; t += kBlockMs) {
            clock->advance(kBlockMs);
            if (capture.last() && capture.last()->running()) {
                // Silence is the unsigned 8-bit midpoint 128. Loud blocks swing 60 above and below
                // it in runs of 8 bytes.
                QByteArray block(kBlock, char(128));
                if (loud)
                    for (int i = 0; i < kBlock; ++i)
                        block[i] = char(128 + ((i % 16) < 8 ? 60 : -60));
                // Collects every byte handed to the device, paused or not, to be compared with
                // what the server encoded.
                delivered += block;
                capture.last()->deliver(block);
            }
        }
    }
    void start() {
        control->cmdRecord_Click();
        // An ASSERT inside a void helper only leaves the helper. The test is still marked failed,
        // but it runs on.
        ASSERT_EQ(Program().capture.recordingFlag, 1);
    }
    // Lets the server finish and the recorder hand over.
    void waitForHandOver(int maxSeconds = 10) {
        // Stop stays enabled until the file is handed over, so its going off ends the wait. Each
        // step is 100 ms, giving maxSeconds*10 steps.
        for (int i = 0; i < maxSeconds * 10 && view.enabled[RecorderView::Stop]; ++i)
            clock->advance(100);
    }
    QList<int> messageNumbers() const {
        QList<int> n;
        for (const auto& m : messages->shown)
            n << m.textNumber;
        return n;
    }

    // Raw pointers to fakes owned by the installed services; they stay valid until TearDown
    // restores the previous services.
    VirtualClock* clock = nullptr;
    std::unique_ptr<Clock> previousClock;
    MemorySettingsStore* store = nullptr;
    std::unique_ptr<SettingsStore> previousStore;
    test::ScriptedMessages* messages = nullptr;
    std::unique_ptr<MessageService> previousMessages;
    SplitDialogLauncher* previousSplit = nullptr;
    FakeLameLibrary* lame = nullptr;
    std::unique_ptr<LameLibrary> previousLame;
    FakeSplit split;
    FakeView view;
    FakeHost host{split};
    FakeTray tray;
    FakeCapturePlatform capture;
    std::shared_ptr<test::FakeServerState> server;
    std::unique_ptr<RecorderControl> control;
    QString temp, records, keptFolder;
    QByteArray delivered;
};

TEST_F(RecorderControlTest, ARecordingRunsStopsByHandAndComesBackThroughTheSplitDialog) {
    start();
    EXPECT_EQ(capture.log->lastFormat.bitsPerSample, 8); // the codec's mono capture
    EXPECT_EQ(capture.log->lastDevice, -1);
    EXPECT_EQ(capture.log->lastBlockBytes, kBlock);
    EXPECT_EQ(store->values.value("RecStop"), "2");
    EXPECT_TRUE(view.enabled[RecorderView::Pause]);
    EXPECT_EQ(tray.states.value(0), RecorderTrayState::Recording);

    // 125000 ms is 1954 blocks (125056 ms), so 125 whole seconds show in the count and in the
    // caption as 2 : 5.
    play(125000);
    EXPECT_EQ(control->elapsedSeconds, 125);
    EXPECT_TRUE(view.caption.startsWith("2 : 5 (")) << view.caption.toStdString();
    EXPECT_EQ(store->values.value("RecTime").toInt(), 125);
    EXPECT_GT(tray.ticks, 200);
    // The server keeps up, so the buffer file never holds more than its
    // start-up backlog, however long the recording runs.
    EXPECT_GT(server->blocksEncoded, 1900);
    // At most 8 blocks, 4096 bytes, may sit in the buffer file at any time.
    EXPECT_LE(server->largestBuffer, 8 * kBlock);

    control->cmdStopRec_Click();
    EXPECT_EQ(store->values.value("RecEndRequest"), "0");
    EXPECT_FALSE(Program().capture.fileOpen);
    waitForHandOver();
    EXPECT_FALSE(view.enabled[RecorderView::Stop]);
    EXPECT_TRUE(view.enabled[RecorderView::Record]);
    EXPECT_EQ(Program().capture.recordingFlag, 0);
    EXPECT_EQ(capture.log->closed, 1);
    EXPECT_EQ(server->uninits, 1);
    // Every captured byte reached the server once, in order.
    EXPECT_EQ(server->encoded, delivered);

    ASSERT_EQ(split.requests.size(), 1);
    const SplitDialogRequest& r = split.requests[0];
    EXPECT_EQ(r.track->strFileNameSource, records + "R0101__00_00_00.mp3");
    EXPECT_EQ(r.track->strLabel, "R0101__00_00_00");
    EXPECT_EQ(r.track->lngTrack, 3); // not MPEG Layer-3
    EXPECT_TRUE(r.track->blnZmodyfikowana);
    EXPECT_FALSE(r.track->blnAwlaysTop);
    EXPECT_TRUE(r.newTrack && r.secondFlag && r.runAtOnce);
    EXPECT_FALSE(r.bySegmentList);
    EXPECT_EQ(control->handedOver(), QStringList{records + "R0101__00_00_00.mp3"});
    EXPECT_EQ(store->values.value("RecStop"), "-1");
    EXPECT_TRUE(host.ended.isEmpty()); // a recording stopped by hand leaves the editor open
    EXPECT_EQ(tray.states.last(), RecorderTrayState::Stopped);
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RecorderControlTest, ARecordingWithSpeechMarksIsCutByThemAndOneWithoutAPieceIsTakenWhole) {
    // Only the first recording, whose list holds marks, is split by segment list. The second, with
    // an empty list, and the third, with no whole piece, go to the dialog whole.
    test::WriteFile(records + "R0101__00_00_00.tim", "\r\n12\r\n-95");
    start();
    play(1000);
    control->cmdStopRec_Click();
    waitForHandOver();
    // The next recording of the test server is R0101__00_00_01, its list empty.
    test::WriteFile(records + "R0101__00_00_01.tim", "");
    start();
    play(1000);
    control->cmdStopRec_Click();
    waitForHandOver();
    // A later file of a split recording, whose talk starts in it and runs on past its end.
    test::WriteFile(records + "R0101__00_00_02.tim", "\r\n1");
    start();
    play(1000);
    control->cmdStopRec_Click();
    waitForHandOver();
    ASSERT_EQ(split.requests.size(), 3);
    EXPECT_TRUE(split.requests[0].bySegmentList);
    EXPECT_FALSE(split.requests[1].bySegmentList);
    EXPECT_FALSE(split.requests[2].bySegmentList);
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RecorderControlTest, APauseByHandWritesNothingAndTheFirstStopResumes) {
    start();
    play(2000);
    control->cmdPauza_Click();
    EXPECT_TRUE(control->paused);
    EXPECT_FALSE(Program().capture.fileOpen);
    const QByteArray before = delivered;
    play(3000);
    const int pausedBytes = delivered.size() - before.size();
    EXPECT_GT(pausedBytes, 0);
    EXPECT_NE(view.icon[RecorderView::Pause], 0); // blinks while paused
    play(500);

    control->cmdStopRec_Click(); // resumes
    EXPECT_FALSE(control->paused);
    EXPECT_TRUE(Program().capture.fileOpen);
    // 2000 ms of play is 32 blocks, 2048 ms, so two seconds were counted before the pause and none
    // during it.
    EXPECT_EQ(control->elapsedSeconds, 2);
    const int atResume = delivered.size();
    play(2000);
    control->cmdStopRec_Click(); // stops
    waitForHandOver();
    ASSERT_EQ(split.requests.size(), 1);
    // What was captured during the pause never reached the server.
    EXPECT_EQ(server->encoded, before + delivered.mid(atResume));
}

TEST_F(RecorderControlTest, ThePartOfABlockBeforeAPauseOrAStopIsRecordedToo) {
    start();
    play(640);
    // The sound card holds the start of the next block when Pause is pressed.
    const QByteArray beforePause(300, 'a');
    // part stands for bytes the device holds but has not delivered as a full block. The recorder
    // must take them at Pause and at Stop. The 200 bytes set during the pause are absent from the
    // expected data, so they must be dropped.
    capture.last()->part = beforePause;
    control->cmdPauza_Click();
    const QByteArray recorded = delivered + beforePause;
    play(1000);
    capture.last()->part = QByteArray(200, 'x'); // captured during the pause
    control->cmdStopRec_Click();                 // resumes
    const int atResume = delivered.size();
    play(640);
    const QByteArray beforeStop(100, 'b');
    capture.last()->part = beforeStop;
    control->cmdStopRec_Click();
    waitForHandOver();
    ASSERT_EQ(split.requests.size(), 1);
    EXPECT_EQ(server->encoded, recorded + delivered.mid(atResume) + beforeStop);
}

TEST_F(RecorderControlTest, ACallToABusyServerThatTimesOutIsNoEndOfTheRecording) {
    start();
    play(1000);
    // For about 3 s every call to the server times out. The file must stay open with no message,
    // and once calls work again every delivered byte still reaches the server.
    server->callsTimeOut = true;
    play(3000);
    EXPECT_TRUE(Program().capture.fileOpen);
    EXPECT_TRUE(view.enabled[RecorderView::Stop]);
    EXPECT_TRUE(messages->shown.isEmpty());
    server->callsTimeOut = false;
    play(1000);
    control->cmdStopRec_Click();
    waitForHandOver();
    ASSERT_EQ(split.requests.size(), 1);
    EXPECT_EQ(server->encoded, delivered);
}

TEST_F(RecorderControlTest, SilencePausesTheRecordingAndSoundResumesIt) {
    // With this setting, 1.5 s of silence after sound brings a 500 Hz beep and another 1.5 s
    // pauses. Sound resumes the recording with a 50 Hz beep.
    store->values.insert("AutoPauseRec", "2");
    control->Form_Load();
    start();
    play(5000);
    EXPECT_TRUE(view.beeps.isEmpty());
    play(1500, false);
    EXPECT_FALSE(control->paused);
    EXPECT_EQ(view.beeps, QList<int>{500});
    play(1500, false);
    EXPECT_TRUE(control->paused);
    EXPECT_TRUE(control->tmPause.enabled()); // paused minutes are counted
    EXPECT_EQ(control->tmrPause.Tag, "1");
    // 61000 ms of silence while paused counts as one paused minute.
    play(61000, false);
    EXPECT_EQ(control->pausedMinutes, 1);
    const int encodedWhilePaused = server->encoded.size();
    play(1000, true);
    EXPECT_FALSE(control->paused);
    EXPECT_TRUE(Program().capture.fileOpen);
    EXPECT_EQ(view.beeps, (QList<int>{500, 50}));
    play(1000, true);
    EXPECT_GT(server->encoded.size(), encodedWhilePaused);
}

TEST_F(RecorderControlTest, TheTimeLimitStopsSavesTheProjectAndEndsTheRun) {
    // A limit of one minute. 59000 ms of play is 922 blocks, 59008 ms, and keeps the file open; 2
    // s more closes it. The limit is cleared after use, so each run sets it again.
    Program().recording.RecTimeLimit = 1;
    start();
    play(59000);
    EXPECT_TRUE(Program().capture.fileOpen);
    play(2000);
    EXPECT_FALSE(Program().capture.fileOpen);
    EXPECT_EQ(Program().recording.RecTimeLimit, 0);
    waitForHandOver();
    ASSERT_EQ(split.requests.size(), 1);
    // Built from today's date the way the recorder builds it, so the test holds on any day.
    const QString name = RecordProjectName(QDate::currentDate());
    EXPECT_EQ(host.saved, QStringList{name});
    EXPECT_EQ(host.folder + "/", records);
    EXPECT_EQ(host.ended, QList<int>{0});
    EXPECT_EQ(store->values.value("RecStop"), "-1");

    // A second time-limited recording the same day keeps the first project.
    Program().recording.RecTimeLimit = 1;
    start();
    play(61000);
    waitForHandOver();
    // The second save finds the .kbe the fake host wrote for the first run and adds (2).
    EXPECT_EQ(host.saved, (QStringList{name, name + " (2)"}));
}

TEST_F(RecorderControlTest, ATimedRecordingHoldsItsMinutesToTheSampleAndEndsWithoutADevice) {
    // The clock starts late in its second and sees the end late; the
    // recording still holds one minute of 8000 samples a second.
    clock->advance(900);
    Program().recording.RecTimeLimit = 1;
    start();
    play(62000);
    waitForHandOver();
    EXPECT_EQ(server->encoded.size(), 60 * 8000);
    EXPECT_EQ(server->encoded, delivered.left(60 * 8000));

    // A device that delivers nothing does not keep an unattended run alive.
    Program().recording.RecTimeLimit = 1;
    start();
    // Up to 70 s pass with no block delivered. The run must close the file within that time
    // without any data.
    for (int i = 0; i < 70 && Program().capture.fileOpen; ++i)
        clock->advance(1000);
    EXPECT_FALSE(Program().capture.fileOpen);
}

TEST_F(RecorderControlTest, AMissingStopKeyIsNoStopRequestButAnOutsideRequestIs) {
    start();
    // With RecStop removed the recording must go on; only an explicit 1 stops it, and the recorder
    // then writes 0 back.
    store->values.remove("RecStop");
    play(3000);
    EXPECT_TRUE(Program().capture.fileOpen);
    store->values.insert("RecStop", "1");
    play(600);
    EXPECT_FALSE(Program().capture.fileOpen);
    EXPECT_EQ(store->values.value("RecStop"), "0");
}

TEST_F(RecorderControlTest, WhenTheServerEndsByItselfTheRecorderStopsAndHandsOverAtOnce) {
    // Marks the run as scheduled before it starts, so a failure ends the program through the host
    // with status 1.
    control->setUnattended(true);
    control->StartAutomatically();
    ASSERT_EQ(Program().capture.recordingFlag, 1);
    play(3000);
    server->endOnItsOwn = true;
    play(1000);
    EXPECT_FALSE(Program().capture.fileOpen);
    // The part captured after its end is kept for the user.
    EXPECT_EQ(messageNumbers(), (QList<int>{6702, 7350}));
    waitForHandOver();
    EXPECT_EQ(Program().capture.recordingFlag, 0);
    EXPECT_EQ(capture.log->closed, 1);
    ASSERT_EQ(split.requests.size(), 1);
    // Nobody watches a scheduled run: it saves what it has and ends, reporting the failure.
    EXPECT_EQ(host.saved.size(), 1);
    EXPECT_EQ(host.ended, QList<int>{1});
}

TEST_F(RecorderControlTest, AScheduledRunThatCannotRecordEndsAndOneStoppedByHandGoesOn) {
    // Unattended with the device failing, the run ends at once with status 1. The second run
    // starts the same way, but it is stopped by hand, so nothing ends.
    control->setUnattended(true);
    capture.log->failOpen = true;
    control->StartAutomatically();
    EXPECT_EQ(host.ended, QList<int>{1});

    capture.log->failOpen = false;
    host.ended.clear();
    control->StartAutomatically();
    play(2000);
    control->cmdStopRec_Click();
    waitForHandOver();
    EXPECT_EQ(split.requests.size(), 1);
    EXPECT_TRUE(host.ended.isEmpty());
}

TEST_F(RecorderControlTest, StopAgainWhileTheServerEncodesOffersToAbandonTheBacklog) {
    start();
    play(2000);
    // The stalled server falls behind, so the first Stop waits. A second Stop asks with message
    // 3180. No keeps waiting, while Yes writes -1 to RecEndRequest and hands over without the
    // backlog.
    server->stalled = true;
    play(2000);
    control->cmdStopRec_Click();
    clock->advance(3000);
    EXPECT_TRUE(view.enabled[RecorderView::Stop]); // still waiting
    messages->answers.enqueue(mb::No);
    control->cmdStopRec_Click();
    EXPECT_EQ(messageNumbers(), QList<int>{3180});
    clock->advance(2000);
    EXPECT_TRUE(view.enabled[RecorderView::Stop]);
    messages->answers.enqueue(mb::Yes);
    control->cmdStopRec_Click();
    EXPECT_EQ(store->values.value("RecEndRequest"), "-1");
    EXPECT_FALSE(view.enabled[RecorderView::Stop]);
    clock->advance(2000);
    EXPECT_EQ(split.requests.size(), 1);
    EXPECT_EQ(Program().capture.recordingFlag, 0);
}

TEST_F(RecorderControlTest, WithoutAServerNothingStartsAndTheUserIsTold) {
    // With no recorder client, Record opens no device, shows 6700 and leaves Record enabled.
    Program().server.Recorder.reset();
    control->cmdRecord_Click();
    EXPECT_EQ(capture.log->opened, 0);
    EXPECT_EQ(messageNumbers(), QList<int>{6700});
    EXPECT_TRUE(view.enabled[RecorderView::Record]);
}

TEST_F(RecorderControlTest, AMissingFormatFileOpensTheSettingsAndAFailedDeviceCanBeRetried) {
    // Without the format file, Record opens the settings and no device. With the file back and the
    // device failing, 3018 is shown, the flag stays 0 and Record can be pressed again.
    QFile::remove(FormatFilePath());
    control->cmdRecord_Click();
    EXPECT_EQ(view.settingsShown, 1);
    EXPECT_EQ(capture.log->opened, 0);

    ASSERT_TRUE(SaveFormatFile(FormatFilePath(), Program().recording.RecordFormat));
    capture.log->failOpen = true;
    control->cmdRecord_Click();
    EXPECT_EQ(messageNumbers(), QList<int>{3018});
    EXPECT_EQ(Program().capture.recordingFlag, 0);
    EXPECT_TRUE(view.enabled[RecorderView::Record]);
    capture.log->failOpen = false;
    start();
}

TEST_F(RecorderControlTest, TheWindowStaysWhileTheServerHoldsTheRecording) {
    start();
    play(1000);
    // Refused while the fake server still reports a recording. After the test sets its state to -1
    // and closes its file, the window may go.
    EXPECT_FALSE(control->Form_Unload());
    control->cmdStopRec_Click();
    waitForHandOver();
    server->state = -1;
    server->fileOpen = false;
    EXPECT_TRUE(control->Form_Unload());
}

TEST_F(RecorderControlTest, ALameRecordingLeavesTheCodecFormatForTheNextCodecRecording) {
    // Engine 1 captures 16-bit at 44100 Hz whatever format was chosen, and leaves the chosen codec
    // format in memory and in the file. The next codec recording therefore still captures the mono
    // 22050 Hz format at 8 bits.
    const QByteArray chosen = test::ImaAdpcm22050(1).toRecord(); // mono
    Program().recording.RecordFormat = chosen;
    ASSERT_TRUE(SaveFormatFile(FormatFilePath(), chosen));

    store->values.insert("EngineType", "1");
    start();
    EXPECT_EQ(capture.log->lastFormat.bitsPerSample, 16);
    EXPECT_EQ(capture.log->lastFormat.sampleRate, 44100);
    play(2000);
    control->cmdStopRec_Click();
    waitForHandOver();
    EXPECT_EQ(Program().recording.RecordFormat, chosen);
    EXPECT_EQ(ReadFormatFile(FormatFilePath()).record, chosen);

    store->values.insert("EngineType", "0");
    start();
    EXPECT_EQ(capture.log->lastFormat.channels, 1);
    EXPECT_EQ(capture.log->lastFormat.sampleRate, 22050);
    EXPECT_EQ(capture.log->lastFormat.bitsPerSample, 8);
    play(2000);
    control->cmdStopRec_Click();
    waitForHandOver();
    ASSERT_EQ(split.requests.size(), 2);
    EXPECT_EQ(split.requests[0].track->lngTrack, 1); // MPEG Layer-3
    EXPECT_EQ(split.requests[1].track->lngTrack, 3);
    // delivered holds both recordings, so what the server encoded must match its tail.
    EXPECT_EQ(server->encoded, delivered.right(server->encoded.size()));
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RecorderControlTest, BufferMultipliersKeepABlockToAFewSecondsAndNeverStopTheRecording) {
    // 4608 bytes are 1152 stereo samples of 16 bits.
    constexpr qint64 kChunk = 4608; // the encoder's input chunk, 16-bit stereo
    store->values.insert("EngineType", "1");
    store->values.insert("LameBufLen", "32767"); // the settings window's own maximum
    start();
    // Even at 32767 the block stays above 25 chunks (115200 bytes), within 5 s of 16-bit stereo at
    // 44100 Hz (882000 bytes), and a whole number of chunks. The size used is written to RecBufor2
    // and given to the server.
    EXPECT_GT(capture.log->lastBlockBytes, 25 * kChunk);
    EXPECT_LE(capture.log->lastBlockBytes, 5 * 44100 * 4);
    EXPECT_EQ(capture.log->lastBlockBytes % kChunk, 0);
    EXPECT_EQ(store->values.value("RecBufor2").toLongLong(), capture.log->lastBlockBytes);
    play(2000);
    control->cmdStopRec_Click();
    waitForHandOver();
    EXPECT_EQ(server->blockBytes, capture.log->lastBlockBytes);

    // A negative multiplier falls back to the default of 25 chunks.
    store->values.insert("LameBufLen", "-5");
    start();
    EXPECT_EQ(capture.log->lastBlockBytes, 25 * kChunk); // the default
    control->cmdStopRec_Click();
    waitForHandOver();

    // A codec: 8000 bytes a second; the default block (32 s here) stays allowed.
    store->values.insert("EngineType", "0");
    for (const char* stored : {"32767", "-3"}) {
        store->values.insert("RecBufor", stored);
        start();
        // 500 * 512 = 256000 bytes, 32 s at 8000 bytes a second, whether the stored value is far
        // too large or negative.
        EXPECT_EQ(capture.log->lastBlockBytes, 500 * 512) << stored;
        play(1000);
        control->cmdStopRec_Click();
        waitForHandOver();
        EXPECT_EQ(server->blockBytes, capture.log->lastBlockBytes);
    }
    // Four recordings in all: two on engine 1 and two on the codec, none stopped.
    EXPECT_EQ(split.requests.size(), 4);
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(RecorderControlTest, AServerThatDiesMidRecordingStillHandsOverTheFileItAnnounced) {
    start();
    play(3000);
    // The dead server shows 6707 and then 7350, yet the recording file it announced before dying
    // is still handed to the split dialog.
    server->gone = true; // its process was killed
    play(1000);
    EXPECT_EQ(messageNumbers(), (QList<int>{6707, 7350}));
    waitForHandOver();
    EXPECT_EQ(Program().capture.recordingFlag, 0);
    EXPECT_EQ(capture.log->closed, 1);
    ASSERT_EQ(split.requests.size(), 1);
    EXPECT_EQ(split.requests[0].track->strFileNameSource, records + "R0101__00_00_00.mp3");
}

TEST_F(RecorderControlTest, AServerThatStopsAnsweringEndsTheRunAsFailedAndTheBufferIsKept) {
    control->setUnattended(true);
    control->StartAutomatically();
    ASSERT_EQ(Program().capture.recordingFlag, 1);
    play(3000);
    server->stalled = true;      // it encodes nothing
    server->callsTimeOut = true; // and answers no call
    // 170000 ms is about 2 min 50 s with no answer. 15 s more ends the run with 6704 and status 1.
    play(170000);
    // A long silence is not yet the end: a slow server may come back.
    EXPECT_TRUE(Program().capture.fileOpen);
    EXPECT_TRUE(messages->shown.isEmpty());
    play(15000);
    EXPECT_FALSE(Program().capture.fileOpen);
    EXPECT_EQ(capture.log->closed, 1);
    EXPECT_EQ(Program().capture.recordingFlag, 0);
    EXPECT_EQ(messageNumbers(), QList<int>{6704});
    EXPECT_EQ(host.ended, QList<int>{1});

    // Every block the server never read is in the kept buffer, which the
    // next recording leaves alone; the message names it.
    const QStringList kept = QDir(keptFolder).entryList({"Bufor*kept*.tmp"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << QDir(temp).entryList().join(", ").toStdString();
    QFile file(keptFolder + kept[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray held = file.readAll();
    // held must be a tail of delivered, and what was encoded together with what was held must
    // cover everything delivered, so no block is lost; a block may be in both.
    EXPECT_TRUE(delivered.endsWith(held));
    EXPECT_GE(server->encoded.size() + held.size(), delivered.size());
    // The message must name the kept file by its full path in the state folder.
    EXPECT_TRUE(messages->shown[0].text.contains(keptFolder + kept[0])) << messages->shown[0].text.toStdString();
    server->stalled = server->callsTimeOut = false;
    start();
    play(1000);
    // A new recording in the same buffer folder must leave the kept file alone.
    EXPECT_TRUE(QFile::exists(keptFolder + kept[0]));
}

TEST_F(RecorderControlTest, TheBufferLiesInTheUsersOwnFolderReadableByTheUserAlone) {
    // A folder every user may write in, as the system's temporary folder.
    const QString shared = test::MakeTempDir("shared");
    // In Qt's permission flags 0x7777 grants read, write and execute to owner, user, group and
    // others.
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::Permissions(0x7777)));
    Program().recording.TempRecordFolder = shared + "/";
    store->values.insert("TempRecDir", shared + "/");
    start();
    // The buffer must lie under the user's runtime folder, and neither it nor its folder may have
    // any group or other bits set.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_FALSE(own.isEmpty());
    const QFileInfo buffer(server->buffer); // the path the server was given
    EXPECT_TRUE(buffer.isFile());
    EXPECT_TRUE(buffer.absoluteFilePath().startsWith(own + "/")) << buffer.absoluteFilePath().toStdString();
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(buffer.permissions() & others, 0);
    EXPECT_EQ(QFileInfo(buffer.absolutePath()).permissions() & others, 0);
    play(2000);
    control->cmdStopRec_Click();
    waitForHandOver();
    EXPECT_EQ(server->encoded, delivered);
    // The user's choice stays as it was; the run says once where the sound goes instead.
    EXPECT_EQ(store->values.value("TempRecDir"), shared + "/");
    // Message 7470 names both the chosen folder and the one used. It appears in the first run
    // only, not in the second, though the shared folder is set again.
    ASSERT_EQ(messageNumbers().count(7470), 1) << messageNumbers().size();
    const QString told = messages->shown[messageNumbers().indexOf(7470)].text;
    EXPECT_TRUE(told.contains(shared + "/") && told.contains(own + "/kelbrin/")) << told.toStdString();
    Program().recording.TempRecordFolder = shared + "/";
    start();
    play(1000);
    control->cmdStopRec_Click();
    waitForHandOver();
    EXPECT_EQ(messageNumbers().count(7470), 1);
}

// Message boxes whose own event loop runs the program's timers, as a modal
// box does, and which note whether a device was handing over a block.
class NestedLoopMessages final : public MessageService {
public:
    explicit NestedLoopMessages(const FakeCaptureLog& log) : m_log(log) {}
    // Runs whileShown once, in the first box only, because exchange clears it before the call, as
    // timers fire inside a modal box. shownWhileDelivering counts boxes raised while the device
    // was handing over a block.
    int showMessage(const MessageRequest& request) override {
        numbers << request.textNumber;
        shownWhileDelivering += m_log.delivering ? 1 : 0;
        if (whileShown)
            std::exchange(whileShown, nullptr)();
        return mb::Ok;
    }
    std::optional<QString> inputBox(const InputRequest&) override { return std::nullopt; }

    std::function<void()> whileShown; // runs once, inside the first box
    QList<int> numbers;
    int shownWhileDelivering = 0;

private:
    const FakeCaptureLog& m_log;
};

TEST_F(RecorderControlTest, AFailedBufferWriteIsShownAfterTheDeliveryAndTheDeviceOutlivesIt) {
    auto* boxes = new NestedLoopMessages(*capture.log);
    std::unique_ptr<MessageService> scripted = SetMessageService(std::unique_ptr<MessageService>(boxes));
    start();
    play(1000);
    // The disk fills up: no file may grow any more.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit full = before;
    // A soft file-size limit of 1 byte makes any further write fail. SIGXFSZ is ignored so the
    // write returns an error instead of killing the test. The limit is lifted inside the box, and
    // again after play.
    full.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &full);
    // While the box is up the server ends, and the recorder stops and tears the device down.
    boxes->whileShown = [this, before] {
        setrlimit(RLIMIT_FSIZE, &before);
        server->endOnItsOwn = true;
        clock->advance(3000);
    };
    play(1000);
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previousHandler);
    waitForHandOver();
    ASSERT_FALSE(boxes->numbers.isEmpty());
    // 6701 must come first, shown after the delivery returned. The device must not be torn down
    // mid-delivery, though the recorder stops inside the box.
    EXPECT_EQ(boxes->numbers.first(), 6701);
    EXPECT_EQ(boxes->shownWhileDelivering, 0);
    EXPECT_EQ(capture.log->destroyedWhileDelivering, 0);
    EXPECT_EQ(capture.log->closed, 1);
    EXPECT_EQ(Program().capture.recordingFlag, 0);
    EXPECT_EQ(split.requests.size(), 1);
}

TEST_F(RecorderControlTest, AServerThatDiesWhileFinishingFailsTheRunAndKeepsWhatItNeverEncoded) {
    auto* boxes = new NestedLoopMessages(*capture.log);
    std::unique_ptr<MessageService> scripted = SetMessageService(std::unique_ptr<MessageService>(boxes));
    control->setUnattended(true);
    control->StartAutomatically();
    play(2000);
    server->stalled = true; // it falls behind
    play(2000);
    // The planned end comes while the server lags behind. It then dies while draining, and each
    // box moves the clock 6 s.
    store->values.insert("RecStop", "1"); // the run's planned end
    play(600);
    server->gone = true;
    boxes->whileShown = [this] { clock->advance(6000); }; // time goes on while the box is up
    waitForHandOver();
    EXPECT_EQ(host.ended, QList<int>{1});
    EXPECT_EQ(boxes->numbers, (QList<int>{6707, 7350}));
    const QStringList kept = QDir(keptFolder).entryList({"Bufor*kept*.tmp"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << QDir(temp).entryList().join(", ").toStdString();
    // Every block since it fell behind.
    EXPECT_GE(QFileInfo(keptFolder + kept[0]).size(), 2000 / kBlockMs * kBlock);
}

TEST(RecordProjectName, ASecondProjectOfTheSameDayGetsACounter) {
    const QString folder = test::MakeTempDir("projects");
    const QDate day(2026, 3, 7);
    // The name is Record with month_day. Each existing .kbe moves it to the next counter from 2,
    // and a trailing slash on the folder gives the same result.
    EXPECT_EQ(UniqueRecordProjectName(folder, day), "Record 03_07");
    test::WriteFile(folder + "/Record 03_07.kbe", "x");
    EXPECT_EQ(UniqueRecordProjectName(folder, day), "Record 03_07 (2)");
    test::WriteFile(folder + "/Record 03_07 (2).kbe", "x");
    EXPECT_EQ(UniqueRecordProjectName(folder + "/", day), "Record 03_07 (3)");
}

} // namespace
