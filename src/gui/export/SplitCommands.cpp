/*
 * Entry points that start the split dialog over a SplitHost, either shown for the user or hidden
 * and run at once. The add, edit and CUE commands first check that there is a host and that the
 * project may change. SplitAtOnce leaves that check to its callers. ImportCueSheet reads a sheet
 * and plans one track per entry from the selected track's source. It then takes a single undo
 * snapshot and runs SplitAtOnce for each planned track, so the whole import is undone in one step.
 */
#include "SplitCommands.h"

#include "core/app/BusyRefusal.h"
#include "core/app/LoadedSettings.h"
#include "core/app/MessageService.h"
#include "core/app/TextCatalog.h"
#include "core/app/TextNumbers.h"
#include "core/document/EditorSession.h"
#include "core/document/UnheldTagText.h"
#include "core/document/cPozycjaMP3.h"
#include "core/document/cPozycjeMP3.h"
#include "core/document/cPozycjePlikow.h"
#include "core/export/CueImport.h"
#include "core/export/CueReader.h"
#include "core/export/SplitHost.h"
#include "core/export/SplitSource.h"
#include "frmPozycje.h"
#include "gui/app/FileDialogs.h"

namespace kelbrin {

namespace {

// Turns the host's selected track number into its 1-based position; with no collection, or a
// position of 0 or below, there is no track and the result is nullptr.
std::shared_ptr<cPozycjaMP3> selectedTrack(SplitHost& host) {
    const auto tracks = host.Tracks();
    const std::int32_t number = host.SelectedTrack();
    const std::int32_t position = tracks ? tracks->PositionOf(number) : 0;
    return position > 0 ? tracks->Item(position) : nullptr;
}

} // namespace

void AddTrackThroughSplit(const std::shared_ptr<SplitHost>& host, QWidget* parent) {
    if (!host || !ReadyOrSayBusy(host->CanChangeProject()))
        return;
    // The add button stays off until the dialog unloads and turns it back on.
    host->SetAddButtonEnabled(false);
    const auto& files = host->Session().OpenFiles;
    SplitOpenOptions options;
    options.newTrack = true;
    // With no file list, or an empty one, the source has to be opened first.
    options.openSource = !files || files->Count() == 0;
    // A fresh, empty track object that the dialog fills in.
    frmPozycje::PokazMnie(host, std::make_shared<cPozycjaMP3>(), options, parent);
}

void EditTrackThroughSplit(const std::shared_ptr<SplitHost>& host, QWidget* parent) {
    if (!host || !ReadyOrSayBusy(host->CanChangeProject()))
        return;
    auto track = selectedTrack(*host);
    // With no track selected, the command does nothing and shows no message.
    if (!track)
        return;
    SplitOpenOptions options;
    options.newTrack = false;
    frmPozycje::PokazMnie(host, track, options, parent);
}

void SplitAtOnce(const std::shared_ptr<SplitHost>& host, std::shared_ptr<cPozycjaMP3> track,
                 bool openSource, const QDateTime& when, SplitMode mode) {
    // Unlike the other commands, this one makes no busy check; its callers have already made it.
    if (!host || !track)
        return;
    SplitOpenOptions options;
    options.newTrack = true;
    options.openSource = openSource;
    // With autoOK set, PokazMnie builds a hidden window, presses OK itself and then unloads the
    // window.
    options.autoOK = true;
    options.date = when;
    options.autoMode = mode;
    frmPozycje::PokazMnie(host, std::move(track), options);
}

void TellUnheldTitles(const QStringList& titles) {
    // A static local, shared by every call, so what has been told once is remembered until the
    // program ends.
    static UnheldTagText told;
    told.Tell(texts::kTagTitleCaption, titles);
}

QString CueSheetFilter() {
    // The filter's pieces are joined with NUL characters: the catalog's caption, then the pattern,
    // then a second label.
    return GetText(3037) + QChar(0) + QStringLiteral("*.cue") + QChar(0) + QStringLiteral("Cue Files");
}

void ImportCueSheet(const std::shared_ptr<SplitHost>& host, const LoadedSettings& settings,
                    QWidget* parent) {
    if (!host || !ReadyOrSayBusy(host->CanChangeProject()))
        return;
    const auto selected = selectedTrack(*host);
    if (!selected) {
        // Without a selected track there is no source to cut, so the user gets a message instead
        // of the file dialog.
        ShowText(3686, mb::Information);
        return;
    }
    int filterIndex = 1;
    const QString path = ShowFileDialog(parent, settings.SourceFolder, CueSheetFilter(),
                                        filterIndex, false, false, QString());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    const auto sheet = ReadCueSheet(path);
    // A sheet that cannot be read ends the import here, before any snapshot is taken.
    if (!sheet)
        return;
    // The source may not be open, in which case the pointer is null; TrackEndSeconds receives it
    // either way.
    const auto source = FindOpenFile(host->Session(), selected->strFileNameSource);
    // A copy, so that PlanCueImport can add its own skipped entries to the sheet's.
    QStringList skipped = sheet->skipped;
    const QList<CueImportTrack> tracks =
        PlanCueImport(sheet->entries, *selected, TrackEndSeconds(*selected, source.get()),
                      QDateTime::currentDateTime(), &skipped);
    // Skipped entries are reported before the empty check, so the user learns why no track was
    // made.
    ReportSkippedCueEntries(skipped);
    if (tracks.isEmpty()) {
        ShowText(3682, mb::Information, QStringLiteral("|1"), path);
        return;
    }
    QStringList titles;
    for (const CueImportTrack& t : tracks)
        titles << t.track->strTitle;
    TellUnheldTitles(titles);
    host->TakeUndoSnapshot(); // one step back undoes the whole import
    // Each run links its track after the one the run before selected: in the
    // sheet's order, the chain plays the album as the sheet has it.
    for (auto t = tracks.crbegin(); t != tracks.crend(); ++t)
        SplitAtOnce(host, t->track, true, t->date);
}

} // namespace kelbrin
