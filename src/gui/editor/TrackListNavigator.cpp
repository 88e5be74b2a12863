/*
 * Keeps a QTreeWidget in step with the track collection and makes its rows act for the tracks'
 * boxes in GraphEditor. Rebuild fills the list from scratch, while AddRow, UpdateRow and RemoveRow
 * change one row, found by the track number stored as its UserRole tag. fill writes the texts and
 * the missing-source mark each time, so it can be rerun safely. A filter on the viewport turns a
 * press into SelectTrackBox, a release into LinkOrDrop, and a double-click into select, link, open
 * and the optional playPreview callback. Moving with the keys only selects.
 */
#include "TrackListNavigator.h"

#include "KeyMovedCurrent.h"

#include "core/app/TextCatalog.h"
#include "core/document/cPozycjeMP3.h"
#include "core/editor/GraphEditor.h"
#include "core/editor/TrackListRow.h"
#include "gui/app/Translation.h"

#include <QMouseEvent>
#include <QPalette>
#include <QTreeWidget>

namespace kelbrin {

namespace {

// The column that is greyed and given a tooltip when the track's source file is missing.
constexpr int kSourceColumn = 4;

// Any button other than left, right or middle, such as the extra side buttons, reaches the editor
// as mouse::None.
int ButtonCode(Qt::MouseButton b) {
    return b == Qt::LeftButton ? mouse::Left
         : b == Qt::RightButton ? mouse::Right
         : b == Qt::MiddleButton ? mouse::Middle
                                 : mouse::None;
}

// A bit mask: Shift is 1, Ctrl is 2 and Alt is 4, so Ctrl+Shift gives 3; Meta is not counted.
int ShiftCode(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

} // namespace

TrackListNavigator::TrackListNavigator(QTreeWidget& list, GraphEditor& editor, QObject* parent)
    : QObject(parent), m_list(list), m_viewport(list.viewport()), m_editor(editor) {
    // Mouse events on a tree widget arrive at its viewport, not at the widget itself, so the
    // filter is installed on the viewport.
    m_list.viewport()->installEventFilter(this);
    // A row reached with the keys selects its track as a click does; it
    // neither links nor opens it.
    new KeyMovedCurrent(m_list, [this](QTreeWidgetItem* row) {
        m_editor.SelectTrackBox(RowTag(row), mouse::None, 0, QPoint());
    }, this);
}

QStringList TrackListNavigator::RowTexts(const cPozycjaMP3& t) { return TrackListRowTexts(t); }

std::int32_t TrackListNavigator::RowTag(const QTreeWidgetItem* row) {
    // A null row, or a row with no tag, gives 0, because toInt on an empty QVariant returns 0.
    return row ? row->data(0, Qt::UserRole).toInt() : 0;
}

void TrackListNavigator::Rebuild(const cPozycjeMP3& tracks) {
    m_list.clear();
    // The collection is 1-based, from Item(1) to Item(Count()), so rows follow the collection's
    // order; clear() has already deleted the old items.
    for (std::int32_t i = 1; i <= tracks.Count(); ++i) {
        const cPozycjaMP3& t = *tracks.Item(i);
        auto* row = new QTreeWidgetItem(&m_list);
        // The tag is set before fill so that RowOf can find this row later.
        row->setData(0, Qt::UserRole, t.lngNrPozycji);
        fill(*row, t);
    }
}

// Columns beyond the length of the text list keep whatever text they had.
void TrackListNavigator::fill(QTreeWidgetItem& row, const cPozycjaMP3& track) const {
    const QStringList texts = RowTexts(track);
    for (int c = 0; c < texts.size(); ++c)
        row.setText(c, texts[c]);
    // A track whose source is gone keeps its row, so that it can be found and
    // deleted; its source's name is greyed and the tip names the missing file.
    if (HasSourceOnDisk(track)) {
        // An empty QVariant clears the grey colour from an earlier fill, so a track whose source
        // has come back shows its normal text.
        row.setData(kSourceColumn, Qt::ForegroundRole, QVariant());
        row.setToolTip(kSourceColumn, QString());
    } else {
        row.setForeground(kSourceColumn, m_list.palette().brush(QPalette::Disabled, QPalette::Text));
        // The catalog text gets the missing file's name in place of "|1".
        row.setToolTip(kSourceColumn, DisplayText(GetText(3380, QStringLiteral("|1"),
                                                          track.strFileNameSource)));
    }
}

// A linear search over the top-level rows; if two rows share a number, the first one is returned.
QTreeWidgetItem* TrackListNavigator::RowOf(std::int32_t number) const {
    for (int i = 0; i < m_list.topLevelItemCount(); ++i)
        if (RowTag(m_list.topLevelItem(i)) == number)
            return m_list.topLevelItem(i);
    return nullptr;
}

void TrackListNavigator::AddRow(const cPozycjaMP3& track) {
    // A track added twice keeps its single row and only has its texts refreshed; a new row goes at
    // the end, whatever the collection's order.
    if (!RowOf(track.lngNrPozycji)) {
        auto* row = new QTreeWidgetItem(&m_list);
        row->setData(0, Qt::UserRole, track.lngNrPozycji);
    }
    UpdateRow(track);
}

void TrackListNavigator::UpdateRow(const cPozycjaMP3& track) {
    // A deleted track gets no row here.
    if (QTreeWidgetItem* row = RowOf(track.lngNrPozycji))
        fill(*row, track);
}

// Deleting the item also takes it out of the tree; when no row exists, this deletes nullptr and
// does nothing.
void TrackListNavigator::RemoveRow(std::int32_t number) { delete RowOf(number); }

bool TrackListNavigator::eventFilter(QObject* watched, QEvent* event) {
    // Events of any other watched object pass through untouched.
    if (watched != m_viewport)
        return QObject::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    // itemAt expects viewport coordinates, which is what the event's position already is.
    QTreeWidgetItem* row = m_list.itemAt(me->position().toPoint());
    // A press below the last row reaches no track, and the tree handles the event as usual.
    if (!row)
        return QObject::eventFilter(watched, event); // beside the rows: nothing
    const std::int32_t tag = RowTag(row);
    const int button = ButtonCode(me->button());
    const int shift = ShiftCode(me->modifiers());
    // x = y = 0: a row never lifts or drops a box.
    if (type == QEvent::MouseButtonPress) {
        m_editor.SelectTrackBox(tag, button, shift, QPoint());
    } else if (type == QEvent::MouseButtonRelease) {
        m_editor.LinkOrDrop(tag, button, shift, QPoint());
    } else if (m_editor.canOpenFromBox(tag)) {
        // The row's track in the track panel, and its preview played there.
        m_editor.SelectTrackBox(tag, mouse::None, 0, QPoint());
        m_editor.LinkOrDrop(tag, mouse::None, 0, QPoint());
        m_editor.OpenFromBox(tag);
        // The callback is optional; when no one has set it, the double-click opens the track
        // without a preview.
        if (playPreview)
            playPreview();
    }
    // The event is never consumed, so the tree still moves its own selection and current row.
    return QObject::eventFilter(watched, event);
}

} // namespace kelbrin
