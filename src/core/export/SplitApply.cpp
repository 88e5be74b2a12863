/*
 * Carries a split between the live project and the planner through a SplitHost. SplitContextFrom
 * snapshots the host's tracks, next number, selection and box geometry for planning;
 * ApplySplitPlan adds the planned tracks to the collection and views in plan order; ApplySplitEdit
 * points one existing track at a new output file. A planned predecessor is linked only if it is
 * already in the collection when its successor is added, so plan order matters.
 */
#include "SplitApply.h"

#include "core/app/MessageService.h"
#include "core/document/EditorSession.h"
#include "core/app/TextCatalog.h"
#include "core/document/Successors.h"
#include "core/document/cPozycjaMP3.h"
#include "core/document/cPozycjaPlikow.h"
#include "core/document/cPozycjeMP3.h"

#include <algorithm>

namespace kelbrin {

namespace {

std::int32_t positionOf(const cPozycjeMP3& tracks, std::int32_t number) {
    // Callers treat position 0 as a number not in the collection.
    return tracks.PositionOf(number);
}

} // namespace

SplitContext SplitContextFrom(SplitHost& host) {
    SplitContext c;
    c.tracks = host.Tracks();
    c.nextTrackNo = host.Session().NextTrackNo;
    c.selectedTrack = host.SelectedTrack();
    c.lastListRowTrack = host.LastListRowTrack();
    const SplitBox start = host.BoxOf(0);
    c.startBox = start;
    c.boxSize = start.width;
    const bool selectedExists =
        c.selectedTrack != 0 && c.tracks && positionOf(*c.tracks, c.selectedTrack) != 0;
    c.selectedBox = selectedExists ? host.BoxOf(c.selectedTrack) : start;
    c.workWidth = host.WorkWidth();
    c.workHeight = host.WorkHeight();
    return c;
}

void ApplySplitPlan(const SplitPlan& plan, SplitHost& host, bool snapshot) {
    const auto tracks = host.Tracks();
    if (!tracks || plan.tracks.isEmpty())
        return;
    if (snapshot)
        host.TakeUndoSnapshot();
    for (const auto& track : plan.tracks) {
        tracks->Add(track);
        // Right after Add, Count is the new track's 1-based position, used for the successor list
        // and the views.
        const std::int32_t position = tracks->Count();
        const std::int32_t predecessor = track->lngTrack;
        // The start box (0) is no track: it keeps no successor list.
        if (predecessor != 0 && predecessor != track->lngNrPozycji) {
            if (const std::int32_t at = positionOf(*tracks, predecessor); at != 0)
                UpdateSuccessors(*tracks, at, position, successors::Append);
        }
        host.AddTrackViews(*track, position);
        if (track->lngNrPozycji == 1)
            host.EnableCopyAndClone();
        host.SelectTrack(track->lngNrPozycji);
        host.ResetPreviewPlayMode();
        EditorSession& session = host.Session();
        // The counter only grows: adding track 7 raises 5 to 8 but leaves 12 as it is.
        session.NextTrackNo = std::max(session.NextTrackNo, track->lngNrPozycji + 1);
    }
}

bool ApplySplitEdit(SplitHost& host, std::int32_t trackNo, const QString& outputName,
                    cPozycjaPlikow& source, bool vbr) {
    const auto tracks = host.Tracks();
    const std::int32_t position = tracks ? positionOf(*tracks, trackNo) : 0;
    // An unknown number shows message 3685 and changes nothing, not even the undo snapshot.
    if (position == 0) {
        ShowText(3685, mb::Information);
        return false;
    }
    host.TakeUndoSnapshot();
    cPozycjaMP3& track = *tracks->Item(position);
    track.strFileName = outputName;
    track.blnZmodyfikowana = true;
    track.strFileNameSource = source.strFileName;
    // The VBR flag is written to the source record, not the track; the track takes the source's
    // duration.
    source.blnVBR = vbr;
    track.dblDuration = source.sngCzasTrwania;
    track.ReleaseGraph();
    host.RefreshTrackRow(track);
    return true;
}

} // namespace kelbrin
