/*
 * Ties the track panel's widgets to the preview player. The constructor builds two timers and the
 * range and tempo helpers, then wires the buttons, scroll bars, menu items and tag boxes to
 * handlers that call the preview and then refresh(). PokazMnie_FA loads a track into the preview,
 * and postPokazMnie then fills the boxes while m_filling is set and signals are blocked, so no
 * change handler writes the shown values back into the track. refresh copies the preview's bar
 * values, checks, button colours and scan state into the controls, and starts or stops the
 * one-second timer to match scanTimerOn. The 250 ms timer keeps the loop flag, the time label and
 * the seek bar following playback.
 */
#include "TrackPanel.h"

#include "TrackPanelFrame.h"
#include "TrackPanelRange.h"
#include "TrackPanelTempo.h"
#include "frmDazudizi.h"
#include "gui/app/BusyPointer.h"
#include "gui/app/HoldFocus.h"
#include "gui/app/SelectAllText.h"
#include "gui/app/TellUnheldOnLeaving.h"
#include "core/app/SettingsKeys.h"
#include "core/app/ProgramObjects.h"
#include "core/app/SoundCards.h"
#include "gui/app/DeviceDisplayNames.h"
#include "core/app/TextCatalog.h"
#include "core/app/TextNumbers.h"
#include "core/document/cPozycjaMP3.h"
#include "core/document/cPozycjaPlikow.h"
#include "core/document/UnheldTagText.h"
#include "core/export/SplitSource.h"
#include "core/playback/PanelTagFields.h"
#include "platform/media/PlaybackGraph.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>

namespace kelbrin {

namespace {

// Menu item names indexed by play mode 0..3. The same index is passed to SetPlayMode and compared
// with the track's lngSpOdtw in refresh, so the order here must match the preview's mode numbers.
constexpr const char* kPlayModeItems[4] = {"mnuPlayR", "mnuPlayZa", "mnuPlayS", "mnuPlayAll"};

// Runs `f` when the watched object sees a double-click or a right-button release.
class LabelMouse final : public QObject {
public:
    // The double-click callback comes first and the right-button callback second.
    LabelMouse(QObject* parent, std::function<void()> dbl, std::function<void()> right)
        : QObject(parent), m_dbl(std::move(dbl)), m_right(std::move(right)) {}
    // Returning true consumes the double-click or right release, so the watched label does not
    // handle it as well; every other event passes on unchanged.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_dbl();
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            m_right();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_dbl, m_right;
};

} // namespace

// Only Timer1 starts here; refresh starts and stops Timer2 according to the preview's scanTimerOn.
// The range and tempo helpers are built after m_preview because they hold it. The tempo helper
// gets refresh as its callback so that its changes reach the controls. Retranslate at the end sets
// the captions and runs the first refresh.
TrackPanel::TrackPanel(frmDazudizi& window)
    : QObject(&window), m_window(window), m_frame(*window.fraAudio()),
      m_preview(*this, window.Objects().session, window.Objects().settings,
                window.Objects().outputs),
      m_unheldTold(std::make_shared<UnheldTagText>()) {
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(250);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(m_timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    m_timer1->start();
    m_range = new TrackPanelRange(window, m_frame, m_preview);
    m_tempo = new TrackPanelTempo(window, m_frame, m_preview, [this] { refresh(); });
    connectControls();
    Retranslate();
}

TrackPanel::~TrackPanel() = default;

// Items are looked up by name on every call; a name missing from the window's menus gives null,
// and every caller here checks for that.
QAction* TrackPanel::item(const char* name) const { return m_window.Menus().item(QLatin1String(name)); }

QString TrackPanel::deviceName() const { return StoredDevice(m_frame.cboDevice); }

bool TrackPanel::mainWindowVisible() const { return m_window.isVisible(); }

// The unit comes from the checked state of the first units item; when that item is missing the
// answer is false.
bool TrackPanel::framesUnit() const {
    const QAction* frames = item("mnuUnits_Jednostki(0)");
    return frames && frames->isChecked();
}

void TrackPanel::connectControls() {
    connectButtons();
    connectBars();
    connectMenuItems();
    connectFields();
}

// Used where a preview action changes a value that the bars or labels show, such as the balance
// and speed set actions.
std::function<void()> TrackPanel::after(std::function<void()> action) {
    return [this, action] {
        action();
        refresh();
    };
}

// The preview's buttons and the panel's two menus.
void TrackPanel::connectButtons() {
    TrackPanelFrame& f = m_frame;
    connect(f.cmdPlay2, &QPushButton::clicked, this, [this] { cmdPlay2_Click(); });
    connect(f.cmdPause2, &QPushButton::clicked, this, [this] { cmdPause2_Click(); });
    connect(f.cmdStop2, &QPushButton::clicked, this, [this] { cmdStop2_Click(); });
    for (int i = 0; i < 4; ++i)
        connect(f.cmdMove2[i], &QPushButton::clicked, this, [this, i] { cmdMove2_Click(i); });
    // The two test buttons run the same handlers as the mnuTest_B and mnuTest_E menu items, so the
    // button and the menu check stay in step through refresh.
    connect(f.cmdTest[0], &QPushButton::clicked, this, [this] { mnuTest_B_Click(); });
    connect(f.cmdTest[1], &QPushButton::clicked, this, [this] { mnuTest_E_Click(); });
    connect(f.cmdMenu2, &QPushButton::clicked, this, [this] {
        if (QMenu* m = m_window.Menus().menu(QStringLiteral("mnuMark")))
            m->popup(QCursor::pos());
    });
    f.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&f, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Only the panel's bare background offers the options: a right click
        // on one of its controls belongs to that control.
        if (m_frame.childAt(at))
            return;
        // The pop-up opens at the click point, mapped from panel to screen coordinates.
        if (QMenu* m = m_window.Menus().menu(QStringLiteral("mnuOption")))
            m->popup(m_frame.mapToGlobal(at));
    });
}

// The volume, balance, speed and seek bars, and the labels of two of them.
void TrackPanel::connectBars() {
    TrackPanelFrame& f = m_frame;
    connect(f.VScrVolume, &QScrollBar::valueChanged, this, [this](int v) {
        // m_filling is set while the panel writes the bars itself, so those writes never reach the
        // preview. refresh also blocks the bars' signals, and this check covers any other
        // programmatic change.
        if (!m_filling) {
            m_preview.VScrVolume_Change(v);
            refresh();
        }
    });
    connect(f.HScrBalance, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_filling) {
            m_preview.HScrBalance_Change(v);
            refresh();
        }
    });
    connect(f.HScrSpeed, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_filling) {
            m_preview.HScrSpeed_Change(v);
            refresh();
        }
    });
    // No refresh follows a seek: Timer1 writes the seek bar from the preview every 250 ms anyway.
    connect(f.HScrSeek, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_filling)
            m_preview.HScrSeek_Scroll(v);
    });

    // A double-click runs the preview's balance set action and then refreshes; a right-click opens
    // the mnuBalans menu at the pointer. The filter is parented to the panel, so it lives as long
    // as the panel does.
    f.lblBal->installEventFilter(new LabelMouse(
        this, after([this] { m_preview.mnuBalans_Set_Click(); }), [this] {
            if (QMenu* m = m_window.Menus().menu(QStringLiteral("mnuBalans")))
                m->popup(QCursor::pos());
        }));
    f.lblSpeed->installEventFilter(new LabelMouse(
        this, after([this] { m_preview.mnuSpeed2_Set_Click(); }), [this] {
            if (QMenu* m = m_window.Menus().menu(QStringLiteral("mnuSpeed2")))
                m->popup(QCursor::pos());
        }));
}

void TrackPanel::connectMenuItems() {
    // Connects and enables each named item that exists; names absent from the menus are skipped
    // without notice.
    auto wire = [this](const char* name, std::function<void()> action) {
        if (QAction* a = item(name)) {
            connect(a, &QAction::triggered, this, [action] { action(); });
            a->setEnabled(true);
        }
    };
    for (int mode = 0; mode < 4; ++mode)
        wire(kPlayModeItems[mode], [this, mode] { SetPlayMode(mode); });
    wire("mnuTest_B", [this] { mnuTest_B_Click(); });
    wire("mnuTest_E", [this] { mnuTest_E_Click(); });
    wire("mnuOption_Scan", [this] { mnuOption_Scan_Click(); });
    wire("mnuOption_Scan_B", [this] { mnuOption_Scan_B_Click(); });
    wire("mnuBalans_Set", after([this] { m_preview.mnuBalans_Set_Click(); }));
    wire("mnuSpeed2_Set", after([this] { m_preview.mnuSpeed2_Set_Click(); }));
    // The loop item is only enabled, not connected: Timer1 copies its checked state into the
    // preview on every tick.
    if (QAction* loop = item("mnuPLoop"))
        loop->setEnabled(true);
}

// The device box and the tag fields.
void TrackPanel::connectFields() {
    TrackPanelFrame& f = m_frame;
    // The device box: the user's choice becomes the track's device, and a
    // preview in progress moves over to it.
    connect(f.cboDevice, &QComboBox::activated, this, [this] {
        // Ignored while filling and while the frame is disabled, which postPokazMnie does during a
        // load.
        if (m_filling || !m_frame.isEnabled())
            return;
        m_preview.cboDevice_Click(StoredDevice(m_frame.cboDevice));
        refresh();
    });

    // Tag fields: only the user's edits reach the track. The project and the
    // tag keep them in the code page, so what it cannot hold is told of as a
    // box is left (the year box lets go of nothing but digits).
    struct TagBox {
        QLineEdit* edit;
        TagField field;
        int caption;
    };
    // The year box has caption 0, which the loop below treats as having no check on leaving; the
    // year is held by the focus rule further down instead.
    const TagBox tags[] = {{f.txtTitle, TagField::Title, texts::kTagTitleCaption},
                           {f.txtArtist, TagField::Artist, texts::kTagArtistCaption},
                           {f.txtAlbum, TagField::Album, texts::kTagAlbumCaption},
                           {f.txtYear, TagField::Year, 0},
                           {f.txtComment, TagField::Comment, texts::kTagCommentCaption}};
    for (const auto& [edit, field, caption] : tags) {
        SelectAllTextOnFocus(edit);
        // textEdited fires only for user typing, not for setText, so the values loaded from the
        // track never come back through here.
        connect(edit, &QLineEdit::textEdited, this, [this, field = field](const QString& text) {
            if (!m_filling)
                EditTagField(m_preview.Cpoz.get(), field, text);
        });
        if (caption != 0)
            TellUnheldOnLeaving(edit, caption, m_unheldTold);
    }
    // The year box keeps the focus until it holds four digits or nothing.
    HoldFocusUntil(f.txtYear, [this] {
        const QString year = m_frame.txtYear->text();
        // With no track loaded the focus is always let go, so an empty panel never traps it.
        return !m_preview.Cpoz || year.isEmpty() || YearIsValid(year);
    });
    // The item data holds the genre number, and that number, not the box index, goes to EditGenre.
    connect(f.cboGenre, &QComboBox::activated, this, [this](int index) {
        if (!m_filling)
            EditGenre(m_preview.Cpoz.get(), m_frame.cboGenre->itemData(index).toInt());
    });
}

void TrackPanel::Retranslate() {
    m_frame.cmdTest[0]->setText(GetText(2193));
    m_frame.cmdTest[1]->setText(GetText(2194));
    ApplyTooltips();
    // showCaption and the range display read the panel's track, so they are rebuilt only when a
    // track is loaded.
    if (m_preview.Cpoz) {
        m_range->Show();
        showCaption();
    }
    refresh();
}

void TrackPanel::ApplyTooltips() {
    m_frame.cmdUndo2->setToolTip(GetText(1159));
    m_frame.cmdReset->setToolTip(GetText(3195));
    m_frame.cmdBPM->setToolTip(GetText(3196));
}

void TrackPanel::PokazMnie_FA(std::shared_ptr<cPozycjaMP3> track) {
    // A null track is ignored and the panel keeps whatever it showed.
    if (!track)
        return;
    // The first look at the output devices may stop on a box saying there is
    // none; the panel stays as it was (hidden, or showing its last track)
    // until then, so the box never stands over a panel that is not filled.
    EnsureSoundCards(m_window.Objects().outputs, ShowBusyPointer);
    m_frame.show();
    m_window.Form_Resize();
    m_frame.lblTime2->clear();
    // The preview is loaded first, because the tempo box, the device box and the fields all read
    // the preview's Cpoz.
    m_preview.Load(std::move(track));
    m_tempo->Load();
    fillDevices();
    postPokazMnie();
}

void TrackPanel::ReleasePreview() {
    m_preview.Release();
    // Stopped here directly; refresh would also stop it once the released preview reports
    // scanTimerOn as false.
    m_timer2->stop();
    refresh();
}

void TrackPanel::ShowDevice() {
    // fillDevices dereferences the track, so nothing happens without one.
    if (m_preview.Cpoz)
        fillDevices();
}

void TrackPanel::fillDevices() {
    const cPozycjaMP3& t = *m_preview.Cpoz;
    QComboBox* box = m_frame.cboDevice;
    // The blocker keeps the clear and refill from firing any box signal. With UseDefaultRenderer
    // both the frame and the box are disabled, but the box still shows the track's stored device.
    const QSignalBlocker block(box);
    box->clear();
    AddDeviceItems(box, m_window.Objects().outputs.SoundCards);
    box->setCurrentIndex(FindStoredDevice(box, t.strDevice));
    const bool own = !m_window.Objects().outputs.UseDefaultRenderer;
    m_frame.fraDevice->setEnabled(own);
    box->setEnabled(own);
}

void TrackPanel::fillGenre() {
    const cPozycjaMP3& t = *m_preview.Cpoz;
    QComboBox* box = m_frame.cboGenre;
    const QSignalBlocker block(box);
    // Genre 0 selects the item whose data is 12. A nonzero genre with no item is appended under
    // its number: lngGenre 200 adds the item "200" with data 200 and selects it. If genre 0 finds
    // no item 12, the selection stays as it was.
    const int wanted = t.lngGenre != 0 ? t.lngGenre : 12;
    int index = box->findData(wanted);
    if (index < 0 && t.lngGenre != 0) {
        // A stored genre without a name stays selectable under its number.
        box->addItem(QString::number(t.lngGenre), t.lngGenre);
        index = box->count() - 1;
    }
    if (index >= 0)
        box->setCurrentIndex(index);
}

void TrackPanel::showCaption() {
    const cPozycjaMP3& t = *m_preview.Cpoz;
    // Both texts are kept in members and reach the frame only through refresh and SetCaption.
    m_caption = GetText(3202) + QLatin1Char(' ') + t.strLabel;
    m_duration = GetText(2113) + QLatin1Char(' ') + m_range->editor().mnuTime;
}

void TrackPanel::postPokazMnie() {
    const cPozycjaMP3& t = *m_preview.Cpoz;
    TrackPanelFrame& f = m_frame;
    // m_filling and the disabled frame make the device box, bars and tag handlers ignore every
    // change made during the fill; the "Tag" property is set only for the fill's duration.
    m_filling = true;
    f.setEnabled(false);
    f.setProperty("Tag", QStringLiteral("ustawianie"));
    // The comment shown becomes the default comment of new tracks, as a typed
    // one does: a track's comment is offered again to the next split.
    if (t.strComment != f.txtComment->text())
        SaveSetting(settingkeys::kTAG_Def, t.strComment);
    // Each box is written with its signals blocked.
    for (QLineEdit* e : {f.txtAlbum, f.txtTitle, f.txtArtist, f.txtComment, f.txtYear}) {
        const QSignalBlocker block(e);
        e->setText(e == f.txtAlbum     ? t.strAlbum
                   : e == f.txtTitle   ? t.strTitle
                   : e == f.txtArtist  ? t.strAutor
                   : e == f.txtComment ? t.strComment
                                       : t.strYear);
        // A tag longer than its box shows from its first letter.
        e->setCursorPosition(0);
    }
    fillGenre();
    // The range is loaded before showCaption, which reads the range editor's mnuTime.
    m_range->Load(m_preview.Cpoz);
    showCaption();
    f.setProperty("Tag", QString());
    f.setEnabled(true);
    m_filling = false;
    refresh();
}

void TrackPanel::refresh() {
    TrackPanelFrame& f = m_frame;
    // m_filling is saved and restored, so a refresh run inside postPokazMnie leaves it set and one
    // run elsewhere leaves it clear.
    const bool was = m_filling;
    m_filling = true;
    auto set = [](QScrollBar* b, int v) {
        const QSignalBlocker block(b);
        b->setValue(v);
    };
    set(f.VScrVolume, m_preview.volumeBar);
    set(f.HScrBalance, m_preview.balanceBar);
    set(f.HScrSpeed, m_preview.speedBar);
    set(f.HScrSeek, m_preview.seekBar);
    f.lblBal->setText(GetText(2159) + QLatin1Char(' ') + QString::number(m_preview.balanceBar));
    f.lblSpeed->setText(GetText(2160) + QLatin1Char(' ') + QString::number(m_preview.speedBar) +
                        QStringLiteral(" %"));
    f.txtBPM->setProperty("Tag", QString::number(m_preview.bpmTag));
    f.txtBPM->setText(m_preview.bpmCaption());
    f.lblSync->setEnabled(m_preview.bpmTag > 0);
    f.SetCaption(m_caption, m_duration);

    const std::pair<const char*, bool> checks[] = {{"mnuTest_B", m_preview.mnuTest_B},
                                                   {"mnuTest_E", m_preview.mnuTest_E},
                                                   {"mnuOption_Scan", m_preview.mnuOption_Scan},
                                                   {"mnuOption_Scan_B", m_preview.mnuOption_Scan_B}};
    for (const auto& [name, on] : checks)
        if (QAction* a = item(name))
            a->setChecked(on);
    // Play mode checks change only when the track's lngSpOdtw is within 0..3; otherwise the items
    // keep their earlier checks.
    if (const auto& t = m_preview.Cpoz; t && t->lngSpOdtw >= 0 && t->lngSpOdtw <= 3)
        for (int mode = 0; mode < 4; ++mode)
            if (QAction* a = item(kPlayModeItems[mode]))
                a->setChecked(mode == t->lngSpOdtw);
    for (int i = 0; i < 2; ++i) {
        QPalette p = f.cmdTest[i]->palette();
        // 0xC0C000 as a COLORREF: blue and green full, no red.
        p.setColor(QPalette::Button, m_preview.testLit[i] ? QColor(0x00, 0xC0, 0xC0)
                                                          : f.palette().color(QPalette::Button));
        f.cmdTest[i]->setPalette(p);
    }
    // A running Timer2 is not restarted, so repeated refreshes do not keep pushing back its
    // one-second tick.
    if (m_preview.scanTimerOn && !m_timer2->isActive())
        m_timer2->start();
    else if (!m_preview.scanTimerOn)
        m_timer2->stop();
    m_filling = was;
}

// Each click handler calls the preview first and then refreshes, so the bars and checks show the
// preview's new state.
void TrackPanel::cmdPlay2_Click() {
    m_preview.cmdPlay2_Click();
    refresh();
}
void TrackPanel::cmdPause2_Click() {
    m_preview.cmdPause2_Click();
    refresh();
}
void TrackPanel::cmdStop2_Click() {
    m_preview.cmdStop2_Click();
    refresh();
}
void TrackPanel::cmdMove2_Click(int index) {
    m_preview.cmdMove2_Click(index);
    refresh();
}
void TrackPanel::mnuTest_B_Click() {
    m_preview.mnuTest_B_Click();
    refresh();
}
void TrackPanel::mnuTest_E_Click() {
    m_preview.mnuTest_E_Click();
    refresh();
}
void TrackPanel::mnuOption_Scan_Click() {
    m_preview.mnuOption_Scan_Click();
    refresh();
}
void TrackPanel::mnuOption_Scan_B_Click() {
    m_preview.mnuOption_Scan_B_Click();
    refresh();
}
void TrackPanel::SetPlayMode(int mode) {
    m_preview.SetPlayMode(mode);
    refresh();
}

// Marks, range undo and tempo go to their helpers with no refresh here; the tempo helper refreshes
// through the callback given in the constructor.
void TrackPanel::cmdMark_Click(int index) { m_range->cmdMark_Click(index); }
void TrackPanel::cmdUndo2_Click() { m_range->cmdUndo2_Click(); }
void TrackPanel::cmdBPM_Click() { m_tempo->cmdBPM_Click(); }
void TrackPanel::cmdReset_Click() { m_tempo->cmdReset_Click(); }

void TrackPanel::Timer1_Timer() {
    // The loop flag is copied before the preview's tick runs, so a change of the check takes
    // effect on the next tick.
    if (const QAction* loop = item("mnuPLoop"))
        m_preview.mnuPLoop = loop->isChecked();
    const auto text = m_preview.Timer1_Timer();
    // The time label changes only on ticks where the preview returns a text.
    if (text)
        m_frame.lblTime2->setText(*text);
    // Blocked so that following playback does not send a seek back to the preview.
    const QSignalBlocker block(m_frame.HScrSeek);
    m_frame.HScrSeek->setValue(m_preview.seekBar);
}

void TrackPanel::Timer2_Timer() {
    // Runs once a second while the preview's scan timer is on; the refresh after it may stop this
    // timer.
    m_preview.Timer2_Timer();
    refresh();
}

} // namespace kelbrin
