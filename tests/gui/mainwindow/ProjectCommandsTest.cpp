// The project commands on the real main window: the recent menu names the
// project's file, an opening holds the window busy, and a reset empties
// what the window shows.
#include "gui/mainwindow/ProjectCommands.h"
#include "core/app/ProgramObjects.h"
#include "core/app/TextCatalog.h"
#include "core/document/cPozycjaMP3.h"
#include "core/document/cPozycjeMP3.h"
#include "core/document/cPozycjePlikow.h"
#include "core/project/ScriptExport.h"
#include "gui/editor/EditorController.h"
#include "gui/editor/TrackCommandSet.h"
#include "gui/editor/TrackSurface.h"
#include "gui/editor/TreeNavigator.h"
#include "gui/mainwindow/TrackPanelFrame.h"
#include "gui/mainwindow/frmDazudizi.h"
#include "platform/settings/MemorySettingsStore.h"
#include "support/ScriptedMessages.h"
#include "support/TestEnvironment.h"
#include "support/ProgramState.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kelbrin;

namespace {

class ProjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = test::FreshProgramState();
        store->values["WindowState"] = "0";
        store->values["AdvView"] = "1";
        Catalog().load(test::SourceDir() + "/resources/Kelbrin.ini");
        Catalog().setLanguage("ENGLISH");
        auto scripted = std::make_unique<test::ScriptedMessages>();
        messages = scripted.get();
        previousMessages = SetMessageService(std::move(scripted));
        window = new frmDazudizi(Program());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->PokazMnie();
        commands = std::make_unique<ProjectCommands>(*window);
        Program().settings.DestFolder = test::MakeTempDir("dest");
    }
    void TearDown() override {
        commands.reset();
        delete window;
        SetMessageService(std::move(previousMessages));
        SetSettingsStore(nullptr);
    }
    // The test source, open as file 1.
    QString openTestSource() {
        auto file = std::make_shared<cPozycjaPlikow>();
        file->strFileName = test::MediaFile("cbr_noinfo.mp3");
        file->lngNrPozycji = 1;
        Program().session.OpenFiles->Add(file);
        return file->strFileName;
    }
    // A copy of the test source at `path`, open under the next file id.
    void openCopy(const QString& path) {
        ASSERT_TRUE(QFile::copy(test::MediaFile("cbr_noinfo.mp3"), path));
        auto file = std::make_shared<cPozycjaPlikow>();
        file->strFileName = path;
        file->lngNrPozycji = Program().session.NextFileId++;
        Program().session.OpenFiles->Add(file);
    }
    // Track 1 of "kept.mp3" and track 2 of "gone.mp3", copies in a folder of
    // their own; returns the folder.
    QString keptAndGone(const char* folderName) {
        const QString folder = test::MakeTempDir(folderName);
        for (const char* name : {"kept.mp3", "gone.mp3"})
            openCopy(folder + "/" + name);
        addTrack(1, folder + "/kept.mp3");
        addTrack(2, folder + "/gone.mp3");
        return folder;
    }
    void addTrack(std::int32_t number, const QString& source) {
        auto t = std::make_shared<cPozycjaMP3>();
        t->lngNrPozycji = number;
        t->strFileNameSource = source;
        t->strLabel = QStringLiteral("Track %1").arg(number);
        window->cPozycje()->Add(t);
    }
    QAction* recent(int k) const {
        return window->Menus().item(QStringLiteral("mnuPlik_End(%1)").arg(k));
    }

    MemorySettingsStore* store = nullptr;
    test::ScriptedMessages* messages = nullptr;
    std::unique_ptr<MessageService> previousMessages;
    frmDazudizi* window = nullptr;
    std::unique_ptr<ProjectCommands> commands;
};

} // namespace

TEST_F(ProjectCommandsTest, SaveWritesToTheProjectsOwnFileAndTheRecentMenuShowsIt) {
    const QString source = openTestSource();
    addTrack(1, source);

    bool keepName = true;
    ASSERT_TRUE(commands->Zapisz(true, keepName, "first"));
    const QString path = Program().settings.DestFolder + "/first.kbe";
    EXPECT_EQ(recent(2)->text(), path);
    EXPECT_TRUE(recent(2)->isVisible());
    EXPECT_TRUE(recent(2)->isChecked());
    EXPECT_TRUE(recent(1)->isVisible());
    EXPECT_EQ(commands->ProjectFile(), path);

    // Save writes to the checked item's file, with no dialog.
    QFile::remove(path);
    commands->mnuFile_S_Click();
    EXPECT_TRUE(QFile::exists(path));

    commands->ResetProject();
    EXPECT_FALSE(recent(2)->isChecked());
    EXPECT_TRUE(commands->ProjectFile().isEmpty());
    EXPECT_EQ(window->cPozycje()->Count(), 0);
    EXPECT_EQ(window->lvwNodes()->topLevelItemCount(), 0);
    EXPECT_FALSE(window->fraAudio()->isVisible());

    ASSERT_TRUE(commands->OtworzPlik(path, true, false, false));
    EXPECT_TRUE(messages->shown.isEmpty());
    ASSERT_EQ(window->cPozycje()->Count(), 1);
    EXPECT_EQ(window->cPozycje()->Item(1)->strLabel, "Track 1");
    EXPECT_EQ(window->lvwNodes()->topLevelItemCount(), 1);
    EXPECT_TRUE(window->CanChangeProject());
    EXPECT_EQ(store->values.value("F2"), path);
    EXPECT_EQ(commands->ProjectFile(), path);
}

TEST_F(ProjectCommandsTest, ALoadedTrackWhoseSourceIsGoneKeepsItsListRow) {
    const QString folder = keptAndGone("gone");
    const QString gone = folder + "/gone.mp3";
    window->cPozycje()->Item(1)->lngPoczatek_S = 5;
    window->cPozycje()->Item(1)->lngKoniec_M = 1;
    window->cPozycje()->Item(1)->lngKoniec_SS = 250;
    bool keepName = true;
    ASSERT_TRUE(commands->Zapisz(true, keepName, "rows"));
    const QString path = Program().settings.DestFolder + "/rows.kbe";
    commands->ResetProject();
    ASSERT_TRUE(QFile::remove(gone));

    // Asked no questions, the track of the missing source stays, with its row.
    ASSERT_TRUE(commands->OtworzPlik(path, false, false, true));
    EXPECT_EQ(window->cPozycje()->Count(), 2);
    ASSERT_EQ(window->lvwNodes()->topLevelItemCount(), 2);
    EXPECT_EQ(window->lvwNodes()->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 2);
    const QTreeWidgetItem* row = window->lvwNodes()->topLevelItem(0);
    EXPECT_EQ(row->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(row->text(1), "0:5:0");
    EXPECT_EQ(row->text(2), "1:0:250");
    EXPECT_EQ(row->text(3), "0 : 55");
    EXPECT_EQ(row->text(4), "kept.mp3");
}

// Fault mended: the track of a source the user gave up on stayed on the
// surface and in the tree but had no row in the track list, and the source
// was asked about at every opening, also once no track used it any more.
TEST_F(ProjectCommandsTest, AGivenUpSourceKeepsItsTrackWholeAndGoesUnaskedOnceTheTrackIsDeleted) {
    const QString folder = keptAndGone("givenup");
    const QString gone = folder + "/gone.mp3";
    ProjectCommands& projects = window->Projects();
    bool keepName = true;
    ASSERT_TRUE(projects.Zapisz(true, keepName, "givenup"));
    const QString path = projects.ProjectFile();
    projects.ResetProject();
    ASSERT_TRUE(QFile::rename(gone, folder + "/moved.mp3"));

    messages->answers.enqueue(mb::No); // 3101: do not look for it
    ASSERT_TRUE(projects.OtworzPlik(path, true, false, false));
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].textNumber, 3101);
    ASSERT_EQ(window->cPozycje()->Count(), 2);
    EXPECT_FALSE(window->Editor().editor().boxRect(2).isEmpty());
    EXPECT_NE(window->Tree().ZnajdzNoda(2), nullptr);
    QTreeWidget* list = window->lvwNodes();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QTreeWidgetItem* row = list->topLevelItem(1);
    ASSERT_EQ(row->data(0, Qt::UserRole).toInt(), 2);
    EXPECT_EQ(row->text(4), "gone.mp3");
    EXPECT_TRUE(row->toolTip(4).contains(gone));

    // The user deletes the track from its row and saves: the next opening
    // asks nothing, and the source stays open as any source without tracks.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    ASSERT_EQ(window->Editor().editor().lngSelectedTrack, 2);
    QPushButton* remove = window->Commands().button("cmdUsun");
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    ASSERT_EQ(window->cPozycje()->Count(), 1);
    projects.mnuFile_S_Click();
    messages->shown.clear();
    projects.ResetProject();
    ASSERT_TRUE(projects.OtworzPlik(path, true, false, false));
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(window->cPozycje()->Count(), 1);
    EXPECT_EQ(Program().session.OpenFiles->Count(), 2);
}

TEST_F(ProjectCommandsTest, AScriptRunHoldsTheWindowBusyAndEndsEmpty) {
    struct Probe : ScriptExport {
        frmDazudizi* window;
        int tracks = -1;
        bool enabled = true, ready = true;
        void Run(const ScriptExportRequest& r) override {
            tracks = r.tracks->Count();
            enabled = window->isEnabled();
            ready = window->CanChangeProject();
        }
    };
    auto probe = std::make_unique<Probe>();
    probe->window = window;
    Probe* seen = probe.get();
    auto previous = window->SetScriptExporter(std::move(probe));

    const QString script =
        test::WriteFile(test::MakeTempDir("script") + "/s.kbs",
                        "[Source Files]\n1:" + test::MediaFile("cbr_noinfo.mp3").toUtf8() +
                            "\n[Destination Files]\n1:a.mp3:0:1:20\n");
    messages->answers.enqueue(mb::Yes);
    EXPECT_FALSE(commands->OtworzPlik(script, true, true, false));
    const auto used = window->SetScriptExporter(std::move(previous)); // keeps `seen` alive

    EXPECT_EQ(seen->tracks, 1);
    EXPECT_FALSE(seen->enabled);
    EXPECT_FALSE(seen->ready);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->CanChangeProject());
    EXPECT_EQ(window->cPozycje()->Count(), 0);
    EXPECT_FALSE(store->values.contains("F1"));
}

TEST_F(ProjectCommandsTest, ANewOrOpenedProjectEndsALinkThatWasWaiting) {
    const QString source = openTestSource();
    for (std::int32_t n = 1; n <= 3; ++n) {
        addTrack(n, source);
        window->cPozycje()->Item(n)->lngLeft = 3000 * n;
        window->cPozycje()->Item(n)->lngTop = 1500;
        window->cPozycje()->Item(n)->lngTrack = n == 3 ? 3 : n - 1; // 3 detached
    }
    window->DrawTrackGraph(true);
    bool keepName = true;
    ASSERT_TRUE(window->Projects().Zapisz(true, keepName, "chain"));
    const QString path = window->Projects().ProjectFile();
    GraphEditor& graph = window->Editor().editor();
    TrackSurface* surface = window->Editor().surface();
    const auto click = [&](QPoint twips) {
        QTest::mouseClick(surface, Qt::LeftButton, {}, TrackSurface::toPixels(twips));
    };

    // A click on the line 1 -> 2 waits for its new predecessor; File > New.
    click(QPoint(4500, 1500));
    ASSERT_TRUE(graph.linkMode());
    messages->answers.enqueue(mb::No); // 3008: do not save first
    window->Menus().item("mnuFile_Nowy")->trigger();
    ASSERT_EQ(window->cPozycje()->Count(), 0);
    EXPECT_FALSE(graph.linkMode());
    click(graph.startCentre()); // the program used to end here
    EXPECT_FALSE(graph.linkMode());

    // Link mode from the menu's Connect, then the project reopened from the
    // recent list: the next click selects, it links nothing.
    ASSERT_TRUE(window->OtworzPlik(path, 1, false, false));
    click(QPoint(9000, 1500));
    window->Menus().item("mnuTrack_Con_Connect")->trigger();
    ASSERT_TRUE(graph.linkMode());
    messages->answers.enqueue(mb::No);
    window->Menus().item("mnuPlik_End(2)")->trigger();
    ASSERT_EQ(window->cPozycje()->Count(), 3);
    EXPECT_FALSE(graph.linkMode());
    click(QPoint(6000, 1500));
    EXPECT_EQ(window->cPozycje()->Item(2)->lngTrack, 1);
    EXPECT_TRUE(window->cPozycje()->Item(3)->colNastepnik.isEmpty());
    EXPECT_EQ(graph.lngSelectedTrack, 2);
}
