/*
 * Turns mouse gestures on the track graph into selection, box dragging and link edits, and keeps
 * the host's commands in step with the selection. A left press on a box selects and lifts it,
 * moves carry m_moveRect, and the release puts it down with an undo point when its centre changed.
 * A press on a link line starts a relink: the old successor entry is removed at once, the next
 * release on a box writes lngTrack or lngLoopTrack, and cancelLinkMode puts the entry back.
 * lngSelectedTrack holds a track number, lngCurrentTrack a position, and m_dragBox is -1 while
 * nothing is lifted.
 */
#include "GraphEditor.h"
#include "BoxPlacement.h"

#include "core/document/Successors.h"
#include "core/document/cPozycjeMP3.h"

namespace kelbrin {

namespace {
// The 25 controls that need a track (Udostepniaj(0) disables them all).
const char* const kTrackControls[] = {
    "cmdCut", "cmdCopy", "cmdPaste(0)", "cmdBlok", "cmdLabel", "cmdPolacz", "cmdUsunPolaczenie",
    "cmdDodajPetle", "cmdUsunPetle", "cmdIloscPetli", "mnuTrack_Kopiuj", "mnuTrack_Wklej",
    "mnuLoopTrack", "mnuTrack_Blok", "mnuTrack_Adv", "mnuTrack_Fade", "mnuTrack_Prop",
    "mnuTrack_Label", "mnuTrack_Remove", "mnuTrack_Loop", "mnuLoopTrack_Ilosc",
    "mnuLoopTrack_Remove", "mnuTrack_Con_Connect", "mnuTrack_Con_Remove", "mnuTrack_Wytnij"};
} // namespace

GraphEditor::GraphEditor(TracksGetter tracks, GraphEditorHost& host)
    : m_tracks(std::move(tracks)), m_host(host) {}

// Tracks take their size from m_nodeSize in boxRect, but the start box is resized in place: it
// keeps its top-left corner, so its centre moves by half the change.
void GraphEditor::setNodeSize(int size) {
    m_nodeSize = size;
    m_startBox.setSize(QSize(size, size));
    m_host.update();
}

// The start box is stored as a rectangle, so its centre follows both drags and size changes.
QPoint GraphEditor::startCentre() const {
    return BoxCentre(m_startBox);
}

void GraphEditor::setStartBoxTopLeft(QPoint topLeft) {
    m_startBox.moveTopLeft(topLeft);
    m_host.update();
}

// Tracks store their centre in lngLeft and lngTop, so their box is built around it. An unknown
// number gives a null rectangle, which lift and MovePointer take as nothing to act on.
QRect GraphEditor::boxRect(std::int32_t number) const {
    if (number == 0)
        return m_startBox;
    auto t = TrackByNumber(tracks(), number);
    if (!t)
        return QRect();
    return BoxAt(QPoint(t->lngLeft, t->lngTop), m_nodeSize);
}

std::uint32_t GraphEditor::bandColour() const {
    return m_linkLoop ? graph_colour::LoopLine : graph_colour::SuccessorLine;
}

// Lines that must not show during a gesture are left out. If box number 5 stands at position 3 and
// is lifted, lines with target 5 (into it) and with position 3 (out of it) are hidden.
QList<LinkLine> GraphEditor::visibleLines() const {
    QList<LinkLine> lines = CollectLinkLines(tracks(), startCentre());
    // The start box has no position, so for it liftedPosition is 0, which no line's position can
    // equal.
    const std::int32_t liftedPosition = m_dragBox > 0 ? ItemTracka(tracks(), m_dragBox) : 0;
    QList<LinkLine> shown;
    for (const LinkLine& line : lines) {
        // A track has at most one successor line and one loop line, so position and kind are
        // enough to identify the relinked line even after its ends have moved.
        if (m_relinkedLine && line.position == m_relinkedLine->position &&
            line.loop == m_relinkedLine->loop)
            continue;
        if (m_dragBox >= 0) {
            // A lifted box takes its lines with it until it is put down.
            if (line.target == m_dragBox && !(m_dragBox == 0 && line.loop))
                continue;
            if (liftedPosition > 0 && line.position == liftedPosition)
                continue;
        }
        shown.append(line);
    }
    return shown;
}

std::int32_t GraphEditor::hit(QPoint p) const { return HitBox(tracks(), startCentre(), p); }

// ---- gestures ----

void GraphEditor::mouseDown(int button, int shift, QPoint p) {
    // A right click leaves link mode, wherever it lands.
    if (m_linkMode && button == mouse::Right) {
        cancelLinkMode();
        return;
    }
    // A box under the pointer wins over any line crossing it.
    const std::int32_t k = hit(p);
    if (k >= 0) {
        SelectTrackBox(k, button, shift, p);
        return;
    }
    // In link mode a press off every box does nothing; only a release on a box ends the link.
    if (m_linkMode)
        return;
    const auto line = HitLinkLine(CollectLinkLines(tracks(), startCentre()), p, mouseSensitivity);
    if (!line)
        return;
    cPozycjeMP3& all = tracks();
    auto i = all.Item(line->position);
    lngCurrentTrack = line->position;
    // A right click on a loop line opens the loop menu without entering link mode.
    if (line->loop) {
        m_linkLoop = true;
        if (button == mouse::Right) {
            CommandStates s;
            s["mnuTrack_Loop"] = false;
            s["cmdDodajPetle"] = false;
            s["mnuLoopTrack_Ilosc"] = true;
            s["cmdIloscPetli"] = true;
            s["mnuLoopTrack_Remove"] = true;
            s["cmdUsunPetle"] = true;
            m_host.applyCommandStates(s);
            m_host.showLoopMenu();
            return;
        }
    } else {
        m_linkLoop = false;
        if (button == mouse::Right) {
            // The start box has no track, so the fade editor then gets the starting track in both
            // places.
            auto j = TrackByNumber(all, line->target);
            m_host.openFadeEditor(j ? j : i, i);
            return;
        }
        // The successor entry goes now (so a running player moves past it)
        // and comes back if link mode is left without a link.
        if (i->lngTrack > 0) {
            const std::int32_t jPos = ItemTracka(all, line->target);
            if (jPos > 0) {
                auto j = all.Item(jPos);
                UpdateSuccessors(all, jPos, line->position, successors::RemoveFirst);
                // Numbers are kept rather than positions, since a deletion before the cancel
                // shifts positions.
                m_removedSuccessor = std::make_pair(j->lngNrPozycji, i->lngNrPozycji);
                // A playing predecessor whose chosen successor was this line's track is stepped
                // on, so the removed entry is not started.
                if (j->blnPlayed && j->lngOverTakingIndex == line->position)
                    NextSuccessor(all, jPos);
            }
        }
    }
    // The old link's far end is the band's first end until the pointer moves.
    m_relinkedLine = line;
    enterLinkMode(line->position, line->loop, line->b);
}

void GraphEditor::mouseMove(int buttons, int shift, QPoint p) {
    Q_UNUSED(shift);
    // The point is recorded because doubleClick gets none.
    m_mouse = p;
    if (m_linkMode) {
        DrawRubberBand(p);
        return;
    }
    // The rectangle's top-left follows the pointer, not the grab point, so the box's new centre
    // lies about half a box to the right of and below the release point.
    if (m_dragBox >= 0 && (buttons & mouse::Left)) {
        m_moveRect.moveTopLeft(p);
        m_host.update();
        return;
    }
    describeHover(p);
}

void GraphEditor::describeHover(QPoint p) {
    const std::int32_t k = hit(p);
    if (k >= 0) {
        // The hovered box is recorded even when hover texts are off.
        m_hoverBox = k;
        if (hoverInfoShown) {
            auto t = TrackByNumber(tracks(), k);
            m_host.showHoverText(k == 0 || !t ? StartBoxHoverText() : TrackHoverText(tracks(), *t));
        }
        return;
    }
    // Lines give no hover text while a box is lifted.
    if (m_dragBox >= 0 || !hoverInfoShown)
        return;
    const auto line = HitLinkLine(CollectLinkLines(tracks(), startCentre()), p, mouseSensitivity);
    if (line)
        m_host.showHoverText(LinkHoverText(tracks(), *line));
}

void GraphEditor::mouseUp(int button, int shift, QPoint p) {
    // Right presses are handled on the press (menus, leaving link mode).
    if (button == mouse::Right)
        return;
    // A drag ends where it is released; the box under the release point, if
    // any, is not touched.
    if (m_dragBox >= 0) {
        LinkOrDrop(m_dragBox, button, shift, p);
        return;
    }
    // With nothing lifted and no link mode, LinkOrDrop does nothing here.
    const std::int32_t k = hit(p);
    if (k >= 0)
        LinkOrDrop(k, button, shift, p);
}

void GraphEditor::doubleClick() {
    const std::int32_t k = hit(m_mouse);
    if (k >= 0)
        OpenFromBox(k);
}

void GraphEditor::SelectTrackBox(std::int32_t index, int button, int shift, QPoint p) {
    Q_UNUSED(shift);
    if (m_linkMode)
        return;
    // MovePointer and Udostepniaj read lngSelectedTrack, so it is set first; Udostepniaj also
    // moves lngCurrentTrack to this track's position.
    lngSelectedTrack = index;
    MovePointer();
    Udostepniaj(lngSelectedTrack);
    if (button == mouse::Right) {
        m_host.showTrackMenu();
        return;
    }
    // The snapshot of a drag is taken when the box is put down elsewhere.
    lift(index, p);
}

void GraphEditor::LinkOrDrop(std::int32_t index, int button, int shift, QPoint p) {
    Q_UNUSED(shift);
    if (button == mouse::Right)
        return;
    if (!m_linkMode) {
        // Only the box that was lifted is put down.
        if (m_dragBox >= 0 && m_dragBox == index)
            putDown(index, p);
        return;
    }
    cPozycjeMP3& all = tracks();
    // lngCurrentTrack is a position; if no track stands there any longer, the link is dropped.
    auto s = all.Item(lngCurrentTrack);
    if (!s) {
        cancelLinkMode();
        return;
    }
    if (m_linkLoop) {
        // A loop released on its own box ends link mode without a link.
        if (index == s->lngNrPozycji) {
            cancelLinkMode();
            return;
        }
        if (index == 0)
            return; // a loop cannot end at the start box: link mode stays
        if (!TrackByNumber(all, index))
            return;
    } else if (index != 0 && !TrackByNumber(all, index)) {
        return;
    }
    CommandStates states;
    states["cmdPolacz"] = false;
    states["cmdUsunPolaczenie"] = true;
    m_host.applyCommandStates(states);

    // The undo point is taken before the track is changed.
    m_host.TworzUndo();
    if (m_linkLoop) {
        // A new loop runs once, and the backup count of 1 is what makes BoxColour show the box as
        // looped.
        s->lngLoopTrack = index;
        s->lngLoopCountBackup = 1;
        s->lngLoopCount = 1;
    } else {
        s->lngTrack = index;
        m_host.trackLinkChanged(s->lngNrPozycji);
        const std::int32_t tPos = ItemTracka(all, index);
        // A detached track (target is itself) and a link to the start box add no entry; otherwise
        // the source joins the target's successor list, which is then sorted.
        if (tPos != lngCurrentTrack && index > 0) {
            UpdateSuccessors(all, tPos, lngCurrentTrack, successors::Append);
            UpdateSuccessors(all, tPos, lngCurrentTrack, successors::SortOnly);
        }
    }
    s->blnZmodyfikowana = true;
    // The new link stands, so the entry removed on the press is not restored.
    m_removedSuccessor.reset();
    leaveLinkMode();
}

void GraphEditor::OpenFromBox(std::int32_t index) {
    // A double click on the start box adds a track instead of opening properties.
    if (index == 0) {
        m_host.addTrack();
        return;
    }
    if (!m_host.canOpenProperties())
        return;
    if (auto t = TrackByNumber(tracks(), index))
        m_host.openProperties(t);
}

// Gives the same answer as OpenFromBox would act on.
bool GraphEditor::canOpenFromBox(std::int32_t index) const {
    return index == 0 || (m_host.canOpenProperties() && TrackByNumber(tracks(), index));
}

void GraphEditor::cancelLinkMode() {
    if (!m_linkMode)
        return;
    // The entry is restored only when both tracks still exist and the starting track still links
    // to the old predecessor, found again by number because positions may have shifted.
    if (m_removedSuccessor) {
        cPozycjeMP3& all = tracks();
        const std::int32_t jPos = ItemTracka(all, m_removedSuccessor->first);
        const std::int32_t iPos = ItemTracka(all, m_removedSuccessor->second);
        if (jPos > 0 && iPos > 0 && all.Item(iPos)->lngTrack == m_removedSuccessor->first) {
            UpdateSuccessors(all, jPos, iPos, successors::Append);
            UpdateSuccessors(all, jPos, iPos, successors::SortOnly);
        }
        m_removedSuccessor.reset();
    }
    leaveLinkMode();
    // The commands follow the selection again (add a loop set them at once).
    Udostepniaj(lngSelectedTrack);
}

void GraphEditor::enterLinkMode(std::int32_t position, bool loop, QPoint bandEnd) {
    auto s = tracks().Item(position);
    m_linkMode = true;
    m_linkLoop = loop;
    lngCurrentTrack = position;
    // A missing position puts the source point at 0, 0.
    m_linkX = s ? s->lngLeft : 0;
    m_linkY = s ? s->lngTop : 0;
    m_bandTo = bandEnd;
    m_host.update();
}

void GraphEditor::leaveLinkMode() {
    m_linkMode = false;
    m_relinkedLine.reset();
    m_host.update();
}

void GraphEditor::lift(std::int32_t index, QPoint p) {
    // A point of (0,0) lifts nothing, and putDown treats the same point as a release without a
    // move.
    if (p.x() == 0 && p.y() == 0)
        return;
    // Only one box is lifted at a time.
    if (m_dragBox >= 0)
        return;
    const QRect box = boxRect(index);
    if (box.isNull())
        return;
    m_dragBox = index;
    // The move starts on the box's own rectangle, so a release without any move keeps the centre
    // and makes no undo point.
    m_moveRect = box;
    m_host.update();
}

void GraphEditor::putDown(std::int32_t index, QPoint p) {
    const std::int32_t lifted = m_dragBox;
    // Cleared first, so the lifted box's lines show again even on the early return.
    m_dragBox = -1;
    if (p.x() == 0 && p.y() == 0) {
        m_host.update();
        return;
    }
    Q_UNUSED(lifted);
    const QRect target = m_moveRect;
    if (index == 0) {
        // The project file keeps where the start box stands.
        if (target.topLeft() != m_startBox.topLeft())
            tracks().blnZmodyfikowana = true;
        m_startBox.moveTopLeft(target.topLeft());
        m_droppedBox = 0;
    } else if (auto t = TrackByNumber(tracks(), index)) {
        const QPoint centre = BoxCentre(target);
        // A click without movement leaves the track, the undo history and the modified flag
        // untouched.
        if (centre != QPoint(t->lngLeft, t->lngTop)) {
            m_host.TworzUndo();
            t->lngLeft = centre.x();
            t->lngTop = centre.y();
            t->blnZmodyfikowana = true;
        }
        m_droppedBox = index;
    }
    MovePointer();
    m_host.update();
}

// ---- services the track commands offer the other windows ----

void GraphEditor::MovePointer() {
    const QRect box = boxRect(lngSelectedTrack);
    if (box.isNull())
        return;
    // The selection frame reaches 5 beyond the box on every side.
    m_selectRect = box.adjusted(-5, -5, 5, 5);
    m_host.update();
}

CommandStates GraphEditor::commandStatesFor(std::int32_t number) const {
    CommandStates s;
    // The start box turns off all 25 track controls and the change and delete buttons.
    if (number == 0) {
        for (const char* name : kTrackControls)
            s[QLatin1String(name)] = false;
        // The start box has no properties and cannot be deleted.
        s["cmdZmien"] = false;
        s["cmdUsun"] = false;
        return s;
    }
    const bool full = clipboardFull();
    s["cmdPaste(0)"] = full;
    s["mnuTrack_Wklej"] = full;
    // These are on for any nonzero number, even one no track has, since the return for a missing
    // track comes after them.
    for (const char* name : {"cmdCut", "cmdCopy", "cmdBlok", "cmdLabel", "mnuTrack_Kopiuj",
                             "mnuLoopTrack", "mnuTrack_Blok", "mnuTrack_Adv", "mnuTrack_Label",
                             "mnuTrack_Remove"})
        s[QLatin1String(name)] = true;
    // Properties need the track panel; the pencil button repeats the command.
    s["mnuTrack_Prop"] = s["cmdZmien"] = m_host.canOpenProperties();
    // Cut deletes, so it goes with the delete button.
    s["mnuTrack_Wytnij"] = s["cmdUsun"] = deleteAllowed();
    auto t = TrackByNumber(tracks(), number);
    if (!t)
        return s;
    // A track with lngTrack equal to its own number has no predecessor. Example: track 7 with
    // lngTrack 7 and lngLoopTrack -1 gets connect and add loop on, and remove connection, the loop
    // count, remove loop and fade off. A link to the start box counts as connected.
    const bool looped = t->lngLoopTrack >= 0;
    const bool detached = t->lngTrack == t->lngNrPozycji;
    s["mnuTrack_Loop"] = s["cmdDodajPetle"] = !looped;
    s["mnuLoopTrack_Ilosc"] = s["mnuLoopTrack_Remove"] = s["cmdIloscPetli"] = s["cmdUsunPetle"] = looped;
    s["mnuTrack_Con_Connect"] = s["cmdPolacz"] = detached;
    s["mnuTrack_Con_Remove"] = s["cmdUsunPolaczenie"] = !detached;
    s["mnuTrack_Fade"] = !detached && m_host.canOpenFadeEditor();
    return s;
}

void GraphEditor::Udostepniaj(std::int32_t number) {
    // A pending link belongs to the track it was started from: a node or a
    // row chosen meanwhile must not hand it to another track.
    if (number != 0 && !m_linkMode) {
        // Number 0 leaves lngCurrentTrack as it was.
        const std::int32_t position = ItemTracka(tracks(), number);
        lngCurrentTrack = position;
    }
    m_host.applyCommandStates(commandStatesFor(number));
}

void GraphEditor::DrawRubberBand(QPoint p) {
    if (!m_linkMode)
        return;
    m_bandTo = p;
    m_host.update();
}

void GraphEditor::startLink(bool loop) {
    const std::int32_t position = ItemTracka(tracks(), lngSelectedTrack);
    // Position 0 means the start box or a number no track has, and no link starts.
    if (position == 0)
        return;
    // A relink begun on a line holds a successor entry; dropping it here
    // would leave a link drawn that the successor list no longer has.
    cancelLinkMode();
    auto s = tracks().Item(position);
    // The band starts with zero length at the track's own centre.
    enterLinkMode(position, loop, QPoint(s->lngLeft, s->lngTop));
    if (loop) {
        CommandStates states;
        states["cmdUsunPetle"] = true;
        states["cmdIloscPetli"] = true;
        states["cmdDodajPetle"] = false;
        m_host.applyCommandStates(states);
    }
}

void GraphEditor::fullRepaint() {
    // Forgets the box last put down before the repaint.
    m_droppedBox = -1;
    m_host.update();
}

void GraphEditor::resetSelection() {
    // leaveLinkMode rather than cancelLinkMode, so a removed successor entry is dropped, not
    // restored.
    if (m_linkMode)
        leaveLinkMode();
    m_dragBox = -1;
    m_relinkedLine.reset();
    m_removedSuccessor.reset();
    lngSelectedTrack = 0;
    // A position: a restore may have put another track there.
    lngCurrentTrack = 0;
    MovePointer();
    // With number 0 this turns off the track commands and leaves lngCurrentTrack at 0.
    Udostepniaj(0);
}

} // namespace kelbrin
