/*
 * Tests the split dialog (frmPozycje) and the routes that reach it: AddTrackThroughSplit,
 * SplitAtOnce, SplitLauncher and ImportCueSheet, all run against the host the SplitTest base
 * provides. Most tests open copies of media files, show the dialog with a fixed date so that the
 * suggested output name is predictable, and set options. They then press OK or Cancel and check
 * the host's track list, the message numbers shown and the saved settings. The dialog exists once
 * at a time: show returns it, Instance finds it, and closed() flushes posted deletions before
 * asking whether it is gone. Tests that change the locale, code page or language put them back for
 * the tests that follow.
 */
#include "core/export/SplitTestSupport.h"
#include "support/ProgramState.h"

#include "core/app/PathProcedures.h"
#include "core/export/SplitSource.h"
#include "core/export/SplitTime.h"
#include "gui/export/SplitCommands.h"
#include "gui/export/SplitLauncher.h"
#include "gui/export/frmPozycje.h"
#include "gui/app/ModalDriver.h"
#include "platform/text/AnsiCodec.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

using namespace kelbrin;

namespace {

class SplitDialogTest : public test::SplitTest {
protected:
    void TearDown() override {
        // Deletes a dialog that a refused or failed test left open, so the next PokazMnie starts
        // with no instance.
        if (frmPozycje::Instance())
            delete frmPozycje::Instance();
        // Tests set an English or Polish default locale, and its decimal separator would otherwise
        // carry into the tests after them.
        QLocale::setDefault(QLocale::system());
        SplitTest::TearDown();
    }
    // newTrack false opens the dialog in edit mode for an existing track. The fixed date fixes the
    // suggested output name that ManualOk checks.
    frmPozycje* show(std::shared_ptr<cPozycjaMP3> track, bool newTrack = true) {
        SplitOpenOptions o;
        o.newTrack = newTrack;
        o.date = QDateTime(QDate(2026, 12, 8), QTime(2, 43, 37));
        return frmPozycje::PokazMnie(host, std::move(track), o);
    }
    // Closing only posts the dialog's deletion. Sending the posted DeferredDelete events lets
    // Instance report nullptr within the same test step.
    bool closed() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frmPozycje::Instance() == nullptr;
    }
    void pick(frmPozycje* w, const QString& source) {
        w->cboPlikZ->setCurrentIndex(w->cboPlikZ->findText(source));
        // The handler is called after the index changes so that the dialog reacts to the new
        // source as it would to a user's pick.
        w->cboPlikZ_Click();
    }
};

} // namespace

TEST_F(SplitDialogTest, AddTrackWithoutSourcesAsksForOneAndRemembersTheChoices) {
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // The setting is stored with a point whatever the locale; the box shows it in the locale's
    // form.
    settings->values["LMinDiv"] = "2.5";
    const QString path = test::MakeTempDir("add") + "/first.mp3";
    ASSERT_TRUE(QFile::copy(test::MediaFile("vbr_xing.mp3"), path));
    host->dialogChoice = path;
    AddTrackThroughSplit(host, nullptr);
    frmPozycje* w = frmPozycje::Instance();
    ASSERT_TRUE(w);
    // openCalls records each call to the host's open dialog. The one call, with an empty argument,
    // happens because no source was open.
    EXPECT_EQ(host->openCalls, QStringList{""}); // the open dialog, since nothing was open
    // addButton records each enabling of the host's add button: false while the dialog is up, true
    // again after it closes.
    EXPECT_EQ(host->addButton, QList<bool>{false});
    EXPECT_EQ(w->cboPlikZ->currentText(), path);
    EXPECT_EQ(w->chkVBR->isChecked(), FindOpenFile(Program().session, path)->blnVBR);
    EXPECT_EQ(w->txtMin->text(), "2,5");
    // optDest[2] is the segment-list choice. It stays disabled because no .tim file lies beside
    // this source; compare SegmentListAndCueSheetBesideTheSource.
    EXPECT_FALSE(w->optDest[2]->isEnabled());

    w->optDest[1]->setChecked(true);
    EXPECT_TRUE(w->txtMin->isEnabled());
    EXPECT_FALSE(w->cboPlikD->isEnabled());
    // Cancel adds no track, but it still saves the chosen option 1 and the interval, the interval
    // again with a point.
    w->cmdAnuluj_Click();
    EXPECT_TRUE(closed());
    EXPECT_EQ(host->addButton.last(), true);
    EXPECT_EQ(settings->values.value("OpenType"), "1");
    EXPECT_EQ(settings->values.value("LMinDiv"), "2.5");
    EXPECT_EQ(host->tracks->Count(), 0);
}

TEST_F(SplitDialogTest, ManualOkMakesTheTrackAndClosesRefusalsKeepItOpen) {
    const auto file = openCopy("cbr_noinfo.mp3", "song.mp3");
    frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cboPlikZ->currentText(), file->strFileName);
    EXPECT_EQ(w->cboPlikD->currentText(), "20261208__02_43_37.mp3");

    // A name with a folder part is refused with 3005, and the dialog stays open for another try.
    w->cboPlikD->setEditText("sub/dir.mp3");
    w->cmdOK_Click();
    EXPECT_EQ(shownNumbers(), QList<int>{3005});
    EXPECT_FALSE(closed());

    w->cboPlikD->setEditText("piece.MP3");
    // On focus the cursor stops before the extension: 5 for "piece.MP3", so an upper-case
    // extension is recognized as well.
    w->cboPlikD_GotFocus();
    EXPECT_EQ(w->cboPlikD->lineEdit()->cursorPosition(), 5);
    w->cmdOK_Click();
    // In manual mode OK makes one track spanning the whole source. It shows the track in the
    // panel, enables copying and takes exactly one undo snapshot.
    ASSERT_EQ(host->tracks->Count(), 1);
    const auto track = host->tracks->Item(1);
    EXPECT_EQ(track->strFileName, "piece.MP3");
    EXPECT_EQ(EndTime(*track), SecondsToTrackTime(SourceDuration(*file)));
    EXPECT_EQ(host->panel, QList<std::shared_ptr<cPozycjaMP3>>{track});
    EXPECT_EQ(host->copyEnabled, 1);
    EXPECT_EQ(host->undoSnapshots, 1);
    EXPECT_TRUE(closed());
}

TEST_F(SplitDialogTest, EveryNMinutesChecksItsNumbersBeforeCutting) {
    const auto file = openCopy("cbr_noinfo.mp3");
    frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
    w->optDest[1]->setChecked(true);
    // An interval of 0 fails validation, and OK then shows 3681. 0,05 minutes is 3 seconds and
    // passes.
    w->txtMin->setText("0");
    EXPECT_FALSE(w->txtMin_Validate());
    w->cmdOK_Click();
    w->txtMin->setText("0,05");
    EXPECT_TRUE(w->txtMin_Validate());
    // With a valid interval, an overlap of 5 is still refused with 3689, and no track is made.
    w->txtOverlap->setText("5");
    w->cmdOK_Click();
    EXPECT_EQ(shownNumbers(), (QList<int>{3681, 3689}));
    EXPECT_EQ(host->tracks->Count(), 0);

    // A blank overlap validates as zero, and the box is rewritten to "0".
    w->txtOverlap->setText("  ");
    EXPECT_TRUE(w->txtOverlap_Validate());
    EXPECT_EQ(w->txtOverlap->text(), "0");
    w->cmdOK_Click();
    // At overlap 0 the pieces touch: a 10 s source cut every 3 s gives 0-3, 3-6, 6-9 and 9-10,
    // which is four tracks.
    EXPECT_EQ(host->tracks->Count(), 4); // 3 s pieces of a 10 s source
    EXPECT_EQ(StartTime(*host->tracks->Item(2)), EndTime(*host->tracks->Item(1)));
    EXPECT_TRUE(closed());
    // The setting keeps a point though the Polish-free default locale of this test is irrelevant
    // to it: storage is always in the "0.05" form checked here.
    EXPECT_EQ(settings->values.value("LMinDiv"), "0.05");
}

TEST_F(SplitDialogTest, TheNumberBoxesTakeAPointOrACommaAndShowTheSeparatorInUse) {
    const auto file = openCopy("cbr_noinfo.mp3");
    // Real key events run the box's input filtering as a user's typing would. setText alone skips
    // it, as the pasted case shows.
    const auto typeInto = [](QLineEdit* box, const QString& keys) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, keys);
    };
    // English: "." is the separator; a "," typed for it shows as "." too.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A comma stored earlier is still read as the separator and is shown in the English form.
    settings->values["LMinDiv"] = "2,5"; // as an older run left it
    frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
    EXPECT_EQ(w->txtMin->text(), "2.5");
    w->optDest[1]->setChecked(true);
    typeInto(w->txtMin, "0.05");
    EXPECT_EQ(w->txtMin->text(), "0.05");
    // The typed comma becomes the point, and the second separator is dropped: "0,5." ends as
    // "0.5".
    typeInto(w->txtOverlap, "0,5.");
    EXPECT_EQ(w->txtOverlap->text(), "0.5");
    w->txtOverlap->setText("1.5x"); // pasted
    // setText emits no textEdited signal, so the test emits it to run the filter that a paste
    // triggers; the stray letter is removed.
    Q_EMIT w->txtOverlap->textEdited(w->txtOverlap->text());
    EXPECT_EQ(w->txtOverlap->text(), "1.5");
    typeInto(w->txtOverlap, "0");
    w->cmdOK_Click();
    EXPECT_EQ(host->tracks->Count(), 4); // 3 s pieces of a 10 s source
    EXPECT_TRUE(closed());
    EXPECT_EQ(settings->values.value("LMinDiv"), "0.05");

    // Polish: "," is shown, a typed "." becomes it; the setting keeps ".".
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // Reopened under the Polish locale, the box shows the value saved by the last OK, now with a
    // comma.
    w = show(std::make_shared<cPozycjaMP3>());
    EXPECT_EQ(w->txtMin->text(), "0,05");
    w->optDest[1]->setChecked(true);
    typeInto(w->txtMin, "2.5");
    EXPECT_EQ(w->txtMin->text(), "2,5");
    w->cmdAnuluj_Click();
    EXPECT_TRUE(closed());
    EXPECT_EQ(settings->values.value("LMinDiv"), "2.5");
}

TEST_F(SplitDialogTest, SegmentListAndCueSheetBesideTheSource) {
    const auto file = openCopy("cbr_noinfo.mp3", "talk.mp3");
    const QString base = StripExtension(file->strFileName);
    // A .tim list after a blank first line holds pairs of a start and a negated end, in seconds:
    // here 2-4 and 6-9.
    test::WriteFile(base + ".tim", "\r\n2\r\n-4\r\n6\r\n-9");
    frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
    EXPECT_TRUE(w->optDest[2]->isEnabled());
    w->optDest[3]->setChecked(true);
    // The cue file box defaults to the source's path with its extension replaced by .cue.
    EXPECT_EQ(w->txtCueFile->text(), base + ".cue");
    w->cmdOK_Click();
    EXPECT_EQ(shownNumbers(), QList<int>{3242}); // no sheet there yet

    // An index with frame 80, beyond the 75 frames of a CUE second, leaves no usable track. Two
    // messages follow, and the dialog stays open.
    test::WriteFile(base + ".cue", "TRACK 01 AUDIO\r\nINDEX 01 00:00:80\r\n");
    w->cmdOK_Click();
    EXPECT_EQ(shownNumbers(), (QList<int>{3242, 3684, 3682}));
    EXPECT_EQ(host->tracks->Count(), 0);
    EXPECT_FALSE(closed());

    test::WriteFile(base + ".cue", "TRACK 01 AUDIO\r\nTITLE A\r\nINDEX 01 00:00:00\r\n"
                                   "TRACK 02 AUDIO\r\nTITLE B\r\nINDEX 01 00:05:00");
    // The sheet's two tracks are added in the order they appear in the sheet, and the dialog
    // closes.
    w->cmdOK_Click();
    ASSERT_EQ(host->tracks->Count(), 2);
    EXPECT_EQ(host->tracks->Item(1)->strLabel, "A"); // in the sheet's order
    EXPECT_EQ(host->tracks->Item(2)->strLabel, "B");
    EXPECT_TRUE(closed());

    // Reopened with the segment list, the dialog adds that list's two pieces after the cue's two
    // and saves option 2.
    w = show(std::make_shared<cPozycjaMP3>());
    w->optDest[2]->setChecked(true);
    w->cmdOK_Click();
    ASSERT_EQ(host->tracks->Count(), 4);
    EXPECT_EQ(StartTime(*host->tracks->Item(4)), (TrackTime{0, 6, 0}));
    EXPECT_EQ(EndTime(*host->tracks->Item(4)), (TrackTime{0, 9, 0}));
    EXPECT_EQ(settings->values.value("OpenType"), "2");
}

// Fault mended: a segment list that outlasts its source (the file was cut
// since) made tracks of audio that is not there, ending or lying wholly past
// the source's end.
TEST_F(SplitDialogTest, SegmentListPiecesStopAtTheEndOfTheSource) {
    // The list runs past a source of about 10 s. 2-5 stays as it is, 7-40 is cut at the source's
    // end, and 50-60, lying wholly past the end, is named in 7344 and not made.
    const auto file = openCopy("cbr_noinfo.mp3", "cut.mp3"); // about 10 seconds
    test::WriteFile(StripExtension(file->strFileName) + ".tim", "\r\n2\r\n-5\r\n7\r\n-40\r\n50\r\n-60");
    frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
    w->optDest[2]->setChecked(true);
    // A mouse click reaches OK through the button's signal connection, not through a direct
    // handler call.
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_EQ(shownNumbers(), QList<int>{7344});
    EXPECT_TRUE(messages->shown.value(0).text.endsWith(": 50-60"));
    ASSERT_EQ(host->tracks->Count(), 2);
    EXPECT_EQ(StartTime(*host->tracks->Item(2)), (TrackTime{0, 7, 0}));
    EXPECT_EQ(EndTime(*host->tracks->Item(2)), SecondsToTrackTime(SourceDuration(*file)));
}

// Fault mended: a pair of the list that ends before it starts (a list edited
// by hand, or damaged) made no track and said nothing, so the user never knew
// a segment was missing. A pair within one second is only left out.
TEST_F(SplitDialogTest, SegmentListPairsThatEndBeforeTheyStartAreNamedByTheirLine) {
    const auto file = openCopy("cbr_noinfo.mp3", "edited.mp3");
    // The pairs are 2-5, 8-6, 7-7 and 6-9, with the noise line passed over and not shifting them.
    // 8-6 is named by its line, 5; 7-7 is within a second and is only dropped.
    test::WriteFile(StripExtension(file->strFileName) + ".tim",
                    "\r\n2\r\n-5\r\nnoise\r\n8\r\n-6\r\n7\r\n-7\r\n6\r\n-9");
    frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
    w->optDest[2]->setChecked(true);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(shownNumbers(), QList<int>{7430});
    const QString text = messages->shown.value(0).text;
    EXPECT_TRUE(text.contains("edited.tim") && text.endsWith(": 5 (8-6)")) << text.toStdString();
    ASSERT_EQ(host->tracks->Count(), 2);
    EXPECT_EQ(StartTime(*host->tracks->Item(2)), (TrackTime{0, 6, 0}));
    EXPECT_TRUE(closed());
}

// Fault mended: a sheet saved as UTF-16 behind its byte-order mark (the
// "Unicode" sheets of CD rippers) was read byte by byte and said to hold no
// track.
TEST_F(SplitDialogTest, CueSheetsBehindAByteOrderMarkAreRead) {
    const auto file = openCopy("cbr_noinfo.mp3", "album.mp3");
    const QString base = StripExtension(file->strFileName);
    const QString text = QStringLiteral("TITLE \"Płyta\"\r\nFILE \"album.mp3\" MP3\r\n"
                                        "  TRACK 01 AUDIO\r\n    TITLE \"Źródło\"\r\n    INDEX 01 00:00:00\r\n"
                                        "  TRACK 02 AUDIO\r\n    TITLE \"Koniec\"\r\n    INDEX 01 00:03:00\r\n");
    // Written as UTF-16 little-endian: the FF FE mark, then each character's low byte before its
    // high byte.
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : text) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    test::WriteFile(base + ".cue", utf16);
    // With the system code page forced to 1252, only the letters that titles need and that page
    // lacks, Ź and ł, are reported. The scope guard restores the code page even when an assertion
    // returns early.
    AnsiCodec::OverrideSystemCodePage(1252);
    const auto restore = qScopeGuard([] { AnsiCodec::OverrideSystemCodePage(0); });
    frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
    w->optDest[3]->setChecked(true);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    // Read whole; only what the tag titles cannot hold in Windows-1252 is told.
    ASSERT_EQ(shownNumbers(), QList<int>{3370});
    EXPECT_EQ(messages->shown[0].text, GetText(3370, "|1", "Title", "|2", QString::fromUtf8("Ź, ł")));
    ASSERT_EQ(host->tracks->Count(), 2);
    EXPECT_EQ(host->tracks->Item(1)->strTitle, QStringLiteral("Źródło"));
    EXPECT_EQ(StartTime(*host->tracks->Item(2)), (TrackTime{0, 3, 0}));
    EXPECT_TRUE(closed());
}

// Fault mended: a damaged sheet of a few megabytes named every one of its
// skipped blocks in one box, which took minutes to lay out while the program
// stood still.
TEST_F(SplitDialogTest, AHugeDamagedCueSheetIsReportedInAShortMessage) {
    const auto file = openCopy("cbr_noinfo.mp3", "big.mp3");
    const QString base = StripExtension(file->strFileName);
    // Enough skipped tracks that listing them all would make a box of
    // hundreds of kilobytes.
    const int blocks = 30000;
    QByteArray sheet;
    // Every block's index uses frame 80, so all 30000 blocks are skipped.
    for (int i = 1; i <= blocks; ++i)
        sheet += "TRACK " + QByteArray::number(i) + " AUDIO\r\nINDEX 01 00:00:80\r\n";
    test::WriteFile(base + ".cue", sheet);
    frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
    w->optDest[3]->setChecked(true);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(shownNumbers(), (QList<int>{3684, 3682}));
    const QString text = messages->shown.first().text;
    // The report stays under 1000 characters, yet it names the first blocks and one near the end.
    EXPECT_LT(text.size(), 1000);
    EXPECT_TRUE(text.contains("1, 2, 3, ")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(blocks - 30))) << text.toStdString();
    EXPECT_EQ(host->tracks->Count(), 0);
}

TEST_F(SplitDialogTest, EditModePointsATrackAtAnotherSource) {
    const auto a = openCopy("cbr_noinfo.mp3", "a.mp3");
    const auto b = openCopy("vbr_xing.mp3", "b.mp3");
    auto track = std::make_shared<cPozycjaMP3>();
    track->lngNrPozycji = 5;
    track->strFileNameSource = a->strFileName;
    track->strFileName = "old.mp3";
    host->tracks->Add(track);
    // Checked again at the end to show that edit mode hands out no new track number.
    Program().session.NextTrackNo = 6;

    frmPozycje* w = show(track, false);
    // Edit mode offers only single-track choices; the interval and segment-list options are
    // disabled.
    EXPECT_FALSE(w->optDest[1]->isEnabled());
    EXPECT_FALSE(w->optDest[2]->isEnabled());
    EXPECT_EQ(w->cboPlikZ->currentText(), a->strFileName);
    EXPECT_EQ(w->cboPlikD->currentText(), "old.mp3");
    pick(w, b->strFileName);
    w->cboPlikD->setEditText("new.mp3");
    w->cmdOK_Click();
    EXPECT_EQ(track->strFileNameSource, b->strFileName);
    EXPECT_EQ(track->strFileName, "new.mp3");
    // Only row 5 is refreshed, one undo snapshot is taken and the track count is unchanged. Edit
    // mode writes no OpenType setting.
    EXPECT_EQ(host->rowsRefreshed, QList<std::int32_t>{5});
    EXPECT_EQ(host->undoSnapshots, 1);
    EXPECT_EQ(host->tracks->Count(), 1);
    EXPECT_EQ(Program().session.NextTrackNo, 6);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(settings->values.contains("OpenType"));

    w = show(track, false);
    // The track is removed while the dialog still holds it. OK then shows 3685 and keeps the
    // dialog open instead of editing a track that is no longer listed.
    host->tracks->Remove(1); // deleted while the dialog was open
    w->cmdOK_Click();
    EXPECT_EQ(shownNumbers(), QList<int>{3685});
    EXPECT_FALSE(closed());
}

TEST_F(SplitDialogTest, RunAtOnceReusesTheOpenSourceAndKeepsTheCallersFields) {
    const auto file = openCopy("cbr_noinfo.mp3", "long.mp3");
    openCopy("cbr_info.mp3", "later.mp3"); // the list would preselect this one
    auto cue = std::make_shared<cPozycjaMP3>();
    cue->strFileNameSource = file->strFileName;
    SetStartTime(*cue, {0, 1, 0});
    SetEndTime(*cue, {0, 3, 133});
    cue->strTitle = "Imported";
    // The cut happens without any dialog. It reuses the open source the track names, calls no open
    // dialog and takes the output name from the given date.
    SplitAtOnce(host, cue, true, QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5)));
    EXPECT_TRUE(host->openCalls.isEmpty());
    EXPECT_EQ(Program().session.OpenFiles->Count(), 2);
    ASSERT_EQ(host->tracks->Count(), 1);
    EXPECT_EQ(EndTime(*cue), (TrackTime{0, 3, 133}));
    EXPECT_EQ(cue->strFileNameSource, file->strFileName);
    EXPECT_EQ(cue->strFileName, "20270101__00_00_05.mp3");
    EXPECT_TRUE(host->panel.isEmpty());
    EXPECT_EQ(host->undoSnapshots, 0); // the command that runs it takes the snapshot
    EXPECT_EQ(frmPozycje::Instance(), nullptr);

    auto lost = std::make_shared<cPozycjaMP3>();
    lost->strFileNameSource = test::MakeTempDir("gone") + "/gone.mp3";
    // A source that is neither open nor on disk yields 3025, and no track is cut from any other
    // open file.
    SplitAtOnce(host, lost, true, QDateTime());
    EXPECT_EQ(host->tracks->Count(), 1); // nothing cut from another file instead
    EXPECT_EQ(shownNumbers(), QList<int>{3025});
}

TEST_F(SplitDialogTest, TheRecorderHandOverCutsByTheSegmentList) {
    const auto file = openCopy("cbr_noinfo.mp3", "rec.mp3");
    test::WriteFile(StripExtension(file->strFileName) + ".tim", "\r\n1\r\n-3\r\n5\r\n-8");
    auto recording = std::make_shared<cPozycjaMP3>();
    recording->strFileNameSource = file->strFileName;
    recording->strLabel = "rec";
    recording->lngTrack = 1;
    // In SegmentList mode the handed-over track becomes the list's first piece, 1-3, and the next
    // pair, 5-8, is added after it.
    SplitAtOnce(host, recording, true, QDateTime(), SplitMode::SegmentList);
    ASSERT_EQ(host->tracks->Count(), 2);
    EXPECT_EQ(host->tracks->Item(1), recording);
    EXPECT_EQ(EndTime(*recording), (TrackTime{0, 3, 0}));
    EXPECT_EQ(StartTime(*host->tracks->Item(2)), (TrackTime{0, 5, 0}));
}

TEST_F(SplitDialogTest, CueImportNeedsASelectedTrack) {
    ImportCueSheet(host, Program().settings, nullptr);
    EXPECT_EQ(shownNumbers(), QList<int>{3686});
}

TEST_F(SplitDialogTest, KeysActOnlyWhenTheyWentDownHere) {
    openCopy("cbr_noinfo.mp3");
    frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
    w->txtMin->setEnabled(true);
    w->txtMin->setFocus();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    // Focus depends on the window system. Where none is given, the test is skipped rather than
    // reported as failing.
    if (w->focusWidget() != w->txtMin)
        GTEST_SKIP() << "the platform gives no focus";
    // Return in the interval box, enabled here by hand, makes no track.
    QTest::keyClick(w->txtMin, Qt::Key_Return);
    EXPECT_EQ(host->tracks->Count(), 0);
    // A release with no press in this dialog must not close it. Only an Escape both pressed and
    // released here closes it.
    QTest::keyRelease(w->txtMin, Qt::Key_Escape); // went down elsewhere
    EXPECT_FALSE(closed());
    w->cboPlikD->setFocus();
    QTest::keyClick(w->cboPlikD, Qt::Key_Escape);
    EXPECT_TRUE(closed());
}

TEST_F(SplitDialogTest, PasteAsNewThroughTheEditorsSeam) {
    const auto file = openCopy("cbr_noinfo.mp3", "clip.mp3");
    QList<std::int32_t> added;
    // The launcher reaches the host through a factory that returns it as a SplitHost.
    SplitLauncher launcher([this] { return std::static_pointer_cast<SplitHost>(host); }, nullptr);
    SplitDialogRequest request;
    request.track = std::make_shared<cPozycjaMP3>();
    request.track->strFileNameSource = file->strFileName;
    request.track->strTitle = "Kept";
    request.newTrack = true;
    request.runAtOnce = true;
    request.date = 46364.5; // 8 December 2026, noon
    // tracksAdded receives the numbers of the tracks made, here just 1.
    request.tracksAdded = [&added](const QList<std::int32_t>& numbers) { added += numbers; };
    launcher.PokazMnie(request);
    ASSERT_EQ(host->tracks->Count(), 1);
    EXPECT_EQ(added, QList<std::int32_t>{1});
    EXPECT_EQ(request.track->strTitle, "Kept");
    // The caller's title is kept, and the output name is built from request.date.
    EXPECT_EQ(request.track->strFileName, "20261208__12_00_00.mp3");
}

TEST_F(SplitDialogTest, CueSheetChoosersShowTheirFilterText) {
    openCopy("cbr_noinfo.mp3", "sheet.mp3");
    frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
    w->optDest[3]->setChecked(true);
    QStringList seen;
    // look arms a handler for the next modal file dialog. The handler records the first name
    // filter and rejects, so neither chooser blocks the test.
    auto look = [&seen] {
        test::WhenModal<QFileDialog>([&seen](QFileDialog* dialog) {
            seen << dialog->nameFilters().value(0);
            dialog->reject();
        });
    };
    look();
    // This is the dialog's own cue chooser; the second chooser is the import's.
    w->cmdCueFile_Click();
    host->tracks->Add(std::make_shared<cPozycjaMP3>());
    host->tracks->Item(1)->lngNrPozycji = 1;
    // ImportCueSheet needs a selected track, so one is added and selected before its chooser
    // opens.
    host->selected = 1;
    look();
    ImportCueSheet(host, Program().settings, nullptr);
    ASSERT_EQ(seen.size(), 2);
    for (const QString& filter : seen)
        EXPECT_TRUE(filter.startsWith(GetText(3037) + " (*.cue")) << qPrintable(filter);
}

// Fault mended: the CUE import linked every title after the one made before
// it, from the last title back, so the chain played the album backwards.
TEST_F(SplitDialogTest, TheCueImportChainsTheTitlesInTheSheetsOrder) {
    const auto file = openCopy("cbr_noinfo.mp3", "album.mp3");
    const QString sheet = StripExtension(file->strFileName) + ".cue";
    test::WriteFile(sheet, "TRACK 01 AUDIO\r\nTITLE One\r\nINDEX 01 00:00:00\r\n"
                           "TRACK 02 AUDIO\r\nTITLE Two\r\nINDEX 01 00:03:00\r\n"
                           "TRACK 03 AUDIO\r\nTITLE Three\r\nINDEX 01 00:06:00\r\n");
    // The import's target: a track over the whole source, selected through host->selected.
    auto whole = std::make_shared<cPozycjaMP3>();
    whole->strFileNameSource = file->strFileName;
    whole->lngNrPozycji = 1;
    whole->blnJednostka = true;
    SetEndTime(*whole, SecondsToTrackTime(SourceDuration(*file)));
    host->tracks->Add(whole);
    host->selected = 1;
    // Set to 2, so the three imported titles take the numbers 2, 3 and 4.
    Program().session.NextTrackNo = 2;
    // The handler types the sheet's path into the dialog's file name box and accepts, as a user
    // picking the file would.
    test::WhenModal<QFileDialog>([&sheet](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(sheet);
        static_cast<QDialog*>(dialog)->accept();
    });
    ImportCueSheet(host, Program().settings, nullptr);
    ASSERT_EQ(host->tracks->Count(), 4) << QString::number(shownNumbers().value(0)).toStdString()
                                         << messages->shown.value(0).text.toStdString();
    // Each title's lngTrack holds the number of the title before it, and the first points at track
    // 1: 2 to 1, 3 to 2, 4 to 3.
    std::int32_t before = 1;
    for (int i = 2; i <= 4; ++i) {
        const cPozycjaMP3& t = *host->tracks->Item(i);
        EXPECT_EQ(t.strTitle.toStdString(), (QStringList{"One", "Two", "Three"}[i - 2]).toStdString());
        EXPECT_EQ(t.lngNrPozycji, i);
        EXPECT_EQ(t.lngTrack, before);
        before = t.lngNrPozycji;
    }
}

TEST_F(SplitDialogTest, EveryCaptionFitsInBothLanguages) {
    openCopy("cbr_noinfo.mp3", "fit.mp3");
    for (const char* language : {"ENGLISH", "POLSKI"}) {
        Catalog().setLanguage(language);
        frmPozycje* w = show(std::make_shared<cPozycjaMP3>());
        ASSERT_TRUE(w);
        QApplication::processEvents();
        // CutCaptions lists every caption that does not fit its widget, so an empty join means
        // each one shows whole.
        EXPECT_EQ(test::CutCaptions(w).join("; ").toStdString(), "") << language;
        // The output name's heading stands between its option and its box.
        EXPECT_GT(w->lblDest->x(), w->optDest[0]->geometry().right()) << language;
        EXPECT_GT(w->cboPlikD->x(), w->lblDest->geometry().right()) << language;
        EXPECT_GT(w->txtCueFile->x(), w->optDest[3]->geometry().right()) << language;
        delete w;
    }
    // Puts the English catalog back for the tests that follow.
    Catalog().setLanguage("ENGLISH");
}
