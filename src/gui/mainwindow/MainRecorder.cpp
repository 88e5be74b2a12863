/*
 * Fits the recorder into the main editor window. At install, capture buffers left from earlier
 * runs are cleared and each one kept is reported once the event loop runs, and the record button
 * is wired to show the recorder window. The recorder gets a host that saves the project, counts
 * tracks using a source, drops unsaved flags and ends the run with an exit status. The window's
 * close gets a RecordingClose that reads the capture state and recorder window, stops a recording
 * and shows the wait for the server on the progress bar.
 */
#include "MainRecorder.h"

#include "MainClose.h"
#include "ProjectCommands.h"
#include "frmDazudizi.h"
#include "core/app/ProgramObjects.h"
#include "core/app/Startup.h"
#include "core/app/MessageService.h"
#include "core/app/TextCatalog.h"
#include "core/document/cPozycjaMP3.h"
#include "core/document/cPozycjeMP3.h"
#include "core/document/cPozycjaPlikow.h"
#include "core/document/cPozycjePlikow.h"
#include "core/recording/CaptureBufferFolder.h"
#include "core/recording/CaptureEngine.h"
#include "core/app/TextNumbers.h"
#include "gui/recording/frmRecord.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace kelbrin {

namespace {

class MainRecorderHost final : public RecorderHost {
public:
    explicit MainRecorderHost(frmDazudizi& window) : m_window(&window) {}

    bool saveProject(const QString& name) override {
        if (!m_window)
            return false;
        // Counted even when Zapisz returns false; the close only compares this count with the one
        // taken at the stop.
        ++m_saves;
        bool keepName = true;
        return m_window->Projects().Zapisz(true, keepName, name);
    }
    // How often the recorder has saved its project.
    int saves() const { return m_saves; }
    int tracksUsingSource(const QString& path) override {
        int count = 0;
        // With the window gone the count stays 0.
        const auto& tracks = m_window ? m_window->cPozycje() : nullptr;
        for (std::int32_t i = 1; tracks && i <= tracks->Count(); ++i)
            if (tracks->Item(i)->strFileNameSource == path)
                ++count;
        return count;
    }
    void dropUnsavedChanges() override {
        if (!m_window)
            return;
        // Clearing the list's flag, each track's and each open file's leaves HasUnsavedChanges
        // false, so the close asks no save question.
        if (const auto& tracks = m_window->cPozycje()) {
            tracks->blnZmodyfikowana = false;
            for (std::int32_t i = 1; i <= tracks->Count(); ++i)
                tracks->Item(i)->blnZmodyfikowana = false;
        }
        if (const auto& files = m_window->Objects().session.OpenFiles)
            for (std::int32_t i = 1; i <= files->Count(); ++i)
                files->Item(i)->blnZmodyfikowana = false;
    }
    void endProgram(int status) override {
        // The status is set before the close ends the event loop.
        RequestExitStatus(status);
        if (m_window)
            m_window->close();
    }
    void failRun() override { RequestExitStatus(exitstatus::kFailed); }

private:
    // Null once the window is destroyed; each method then does nothing, returns false or counts 0.
    QPointer<frmDazudizi> m_window;
    int m_saves = 0;
};

// The recorder window's part of the editor's close.
class RecorderWindowClose final : public RecordingClose {
public:
    RecorderWindowClose(frmDazudizi& window, const MainRecorderHost& host)
        : m_window(&window), m_program(window.Objects()), m_host(host) {}

    // The recorder knows without asking a server that may have stopped answering.
    bool recording() const override {
        // The capture flag is checked first, so a set flag answers true without reading the
        // server's recorder.
        return m_program.capture.recordingFlag > 0 || MainClose::ServerRecording(m_program.server);
    }
    bool starting() const override { return m_program.capture.startsPending > 0; }
    void stopRecording(bool hurried) override {
        // E.g. saves() is 2 here; if the recorder saves after the stop it becomes 3, projectSaved
        // is true and the close skips its own save.
        m_savesAtStop = m_host.saves();
        frmRecord* recorder = frmRecord::Instance();
        if (!recorder)
            return;
        recorder->control().CloseRequested();
        // A hurried or unattended end is bounded by kEndRequestPatienceMs; otherwise the recording
        // stops at once.
        if (hurried || recorder->control().unattended())
            recorder->control().EndWithin(kEndRequestPatienceMs);
        else
            recorder->control().StopNow();
    }
    bool projectSaved() const override { return m_host.saves() != m_savesAtStop; }
    bool handingOver() const override {
        frmRecord* recorder = frmRecord::Instance();
        // The close keeps waiting while this is true.
        return recorder && recorder->cmdStopRec->isEnabled();
    }
    void waitProgress(int percent) override {
        if (!m_window)
            return;
        // The bar (and the busy pointer) last as long as the wait.
        if (percent >= 100) {
            m_window->ShowHelpText(QString());
            if (m_started)
                m_window->ZerujProgress();
            m_started = false;
            return;
        }
        // The bar's maximum is set only on the first percent of a wait, and it is reset at 100
        // only if a wait was shown.
        if (!m_started)
            m_window->MaxProgress(100);
        m_started = true;
        m_window->ShowHelpText(GetText(texts::kWaitingForServer));
        m_window->UstawProgress(percent);
    }
    qint64 handOverTimeoutMs(bool hurried) const override {
        frmRecord* recorder = frmRecord::Instance();
        // A bounded end gets its patience plus the hand-over time; otherwise the close's default
        // wait.
        if (hurried || (recorder && recorder->control().unattended()))
            return kEndRequestPatienceMs + kEndRequestHandOverMs;
        return MainClose::kHandOverTimeoutMs;
    }
    void closeTrayIcon() override {
        if (frmRecord* recorder = frmRecord::Instance())
            recorder->UnloadTray();
    }
    QString captureBufferName() const override { return m_program.capture.bufferName; }

private:
    QPointer<frmDazudizi> m_window;
    ProgramObjects& m_program;
    const MainRecorderHost& m_host;
    int m_savesAtStop = 0;
    bool m_started = false;
};

} // namespace

void ClearStaleCaptureBuffers(RecordingConfiguration& recording, QObject* context) {
    for (const QString& kept : RemoveStaleBuffers(recording))
        QTimer::singleShot(0, context, [kept] {
            ShowText(texts::kUnencodedSoundKept, mb::Exclamation, QStringLiteral("|1"), kept);
        });
}

void InstallRecorder(frmDazudizi& window) {
    ClearStaleCaptureBuffers(window.Objects().recording, &window);
    // The record button shows the recorder window; a recording starts only there.
    window.SetRecorderWindow([&window] { frmRecord::PokazMnie(window.Objects(), false); });

    // Static, so the host outlives this call; a second install replaces it.
    static std::unique_ptr<MainRecorderHost> host;
    host = std::make_unique<MainRecorderHost>(window);
    frmRecord::SetHost(host.get());
    QObject::connect(&window, &QObject::destroyed, [] {
        // The recorder drops its pointer before the host is deleted.
        frmRecord::SetHost(nullptr);
        host.reset();
    });

    // Replaces the server-only recording close that MainClose starts with.
    window.Closing().setRecording(std::make_unique<RecorderWindowClose>(window, *host));
}

} // namespace kelbrin
