// The recorder window while its first Record waits for an earlier run's
// encoder server to leave the session bus: the event loop runs, but the
// user's second click and close wait for the start to go on.
#include "core/app/ProgramObjects.h"
#include "core/app/TextCatalog.h"
#include "core/app/TextNumbers.h"
#include "core/recording/FakeEncoderServer.h"
#include "core/recording/FormatFile.h"
#include "core/recording/RecorderClient.h"
#include "gui/recording/frmRecord.h"
#include "platform/capture/FakeCaptureDevice.h"
#include "platform/codecs/WaveFormat.h"
#include "platform/media/VirtualClock.h"
#include "platform/shell/ComponentActivation.h"
#include "support/ProgramState.h"
#include "support/ScriptedMessages.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/PrivateSessionBus.h"

using namespace kelbrin;

namespace {

// Registered as a global gtest environment, so gtest owns the object and sets it up before any
// test runs; the pointer is kept only so that registration happens during static initialisation.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new test::PrivateSessionBus);

class RecorderServerWait : public ::testing::Test {
protected:
    // Installs fake messages, clock and capture, keeping each previous service so TearDown can put
    // them back, and writes the record format to the format file, ending the test there if that
    // write fails.
    void SetUp() override {
        MemorySettingsStore* store = test::FreshProgramState();
        Catalog().load(test::SourceDir() + "/resources/Kelbrin.ini");
        Catalog().setLanguage("ENGLISH");
        messages = new test::ScriptedMessages;
        // The raw pointer stays usable because the service now owns the object until TearDown
        // swaps the previous service back in.
        previousMessages = SetMessageService(std::unique_ptr<MessageService>(messages));
        previousClock = SetProgramClock(std::make_unique<VirtualClock>(9000000));
        capture = new FakeCapturePlatform;
        previousCapture = SetCapturePlatform(std::unique_ptr<CapturePlatform>(capture));
        Program().capture = CaptureStatus();
        Program().recording.TempRecordFolder = test::MakeTempDir("buffer") + "/";
        Program().recording.RecordFolder = test::MakeTempDir("records") + "/";
        // Minus one is what the settings window stores for its first list entry, the system
        // default input.
        Program().recording.CaptureDevice = -1;
        store->values.insert("EngineType", "0");
        store->values.insert("RecBufor", "1");
        Program().recording.RecordFormat = WaveFormatEx::pcm(2, 8000, 16).toRecord();
        ASSERT_TRUE(SaveFormatFile(FormatFilePath(), Program().recording.RecordFormat));
        // The editor's way to its server: wait for an earlier one to leave.
        Program().server.connect = [this] {
            // Every connect first blocks in this wait, and only then hands out a client; all
            // clients share the fixture's one fake server state through `server`.
            DBusComponentActivator::awaitEarlierServer(10000);
            return std::make_shared<RecorderClient>(std::make_unique<test::FakeServerObject>(server));
        };
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
    // The window is deleted first, while the fakes and the server link it was built with are still
    // installed.
    void TearDown() override {
        delete frmRecord::Instance();
        Program().server = ServerLink();
        SetCapturePlatform(std::move(previousCapture));
        SetProgramClock(std::move(previousClock));
        SetMessageService(std::move(previousMessages));
    }
    // Scans every message shown so far for the given text number.
    bool told(int number) const {
        for (const MessageRequest& shown : messages->shown)
            if (shown.textNumber == number)
                return true;
        return false;
    }

    // Not owning: the installed services own these objects.
    test::ScriptedMessages* messages = nullptr;
    FakeCapturePlatform* capture = nullptr;
    std::shared_ptr<test::FakeServerState> server = std::make_shared<test::FakeServerState>();
    std::unique_ptr<MessageService> previousMessages;
    std::unique_ptr<Clock> previousClock;
    std::unique_ptr<CapturePlatform> previousCapture;
};

} // namespace

TEST_F(RecorderServerWait, ClicksAndACloseDuringTheWaitLeaveTheStartToGoOn) {
    // The earlier run's server holds the name until the user has clicked again and closed.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The test holds the server's bus name itself, so the wait inside connect finds the name taken
    // and keeps waiting.
    ASSERT_TRUE(bus.registerService(DBusClassNames::service()));
    QPointer<frmRecord> window = frmRecord::PokazMnie(Program(), false);
    ASSERT_TRUE(window);
    bool recordOnDuringTheWait = true;
    // A zero timer fires only once an event loop runs, which here happens inside the first click's
    // wait; it notes whether Record was enabled, clicks again, closes, and only then frees the
    // name, which lets the wait end.
    QTimer::singleShot(0, window, [&] {
        recordOnDuringTheWait = window->cmdRecord->isEnabled();
        window->cmdRecord->click();
        window->close();
        bus.unregisterService(DBusClassNames::service());
    });
    // Returns only after the wait has ended and the start has gone on.
    window->cmdRecord->click();
    // Runs pending deferred deletes, so a close that scheduled one would null the QPointer before
    // it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(window);
    EXPECT_FALSE(recordOnDuringTheWait);
    EXPECT_FALSE(told(texts::kNoServer));
    // Two Record clicks and a close, yet the device was opened exactly once.
    EXPECT_EQ(capture->log->opened, 1);
    EXPECT_EQ(Program().capture.recordingFlag, 1);
    EXPECT_TRUE(window->cmdRecord->isEnabled() && window->cmdPauza->isEnabled() && window->cmdStopRec->isEnabled());
    EXPECT_TRUE(window->isVisible());
}
