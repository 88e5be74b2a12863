/*
 * The recorder window: a small always-on-top row of record, pause, stop, settings and mixer
 * buttons whose recording logic lives in a RecorderControl, which this window serves through small
 * methods that set, query and focus buttons, set the caption, beep and yield. At most one window
 * is held in s_instance, created on demand by PokazMnie and cleared when the window is deleted
 * after closing. Form_Load creates a tray icon object and registers it with the control, and the
 * tray is always detached from the control before it is unloaded. The control talks to a host
 * looked up at each call from an installed pointer, falling back to a host that saves nothing.
 */
#include "frmRecord.h"

#include "core/app/ProgramObjects.h"
#include "core/app/TextCatalog.h"
#include "core/app/TextNumbers.h"
#include "frmIcon.h"
#include "frmRecording.h"
#include "gui/app/ProgramIcons.h"
#include "gui/app/TopMost.h"
#include "gui/app/Translation.h"
#include "gui/app/Twips.h"
#include "platform/media/Clock.h"
#include "platform/shell/ProcessLauncher.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardPaths>

namespace kelbrin {

namespace {

// Minimum window height in twips, set in Form_Load and enforced again in resizeEvent.
constexpr int kMinimumHeightTwips = 790;
// Side of each square button; the icon is drawn 10 px smaller so it fits inside the frame.
constexpr int kButtonTwips = 540;

// Host of a recorder window without a main window (tests): saves nothing.
class NoHost final : public RecorderHost {
public:
    bool saveProject(const QString&) override { return false; }
    int tracksUsingSource(const QString&) override { return 0; }
    void endProgram(int) override {}
    void dropUnsavedChanges() override {}
};

// Returns a reference to one static slot, so SetHost writes and host() reads the same pointer; it
// stays null until SetHost is called.
RecorderHost*& installedHost() {
    static RecorderHost* host = nullptr;
    return host;
}
RecorderHost& host() {
    static NoHost none;
    return installedHost() ? *installedHost() : none;
}

// The recorder asks whichever host is installed at each call: the main
// window's host goes with the main window, and a recorder that outlives it
// (a close that stopped waiting for its server) then saves nothing rather
// than reaching a host that is gone.
class InstalledHost final : public RecorderHost {
public:
    bool saveProject(const QString& name) override { return host().saveProject(name); }
    int tracksUsingSource(const QString& path) override { return host().tracksUsingSource(path); }
    void endProgram(int status) override { host().endProgram(status); }
    void failRun() override { host().failRun(); }
    void dropUnsavedChanges() override { host().dropUnsavedChanges(); }
};

// Finds the main window by its object name among the top-level widgets; callers skip the main
// window when this returns null.
QWidget* mainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmDazudizi"))
            return top;
    return nullptr;
}

// The Tag property is read back by TagNumber(TagOf(b)) in setButtonIcon to pick the button's
// default icon.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& tag) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("Tag", tag);
    b->setFixedSize(TwipsToPx(kButtonTwips), TwipsToPx(kButtonTwips));
    b->setIconSize(QSize(TwipsToPx(kButtonTwips) - 10, TwipsToPx(kButtonTwips) - 10));
    return b;
}

} // namespace

// A QPointer clears itself when the window is deleted (it deletes on close), so Instance returns
// null afterwards and PokazMnie builds a new window.
QPointer<frmRecord> frmRecord::s_instance;

frmRecord* frmRecord::Instance() { return s_instance.data(); }
void frmRecord::SetHost(RecorderHost* h) { installedHost() = h; }

frmRecord::frmRecord(ProgramObjects& program) : QWidget(nullptr, Qt::Window), m_program(program) {
    setObjectName(QStringLiteral("frmRecord"));
    setAttribute(Qt::WA_DeleteOnClose);
    // One stateless forwarder is shared by every window, since each call goes through host() at
    // that moment.
    static InstalledHost installed;
    m_control = std::make_unique<RecorderControl>(*this, installed, Capture(), ProgramClock(), program.recording,
                                                  program.server, program.settings, program.capture);

    cmdRecord = makeButton(this, "cmdRecord", QStringLiteral("1162;5049"));
    cmdPauza = makeButton(this, "cmdPauza", QStringLiteral("1122;"));
    cmdStopRec = makeButton(this, "cmdStopRec", QStringLiteral("1119;"));
    cmdSetting = makeButton(this, "cmdSetting", QStringLiteral(";5050"));
    cmdMikser = makeButton(this, "cmdMikser", QString());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);
    for (QPushButton* b : {cmdRecord, cmdPauza, cmdStopRec, cmdSetting, cmdMikser})
        row->addWidget(b);
    row->addStretch();

    connect(cmdRecord, &QPushButton::clicked, this, [this] { cmdRecord_Click(); });
    connect(cmdPauza, &QPushButton::clicked, this, [this] { cmdPauza_Click(); });
    connect(cmdStopRec, &QPushButton::clicked, this, [this] { cmdStopRec_Click(); });
    connect(cmdSetting, &QPushButton::clicked, this, [this] { cmdSetting_Click(); });
    connect(cmdMikser, &QPushButton::clicked, this, [this] { cmdMikser_Click(); });
    InstallHintOnHover(this);
    // Runs last because it changes the state of the buttons created and connected above.
    Form_Load();
}

frmRecord::~frmRecord() {
    // Detaches the tray from the control unconditionally, even when closeEvent has already
    // unloaded the tray and UnloadTray below does nothing.
    m_control->setTray(nullptr);
    UnloadTray();
}

// Does nothing once the tray is gone, so closeEvent and the destructor can both call it.
void frmRecord::UnloadTray() {
    if (!m_tray)
        return;
    m_control->setTray(nullptr);
    m_tray->unload();
    m_tray.reset();
}

void frmRecord::Form_Load() {
    SetTopMost(this, true);
    ApplyButtonIcons(this);
    cmdSetting->setText(QStringLiteral("..."));
    cmdMikser->setText(QStringLiteral("M"));
    // Pause and stop start disabled; the control enables them as recording proceeds.
    cmdPauza->setEnabled(false);
    cmdStopRec->setEnabled(false);
    // The mixer button works when the desktop has a volume control.
    cmdMikser->setEnabled(!QStandardPaths::findExecutable(QStringLiteral("pavucontrol")).isEmpty() ||
                          !QStandardPaths::findExecutable(QStringLiteral("alsamixer")).isEmpty());
    // The tray exists before the control's own Form_Load, so the control already has it then.
    m_tray = std::make_unique<frmIcon>(*this, ProgramClock(), m_program.recording);
    m_control->setTray(m_tray.get());
    LoadLang();
    setMinimumHeight(TwipsToPx(kMinimumHeightTwips));
    adjustSize();
    // The natural width after adjustSize becomes the minimum, so the button row cannot be
    // squeezed.
    setMinimumWidth(width());
    m_control->Form_Load();
}

void frmRecord::LoadLang() { setWindowTitle(GetText(texts::kRecorderCaption)); }

// With autoStart and no server link it creates nothing and returns null; otherwise an existing
// window is reused.
frmRecord* frmRecord::PokazMnie(ProgramObjects& program, bool autoStart, bool unattended) {
    if (autoStart && !program.server.link())
        return nullptr;
    if (!s_instance)
        s_instance = new frmRecord(program);
    frmRecord* w = s_instance.data();
    w->show();
    if (autoStart) {
        // Lets the show take effect before both windows are minimised.
        QCoreApplication::processEvents();
        if (QWidget* main = mainWindow())
            main->showMinimized();
        w->showMinimized();
        // Unattended mode is set before StartAutomatically so the start already sees it.
        w->m_control->setUnattended(unattended);
        w->m_control->StartAutomatically();
    }
    return w;
}

// Only the three recording buttons are reachable; any other value gives null, which the callers
// below dereference.
QPushButton* frmRecord::button(Button which) const {
    switch (which) {
    case Record:
        return cmdRecord;
    case Pause:
        return cmdPauza;
    case Stop:
        return cmdStopRec;
    }
    return nullptr;
}

void frmRecord::setButtonEnabled(Button which, bool enabled) { button(which)->setEnabled(enabled); }
bool frmRecord::buttonEnabled(Button which) const { return button(which)->isEnabled(); }

void frmRecord::setButtonIcon(Button which, int icon) {
    QPushButton* b = button(which);
    // A positive icon number is used as given; zero or below falls back to the number in the
    // button's Tag.
    b->setIcon(ProgramIcon(icon > 0 ? icon : TagNumber(TagOf(b))));
}

void frmRecord::focusButton(Button which) { button(which)->setFocus(); }
bool frmRecord::isShownAndEnabled() const { return isVisible() && isEnabled(); }
void frmRecord::setCaption(const QString& caption) { setWindowTitle(caption); }
// Both arguments are ignored; only the system beep sounds.
void frmRecord::beep(int, int) { QApplication::beep(); }
// Runs pending events, so button handlers may run during the caller's work.
void frmRecord::yield() { QCoreApplication::processEvents(); }

void frmRecord::showRecordingSettings() { frmRecording::PokazMnie(m_program.recording); }

bool frmRecord::recordEnabled() const { return cmdRecord->isEnabled(); }
bool frmRecord::pauseEnabled() const { return cmdPauza->isEnabled(); }
bool frmRecord::stopEnabled() const { return cmdStopRec->isEnabled(); }

void frmRecord::toggleWindows() {
    // This window's visibility alone decides; the main window follows it.
    const bool show = !isVisible();
    setVisible(show);
    if (QWidget* main = mainWindow())
        main->setVisible(show);
    if (show) {
        showNormal();
        // Activated only when enabled, so a disabled recorder does not take focus.
        if (isEnabled())
            activateWindow();
    }
}

// Does nothing when neither mixer is found; the button's enabled state was decided once in
// Form_Load.
void frmRecord::cmdMikser_Click() {
    // The desktop's volume control, else the terminal mixer.
    QtProcessLauncher launcher;
    if (!QStandardPaths::findExecutable(QStringLiteral("pavucontrol")).isEmpty())
        launcher.startDetached(QStringLiteral("pavucontrol"), {QStringLiteral("--tab=2")});
    else if (!QStandardPaths::findExecutable(QStringLiteral("alsamixer")).isEmpty())
        launcher.startDetached(QStringLiteral("x-terminal-emulator"),
                               {QStringLiteral("-e"), QStringLiteral("alsamixer"), QStringLiteral("-V"),
                                QStringLiteral("capture")});
}

void frmRecord::closeEvent(QCloseEvent* event) {
    // The window stays while the server still holds the recording.
    if (!m_control->Form_Unload()) {
        event->ignore();
        return;
    }
    // When the tray does not go with the recorder it is left here, and the destructor unloads it
    // once the closed window is deleted.
    if (m_tray && m_tray->unloadWithRecorder())
        UnloadTray();
    QWidget::closeEvent(event);
}

void frmRecord::changeEvent(QEvent* event) {
    // The base handler runs first; only a change into the minimised state goes on.
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized))
        return;
    // Minimised with a tray icon to bring it back: both windows go to the tray.
    QWidget* main = mainWindow();
    // Both are hidden only when a shown tray icon can bring them back and both are visible.
    if (!m_tray || !m_tray->iconShown() || !isVisible() || !main || !main->isVisible())
        return;
    main->hide();
    hide();
}

void frmRecord::keyReleaseEvent(QKeyEvent* event) {
    // F12 on release calls the tray's monitor menu handler, then minimises; other keys go to the
    // base handler.
    if (event->key() == Qt::Key_F12) {
        if (m_tray)
            m_tray->mnuTurnMonitor_Click();
        showMinimized();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void frmRecord::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Shrinking below the minimum height snaps back to it.
    if (height() < TwipsToPx(kMinimumHeightTwips))
        resize(width(), TwipsToPx(kMinimumHeightTwips));
}

} // namespace kelbrin
