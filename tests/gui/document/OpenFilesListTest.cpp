/*
 * Tests frmPliki, the window listing the session's open files, through the OpenFilesOwner
 * interface it is given. The owner class reads and writes an OwnerState that the fixture keeps, so
 * each test can check afterwards which files went to the tag editor and how often the undo history
 * was cleared. Questions are answered from the queue in messages->answers, and what the window
 * showed is checked by text number in messages->shown.
 */
#include "core/app/MessageService.h"
#include "core/app/ProgramObjects.h"
#include "support/ProgramState.h"
#include "core/app/TextCatalog.h"
#include "core/document/cPozycjaMP3.h"
#include "core/document/cPozycjeMP3.h"
#include "core/document/cPozycjePlikow.h"
#include "gui/app/ModalDriver.h"
#include "gui/app/QtMessageService.h"
#include "gui/document/frmPliki.h"
#include "platform/settings/MemorySettingsStore.h"
#include "support/ScriptedMessages.h"
#include "support/TestEnvironment.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "support/BasicServices.h"

using namespace kelbrin;

namespace {

// The project's owner as the test keeps it: its tracks, the undo clears and
// the files given to the tag editor.
struct OwnerState {
    std::shared_ptr<cPozycjeMP3> tracks;
    int undoClears = 0;
    QStringList tagged;
    bool idle = true;
};

// Every call either reads or updates the OwnerState it was built with, so its effects show up in
// the fixture's fields.
class FakeOpenFilesOwner final : public OpenFilesOwner {
public:
    explicit FakeOpenFilesOwner(OwnerState& state) : m_state(state) {}
    EditorSession& session() const override { return Program().session; }
    std::shared_ptr<cPozycjeMP3> tracks() const override { return m_state.tracks; }
    void clearUndoHistory() override { ++m_state.undoClears; }
    bool canOpenTagEditor() const override { return true; }
    void openTagEditor(std::shared_ptr<cPozycjaPlikow> f) override { m_state.tagged << f->strFileName; }
    // Follows idle, which a test sets to false to make the window refuse to close files.
    bool canChangeFiles() const override { return m_state.idle; }

private:
    // A reference to the fixture's state. The window is deleted in TearDown, before the fixture's
    // members are destroyed, so the reference never dangles.
    OwnerState& m_state;
};

class OpenFilesListTest : public ::testing::Test, protected test::BasicServices {
protected:
    // OpenFiles is given a fresh empty list after the reset, so each test starts with no open
    // files and no tracks.
    void SetUp() override {
        test::ResetProgramObjects();
        Program().session.OpenFiles = std::make_shared<cPozycjePlikow>();
        owner.tracks = std::make_shared<cPozycjeMP3>();
    }
    void TearDown() override {
        // If the window has already deleted itself, the QPointer is null and this delete does
        // nothing.
        delete window.data();
    }
    // Appends a record to the session's list. With noSave true, selecting that row leaves the tag
    // button disabled, as the second test shows.
    void open(const char* path, bool noSave = false) {
        auto f = std::make_shared<cPozycjaPlikow>();
        f->strFileName = path;
        f->blnNoSave = noSave;
        Program().session.OpenFiles->Add(f);
    }
    QStringList listed() const {
        QStringList texts;
        for (int i = 0; i < window->lstFile->count(); ++i)
            texts << window->lstFile->item(i)->text();
        return texts;
    }

    // Each call makes a new owner over the same OwnerState and hands its ownership to PokazMnie.
    std::unique_ptr<OpenFilesOwner> services() { return std::make_unique<FakeOpenFilesOwner>(owner); }

    OwnerState owner;
    // These aliases are declared after owner, so they bind to fields that are already built.
    std::shared_ptr<cPozycjeMP3>& tracks = owner.tracks;
    int& undoClears = owner.undoClears;
    QStringList& tagged = owner.tagged;
    QPointer<frmPliki> window;
};

} // namespace

// With an empty list no window is made, and one message is the only effect.
TEST_F(OpenFilesListTest, WithoutOpenFilesItOnlySaysSo) {
    EXPECT_EQ(frmPliki::PokazMnie(services()), nullptr);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].textNumber, 3014);
}

TEST_F(OpenFilesListTest, ListsFilesAndFollowsTheSelectionForTheTagButton) {
    open("/A.mp3");
    open("/B.wma", true);
    open("/C.mp3");
    window = frmPliki::PokazMnie(services());
    ASSERT_TRUE(window);
    EXPECT_EQ(listed(), (QStringList{"/A.mp3", "/B.wma", "/C.mp3"}));
    EXPECT_EQ(window->lstFile->currentRow(), 0);
    EXPECT_TRUE(window->cmdTAG->isEnabled());
    window->lstFile->setCurrentRow(1);
    EXPECT_FALSE(window->cmdTAG->isEnabled());
    window->lstFile_DblClick();
    EXPECT_TRUE(tagged.isEmpty());
    window->lstFile->setCurrentRow(2);
    window->lstFile_DblClick();
    EXPECT_EQ(tagged, QStringList{"/C.mp3"});
    // A second call returns the window already shown instead of making another.
    EXPECT_EQ(frmPliki::PokazMnie(services()), window.data()); // one window only
}

// Item is indexed from 1: once B is removed, Item(2) is the last of the two remaining files. C is
// used by a track, so the third attempt is refused with a message and the undo history is not
// cleared again.
TEST_F(OpenFilesListTest, ClosesOnlyFilesThatNoTrackUses) {
    open("/A.mp3");
    open("/B.mp3");
    open("/C.mp3");
    auto track = std::make_shared<cPozycjaMP3>();
    track->strFileNameSource = "/C.mp3";
    tracks->Add(track);
    window = frmPliki::PokazMnie(services());

    window->lstFile->setCurrentRow(1);
    messages->answers.enqueue(mb::No);
    window->cmdUsun_Click();
    EXPECT_EQ(Program().session.OpenFiles->Count(), 3);

    messages->answers.enqueue(mb::Yes);
    window->cmdUsun_Click();
    EXPECT_EQ(Program().session.OpenFiles->Count(), 2);
    EXPECT_EQ(Program().session.OpenFiles->Item(2)->strFileName, "/C.mp3");
    EXPECT_EQ(listed(), (QStringList{"/A.mp3", "/C.mp3"}));
    EXPECT_EQ(undoClears, 1);

    window->lstFile->setCurrentRow(1);
    messages->answers.enqueue(mb::Yes);
    window->cmdUsun_Click();
    EXPECT_EQ(messages->shown.last().textNumber, 3099);
    EXPECT_EQ(Program().session.OpenFiles->Count(), 2);
    EXPECT_EQ(undoClears, 1);
}

TEST_F(OpenFilesListTest, EnterClosesTheWindow) {
    open("/A.mp3");
    window = frmPliki::PokazMnie(services());
    window->lstFile->setFocus();
    QTest::keyClick(window->lstFile, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Either outcome counts, whether the window deleted itself (null pointer) or only hid.
    EXPECT_TRUE(!window || !window->isVisible());
}

// Fault mended: Enter pressed to answer a box closed the box on its press and
// this window on its release.
TEST_F(OpenFilesListTest, TheReleaseOfAnEnterThatAnsweredABoxLeavesTheWindowOpen) {
    open("/A.mp3");
    open("/B.mp3");
    // Puts in the real Qt message service so that a QMessageBox is actually shown. The scripted
    // service it returns is put back at the end of the test.
    auto scripted = SetMessageService(std::make_unique<QtMessageService>());
    window = frmPliki::PokazMnie(services());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 60000));
    // Only a key press goes to the box. This leaves the key's release to reach the file window,
    // which is what ExpectOnlyItsOwnKeyCloses then checks.
    test::WhenModal<QMessageBox>([](QMessageBox* box) { QTest::keyPress(box, Qt::Key_Return); });
    QTest::mouseClick(window->cmdUsun, Qt::LeftButton); // asks whether to close the file
    EXPECT_EQ(Program().session.OpenFiles->Count(), 1); // Enter said yes
    test::ExpectOnlyItsOwnKeyCloses(window.data(), Qt::Key_Return);
    SetMessageService(std::move(scripted));
}

// While canChangeFiles is false, the window explains itself and asks nothing, so no queued answer
// is used.
TEST_F(OpenFilesListTest, NoFileIsClosedWhileALongOperationRuns) {
    open("/A.mp3");
    bool& idle = owner.idle;
    idle = false;
    window = frmPliki::PokazMnie(services());
    window->cmdUsun_Click();
    EXPECT_EQ(Program().session.OpenFiles->Count(), 1);
    ASSERT_EQ(messages->shown.size(), 1); // says why, asks nothing
    EXPECT_EQ(messages->shown[0].textNumber, 7180);
    messages->shown.clear();
    idle = true;
    messages->answers.enqueue(mb::Yes);
    window->cmdUsun_Click();
    EXPECT_EQ(Program().session.OpenFiles->Count(), 0);
}

TEST_F(OpenFilesListTest, DraggedToItsSmallestItKeepsRowsAndItsButtonsWholeAndApart) {
    open("/music/first.mp3");
    open("/music/second.mp3");
    window = frmPliki::PokazMnie(services());
    // Asks for a size far below what the layout needs. The checks then hold whatever size the
    // window actually takes.
    window->resize(40, 40);
    QCoreApplication::processEvents();
    const QRect inside = window->rect();
    QWidget* parts[] = {window->lstFile, window->cmdUsun, window->cmdTAG, window->cmdOK};
    for (QWidget* w : parts) {
        EXPECT_TRUE(inside.contains(w->geometry())) << w->objectName().toStdString();
        for (QWidget* other : parts) {
            if (other != w) {
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << w->objectName().toStdString() << " over " << other->objectName().toStdString();
            }
        }
    }
    // The list's visible area must still fit at least two rows of its height.
    EXPECT_GE(window->lstFile->viewport()->height(), 2 * window->lstFile->sizeHintForRow(0));
}
