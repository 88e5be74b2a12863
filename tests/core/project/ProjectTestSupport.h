/*
 * Stands between the project procedures and the rest of the program so tests can drive them
 * without a real window, dialogs or stored settings. ProjectTest installs its fakes before each
 * test and restores the previous message service afterwards. FakeProjectWindow answers the window
 * calls from public fields or the shared program state, and counts or records each call. Tests
 * fill the answer queues (fileAnswers, folderAnswers, scan.picks) before calling a procedure, and
 * read the recorded lists afterwards. An empty queue reads as a cancelled dialog. Bytes chains
 * appends so a test can spell a binary record field by field.
 */
#pragma once
// Shared set-up of the project tests: the English catalogue, in-memory
// settings, scripted message boxes, a fresh shared state, a window that
// records what the project procedures ask of it, and little-endian byte
// builders for reference files made by hand.

#include "core/app/ProgramObjects.h"
#include "core/app/TextCatalog.h"
#include "core/document/FrameScanHost.h"
#include "core/document/cPozycjaMP3.h"
#include "core/document/cPozycjaPlikow.h"
#include "core/document/cPozycjeMP3.h"
#include "core/document/cPozycjePlikow.h"
#include "core/project/ProjectRecords.h"
#include "core/project/ProjectWindow.h"
#include "core/project/ScriptExport.h"
#include "platform/settings/MemorySettingsStore.h"
#include "support/ProgramState.h"
#include "support/ScriptedMessages.h"
#include "support/TestEnvironment.h"

#include <QQueue>
#include <QtEndian>
#include <gtest/gtest.h>

namespace kelbrin::test {

// Appends fields the way the file format lays them out, written out by hand.
struct Bytes {
    // The bytes written so far, in call order; a test passes the whole array on as a hand-made
    // file.
    QByteArray data;
    // Writes sizeof(T) bytes of v low byte first whatever the host's byte order, so i32(258)
    // appends 02 01 00 00. It returns *this so calls chain.
    template <typename T> Bytes& le(T v) {
        char raw[sizeof(T)];
        qToLittleEndian(v, raw);
        data.append(raw, sizeof(T));
        return *this;
    }
    Bytes& i32(std::int32_t v) { return le(v); }
    Bytes& i16(std::int16_t v) { return le(v); }
    Bytes& f32(float v) { return le(v); }
    Bytes& f64(double v) { return le(v); }
    Bytes& u8(std::uint8_t v) {
        data.append(static_cast<char>(v));
        return *this;
    }
    // A boolean becomes a 16-bit signed value: true is -1, written FF FF, and false is 00 00.
    Bytes& flag(bool v) { return i16(v ? -1 : 0); }
    // A 16-bit unsigned length, then the raw bytes with no terminator, so str("ab") appends 02 00
    // 61 62. The length is cast to 16 bits, so strings must stay under 65536 bytes.
    Bytes& str(const QByteArray& s) {
        le(static_cast<std::uint16_t>(s.size()));
        data.append(s);
        return *this;
    }
    // Always exactly 30 bytes. Shorter text is padded with spaces on the right, and longer text is
    // cut at 30 because leftJustified is asked to truncate.
    Bytes& fixed30(const QByteArray& s) {
        data.append(s.leftJustified(30, ' ', true));
        return *this;
    }
};

// Records every source-file dialog it is asked for and answers each with one path taken from
// picks. With no pick left it returns nullopt, as a cancelled dialog does, so a test that queues
// nothing sees the user cancel.
class ScanHostStub : public HeadlessScanHost {
public:
    std::optional<SourceFileChoice> ChooseSourceFiles(const SourceFileDialog& d) override {
        dialogs.append(d);
        if (picks.isEmpty())
            return std::nullopt;
        SourceFileChoice c;
        c.paths << picks.dequeue();
        return c;
    }
    QList<SourceFileDialog> dialogs;
    QQueue<QString> picks; // files chosen in the source open dialog
};

// Each counter starts at zero and rises by one per call, so a test can assert how often the
// project code cleared undo, rebuilt the tree or finished a load. readyChanges keeps every
// SetReady value in order, not just the last.
class FakeProjectWindow : public ProjectWindow {
public:
    EditorSession& Session() override { return Program().session; }
    LoadedSettings& Loaded() override { return Program().settings; }
    ScriptExport& ScriptExporter() override { return *exporter; }
    std::shared_ptr<cPozycjeMP3>& Tracks() override { return tracks; }
    double ProjectDateValue() const override { return date; }
    void SetProjectDateValue(double value) override { date = value; }
    void SetSelectedTrack(std::int32_t n) override { selected = n; }
    void ReleaseClipboardTrack() override { clipboard.reset(); }
    void ClearUndoHistory() override { ++undoClears; }
    void ReleasePreviewPlayer() override { ++previewReleases; }
    bool IsReady() const override { return ready; }
    void SetReady(bool r) override {
        ready = r;
        readyChanges.append(r);
    }
    bool IsPlayerIdle() const override { return playerIdle; }
    void StopPlayer() override {}
    void SetInputEnabled(bool e) override { inputEnabled = e; }
    void SetBusyPointer(bool) override {}
    FrameScanHost& ScanHost() override { return scan; }
    bool SettleHeaderEdits() override { return true; }
    void ClearTrackViews() override { ++viewClears; }
    void RebuildTree() override { ++treeRebuilds; }
    void SetTreeRootText(const QString& t) override { rootText = t; }
    // Keeps only the track number, colour and source-found flag of each shown track, in call
    // order.
    void ShowLoadedTrack(const cPozycjaMP3& t, std::uint32_t colour, bool sourceFound) override {
        shown.append({t.lngNrPozycji, colour, sourceFound});
    }
    void FinishProjectLoad() override { ++loadsFinished; }
    void SetCloneEnabled(bool e) override { cloneEnabled = e; }
    ProjectGeometry Geometry() const override { return geometry; }
    void SetTemplateBoxPosition(std::int32_t l, std::int32_t t) override {
        geometry.templateLeft = l;
        geometry.templateTop = t;
    }
    void SetAutosave(bool on) override { autosave = on; }
    QString ProjectFile() const override { return projectFile; }
    void SetProjectFile(const QString& path) override { projectFile = path; }
    void SetCheckedRecentItem(int element) override { checkedItem = element; }
    void RefreshRecentMenu() override { ++recentRefreshes; }
    // Logs folder, filter and save mode first, so a cancelled dialog is still seen. index is
    // written only when an answer is queued; otherwise it keeps the caller's value and the empty
    // path stands for cancel.
    QString ChooseFile(const QString& folder, const QString& filter, int& index,
                       bool save) override {
        fileDialogs.append({folder, filter, save});
        if (fileAnswers.isEmpty())
            return QString();
        const auto [path, chosenIndex] = fileAnswers.dequeue();
        index = chosenIndex;
        return path;
    }
    QString ChooseFolder(const QString& title, int) override {
        folderTitles.append(title);
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }

    struct Shown {
        std::int32_t number;
        std::uint32_t colour;
        bool sourceFound;
    };
    struct FileDialog {
        QString folder, filter;
        bool save;
    };
    std::shared_ptr<cPozycjeMP3> tracks = std::make_shared<cPozycjeMP3>();
    // Starts the project date on a fixed day, so a saved date field is the same on every run.
    double date = project_format::DateValue(QDate(2001, 2, 3));
    std::int32_t selected = 0;
    std::shared_ptr<cPozycjaMP3> clipboard;
    int undoClears = 0, previewReleases = 0, viewClears = 0, treeRebuilds = 0;
    int loadsFinished = 0, recentRefreshes = 0;
    bool ready = true, playerIdle = true, inputEnabled = true, cloneEnabled = false,
         autosave = false;
    QList<bool> readyChanges;
    ScanHostStub scan;
    QString rootText;
    QList<Shown> shown;
    ProjectGeometry geometry;
    int checkedItem = -1;
    QString projectFile;
    QList<FileDialog> fileDialogs;
    QQueue<std::pair<QString, int>> fileAnswers; // (path, filter index)
    QList<QString> folderTitles;
    QQueue<QString> folderAnswers;
    // A real engine exporter rather than a fake, so export tests see the actual script text.
    std::unique_ptr<ScriptExport> exporter = std::make_unique<EngineScriptExport>();
};

class ProjectTest : public ::testing::Test {
protected:
    // The order matters. The shared state is reset first, the catalogue is loaded before English
    // is chosen, and the old message service is kept so TearDown can put it back. messages stays
    // valid only while the scripted service is installed.
    void SetUp() override {
        store = test::FreshProgramState();
        Catalog().load(SourceDir() + "/resources/Kelbrin.ini");
        Catalog().setLanguage("ENGLISH");
        auto scripted = std::make_unique<ScriptedMessages>();
        messages = scripted.get();
        previousMessages = SetMessageService(std::move(scripted));
        dir = MakeTempDir("project");
    }
    // Puts back the message service taken in SetUp and removes the settings store for the next
    // test.
    void TearDown() override {
        SetMessageService(std::move(previousMessages));
        SetSettingsStore(nullptr);
    }
    // Text numbers of the message boxes shown so far, in the order shown, so comparing with a list
    // checks both which messages appeared and their order.
    QList<int> shownNumbers() const {
        QList<int> n;
        for (const auto& m : messages->shown)
            n << m.textNumber;
        return n;
    }
    // Adds a source to the session's open files with the given path, id and duration (10 if not
    // given). It returns the entry so a test can change it further.
    std::shared_ptr<cPozycjaPlikow> addSource(const QString& path, std::int32_t id,
                                              float duration = 10) {
        auto f = std::make_shared<cPozycjaPlikow>();
        f->strFileName = path;
        f->lngNrPozycji = id;
        f->sngCzasTrwania = duration;
        Program().session.OpenFiles->Add(f);
        return f;
    }

    MemorySettingsStore* store = nullptr;
    ScriptedMessages* messages = nullptr;
    std::unique_ptr<MessageService> previousMessages;
    QString dir;
};

} // namespace kelbrin::test
