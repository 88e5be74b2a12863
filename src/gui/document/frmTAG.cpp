/*
 * A modeless dialog that edits the ID3v1 block of one source file. PokazMnie reads the block,
 * deletes any earlier window held in s_instance, builds a fresh one and runs Form_Load for
 * captions and the genre list. It then copies the read tag into the boxes, or picks genre 0 when
 * there is none. While editing, the v1.1 box enables the track box and holds the comment to 28
 * characters, and typed track numbers are capped at 255. cmdSave_Click gathers the boxes into a
 * tag, passes each text to the shared unheld-text record, has the players release their graphs and
 * writes; the window closes only on success, and failures go to ReportSourceWrite.
 */
#include "frmTAG.h"

#include "core/app/MessageService.h"
#include "core/app/Numbers.h"
#include "core/app/TextCatalog.h"
#include "core/app/TextNumbers.h"
#include "core/document/Id3v1Tag.h"
#include "core/document/MpegHeader.h"
#include "core/document/PlayerGraphs.h"
#include "core/document/SourceWriteHost.h"
#include "core/document/SourceWriteReport.h"
#include "core/document/UnheldTagText.h"
#include "core/document/cPozycjaPlikow.h"
#include "gui/app/Translation.h"
#include "gui/app/Twips.h"
#include "platform/text/AnsiCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace kelbrin {

// QPointer clears itself when the dialog is deleted (WA_DeleteOnClose after close), so PokazMnie
// finds null here rather than a dangling pointer.
QPointer<frmTAG> frmTAG::s_instance;

namespace {
// Layout in twips: row n starts at kTop + n * kRow, so the genre row (4) starts at 150 + 1600 =
// 1750.
constexpr int kLabelLeft = 120, kBoxLeft = 1470, kRow = 400, kTop = 150;
using texts::kBadTrackText;

// For the program's run: a text told of once is not told of at the next save.
UnheldTagText& toldUnheld() {
    // Shared by every frmTAG, so replacing the window in PokazMnie does not forget what was
    // already told.
    static UnheldTagText told;
    return told;
}

// Only reached when the write was not ok; any status besides the three named falls through to
// Done.
SourceWriteStatus writeStatus(Id3v1WriteStatus status) {
    switch (status) {
    case Id3v1WriteStatus::Missing:
        return SourceWriteStatus::Missing;
    case Id3v1WriteStatus::CannotOpen:
        return SourceWriteStatus::CannotOpen;
    case Id3v1WriteStatus::WriteFailed:
        return SourceWriteStatus::Failed;
    default:
        return SourceWriteStatus::Done;
    }
}
} // namespace

frmTAG* frmTAG::PokazMnie(std::shared_ptr<cPozycjaPlikow> file, PlayerGraphs& players,
                          QWidget* parent) {
    // A null file shows nothing and leaves any open window alone.
    if (!file)
        return nullptr;
    const Id3v1ReadResult read = ReadId3v1(file->strFileName, AnsiCodec());
    // Returns before the old window is deleted, so a file that is gone leaves an already open
    // editor as it is.
    if (!read.fileFound)
        return nullptr;
    // Each opening starts from the start values.
    if (s_instance)
        delete s_instance.data();
    s_instance = new frmTAG(file, players, parent);
    // Must run before showTag or selectGenre, which both look up items that only Form_Load puts in
    // the genre box.
    s_instance->Form_Load();
    if (read.tag)
        s_instance->showTag(*read.tag);
    else
        s_instance->selectGenre(0);
    ApplyButtonIcons(s_instance);
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
    return s_instance;
}

frmTAG::frmTAG(std::shared_ptr<cPozycjaPlikow> file, PlayerGraphs& players, QWidget* parent)
    : QDialog(parent), m_file(std::move(file)), m_players(players) {
    setObjectName(QStringLiteral("frmTAG"));
    // close() deletes the window, which also empties s_instance.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    const char* names[8] = {nullptr,  "Label1", "Label2", "Label3",
                            "Label4", "Label5", "Label6", "Label7"};
    const int tags[8] = {0, 2142, 2143, 2144, 2145, 2146, 2147, 2148};
    // Rows: title, artist, album, year, genre, comment, track.
    const int rows[8] = {0, 0, 1, 2, 3, 4, 5, 6};
    Label[0] = nullptr;
    for (int i = 1; i <= 7; ++i) {
        Label[i] = new QLabel(this);
        Label[i]->setObjectName(QLatin1String(names[i]));
        Label[i]->setProperty("Tag", QString::number(tags[i]));
        Label[i]->setGeometry(TwipRect{kLabelLeft, kTop + rows[i] * kRow + 40.0, 1300, 255}.toPx());
    }
    // Lengths follow the ID3v1 field sizes: 30 characters for title, artist, album and comment, 4
    // for the year, 3 digits for the track.
    const auto box = [this](const char* name, int row, int width, int maxLength) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(maxLength);
        edit->setGeometry(TwipRect{kBoxLeft, kTop + row * double(kRow), double(width), 315}.toPx());
        return edit;
    };
    txtTitle = box("txtTitle", 0, 3900, 30);
    txtArtist = box("txtArtist", 1, 3900, 30);
    txtAlbum = box("txtAlbum", 2, 3900, 30);
    txtYear = box("txtYear", 3, 700, 4);
    // Start value shown when the file has no block.
    txtYear->setText(QStringLiteral("1999"));
    cboGenre = new QComboBox(this);
    cboGenre->setObjectName(QStringLiteral("cboGenre"));
    cboGenre->setEditable(false);
    cboGenre->setGeometry(TwipRect{kBoxLeft, kTop + 4.0 * kRow, 3900, 315}.toPx());
    txtComment = box("txtComment", 5, 3900, 30);

    chkID3 = new QCheckBox(QStringLiteral("ID3 v1.1"), this);
    chkID3->setObjectName(QStringLiteral("chkID3"));
    chkID3->setGeometry(TwipRect{kBoxLeft, kTop + 6.0 * kRow + 20, 1500, 285}.toPx());
    txtTrack = box("txtTrack", 6, 700, 3);
    // The track box shares row 6 with the v1.1 box, moved right, with its label right-aligned in
    // the gap between them.
    txtTrack->move(TwipsToPx(kBoxLeft + 3200), txtTrack->y());
    Label[7]->move(TwipsToPx(kBoxLeft + 1700), Label[7]->y());
    Label[7]->resize(TwipsToPx(1450), Label[7]->height());
    Label[7]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits only: a track number is 0 to 255.
    txtTrack->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}")), txtTrack));
    txtTrack->setText(QStringLiteral("0"));
    // Off until v1.1 is ticked; chkID3_Click switches it and its label together.
    txtTrack->setEnabled(false);
    Label[7]->setEnabled(false);

    cmdSave = new QPushButton(this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setProperty("Tag", QStringLiteral("1111"));
    cmdSave->setGeometry(TwipRect{kBoxLeft + 2250, kTop + 7.0 * kRow + 100, 550, 550}.toPx());
    cmdAnuluj = new QPushButton(this);
    cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    cmdAnuluj->setProperty("Tag", QStringLiteral("1101"));
    cmdAnuluj->setGeometry(TwipRect{kBoxLeft + 3350, kTop + 7.0 * kRow + 100, 550, 550}.toPx());
    // Without this, Enter in a text box would press a button of the dialog.
    for (QPushButton* b : {cmdSave, cmdAnuluj})
        b->setAutoDefault(false);
    // 1470 + 3900 + 200 = 5570 twips wide, 150 + 2800 + 100 + 550 + 200 = 3800 high.
    setFixedSize(TwipsToPx(kBoxLeft + 3900 + 200), TwipsToPx(kTop + 7 * kRow + 100 + 550 + 200));

    connect(chkID3, &QCheckBox::toggled, this, [this] { chkID3_Click(); });
    connect(txtTrack, &QLineEdit::textChanged, this, [this] { txtTrack_Change(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    // Cancel closes without saving; the edits are lost with the window.
    connect(cmdAnuluj, &QPushButton::clicked, this, &QWidget::close);
}

void frmTAG::Form_Load() {
    LoadLang();
    cboGenre->clear();
    // Only numbers with a non-empty name become items, each carrying its number as item data.
    for (int number = 0; number <= 256; ++number) {
        const QString name = GenreName(static_cast<std::int16_t>(number));
        if (!name.isEmpty())
            cboGenre->addItem(name, number);
    }
}

void frmTAG::LoadLang() {
    setWindowTitle(DisplayText(GetText(7060))); // "Track Info"
    LoadLangCaptions(this);
}

void frmTAG::showTag(const Id3v1Tag& tag) {
    txtTitle->setText(tag.title);
    txtArtist->setText(tag.artist);
    txtAlbum->setText(tag.album);
    txtYear->setText(tag.year);
    // The track is shown even when the tag is not v1.1.
    txtTrack->setText(QString::number(tag.track));
    // Ticking first sets the comment's limit to 28 before the comment goes in.
    chkID3->setChecked(tag.v11);
    // Called by hand because toggled fires only on a change, e.g. not when the box stays unticked.
    chkID3_Click();
    txtComment->setText(tag.comment);
    selectGenre(tag.genre);
}

void frmTAG::selectGenre(int genre) {
    // Looks up the item whose data is the number; a genre above 0 without an item gets a "(N)"
    // item placed before the first larger number, e.g. 200 past all items goes at the end.
    int index = cboGenre->findData(genre);
    if (index < 0 && genre > 0) {
        // A number without a name stays as it is unless another genre is picked.
        int before = cboGenre->count();
        for (int i = 0; i < cboGenre->count(); ++i)
            if (cboGenre->itemData(i).toInt() > genre) {
                before = i;
                break;
            }
        cboGenre->insertItem(before, QStringLiteral("(%1)").arg(genre), genre);
        index = before;
    }
    // Genre 0 or below with no item falls back to the first item.
    cboGenre->setCurrentIndex(index < 0 ? 0 : index);
}

void frmTAG::chkID3_Click() {
    const bool on = chkID3->isChecked();
    txtTrack->setEnabled(on);
    Label[7]->setEnabled(on);
    // In v1.1 the comment's last two bytes hold a zero byte and the track, leaving 28.
    txtComment->setMaxLength(on ? 28 : 30);
    // Ticking trims a longer comment already in the box.
    if (on && txtComment->text().size() > 28)
        txtComment->setText(txtComment->text().left(28));
}

void frmTAG::txtTrack_Change() {
    // The validator lets up to 999 through, so e.g. "300" becomes "255"; the setText fires this
    // again, but 255 passes and the loop ends.
    if (Val(txtTrack->text()) > 255)
        txtTrack->setText(QStringLiteral("255"));
}

void frmTAG::cmdSave_Click() {
    Id3v1Tag tag;
    tag.title = txtTitle->text();
    tag.artist = txtArtist->text();
    tag.album = txtAlbum->text();
    tag.year = txtYear->text();
    tag.comment = txtComment->text();
    tag.v11 = chkID3->isChecked();
    const std::int64_t track = RoundHalfEven(Val(txtTrack->text()));
    // Only checked for v1.1; on failure the window stays open with the focus on the track box and
    // nothing is written.
    if (tag.v11 && (track < 0 || track > 255)) {
        ShowText(kBadTrackText, mb::Exclamation);
        txtTrack->setFocus();
        return;
    }
    tag.track = static_cast<std::int32_t>(track);
    tag.genre = static_cast<std::uint8_t>(cboGenre->currentData().toInt());
    // The block holds the texts in the code page: what it cannot hold
    // becomes "?", and the user hears of it before it does.
    const std::pair<int, QString> fields[] = {{texts::kTagTitleCaption, tag.title},
                                              {texts::kTagArtistCaption, tag.artist},
                                              {texts::kTagAlbumCaption, tag.album},
                                              {texts::kTagYearCaption, tag.year},
                                              {texts::kTagCommentCaption, tag.comment}};
    // Each text goes with its caption, so the warning can name the field.
    for (const auto& [caption, text] : fields)
        toldUnheld().Tell(caption, text);

    // The file is rewritten under the players' feet otherwise.
    m_players.ReleaseGraphsBeforeTagWrite();
    const Id3v1WriteResult written = WriteId3v1(m_file->strFileName, tag, AnsiCodec());
    // On failure the report is shown and the window stays open with the edits, so the save can be
    // tried again.
    if (!written.ok()) {
        SourceWriteResult report;
        report.status = writeStatus(written.status);
        report.error = written.error;
        ReportSourceWrite(report, m_file->strFileName);
        return;
    }
    // Reached only after a good write; the window is deleted on close.
    close();
}

void frmTAG::keyPressEvent(QKeyEvent* event) {
    // Closed on the press, edits unsaved, as its cancel button does: the
    // release goes to whichever box has the focus, and a text box keeps it.
    // An Escape that dismissed a box was that box's press, never seen here.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Every other key gets the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

} // namespace kelbrin
