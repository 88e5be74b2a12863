#pragma once
// Where a new box stands on the drawing surface. A new box goes one placement
// step from the box it is made beside; where that place is another box's, it
// goes on by the same steps until it stands free. Two boxes on one place look
// like one, and every click would act on the one drawn on top.

#include <QList>
#include <QPoint>
#include <QRect>
#include <cstdint>

namespace kelbrin {

class cPozycjaMP3;
class cPozycjeMP3;

// The drawing surface as the placement sees it, in twips.
struct PlacementArea {
    std::int32_t boxSize = 450; // the side of every box
    std::int32_t width = 0;     // the work area boxes are placed in
    std::int32_t height = 0;
    QPoint startCentre; // the start box is a box too
};

// The walk for a free place gives up after this many steps.
constexpr int kMaxPlacementSteps = 100;

// The box of this side centred at `centre` (integer halves), and back.
QRect BoxAt(QPoint centre, std::int32_t size);
QPoint BoxCentre(const QRect& box);

// One placement step from the box `from`: 500 to the right and 800 below; 500
// to the left instead where `from` stands within a new box and 300 of the
// right edge of the work area, 800 above where it stands within its own height
// and 500 of the bottom; never off the left or top edge. The new box has the
// area's box size.
QRect PlacementStep(const QRect& from, const PlacementArea& area);

// Whether boxes centred at a and b take each other's place: one's drawn box
// reaches into the other's hit square, so that a click seen on one acts on
// the other, or on neither.
bool PlacesClash(QPoint a, QPoint b, std::int32_t boxSize);

// The centres of the start box and of every track but `except`.
QList<QPoint> BoxCentres(const cPozycjeMP3& tracks, QPoint startCentre,
                         const cPozycjaMP3* except = nullptr);

// `box` itself when it clashes with none of the boxes centred at `others`,
// else the first free place along the placement steps from it. At the edges
// the steps can come back to a place already tried; the walk ends there, or
// after kMaxPlacementSteps steps, and `box` then stays where it was.
QRect FreePlace(const QRect& box, const QList<QPoint>& others, const PlacementArea& area);

} // namespace kelbrin
