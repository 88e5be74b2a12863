/*
 * Finds a place for a track's box on the canvas where no other box's centre lies too close.
 * BoxCentres gathers the start centre and every track's centre but the one being placed; FreePlace
 * tests a box against them and moves it diagonally with PlacementStep until a free place turns up.
 */
#include "BoxPlacement.h"

#include "TrackGraph.h"
#include "core/document/cPozycjeMP3.h"

#include <algorithm>
#include <cstdlib>

namespace kelbrin {

namespace {
constexpr std::int32_t kStepRight = 500;
constexpr std::int32_t kStepDown = 800;
constexpr std::int32_t kRightMargin = 300;
constexpr std::int32_t kBottomMargin = 500;
} // namespace

QRect BoxAt(QPoint centre, std::int32_t size) {
    return QRect(centre.x() - size / 2, centre.y() - size / 2, size, size);
}

QPoint BoxCentre(const QRect& box) {
    return QPoint(box.left() + box.width() / 2, box.top() + box.height() / 2);
}

QRect PlacementStep(const QRect& from, const PlacementArea& area) {
    std::int32_t left = from.left() + kStepRight;
    std::int32_t top = from.top() + kStepDown;
    // Near the right edge the step goes left instead: with width 3000 and box size 400, a box past
    // left 2300 moves 500 left.
    if (from.left() > area.width - area.boxSize - kRightMargin)
        left = from.left() - kStepRight;
    if (from.top() > area.height - from.height() - kBottomMargin)
        top = from.top() - kStepDown;
    // Clamped to the canvas's top-left corner, which can send a box back onto a place already
    // tried.
    return QRect(std::max(0, left), std::max(0, top), area.boxSize, area.boxSize);
}

bool PlacesClash(QPoint a, QPoint b, std::int32_t boxSize) {
    // Boxes clash when their centres are closer than the reach on both axes at once: a square
    // test, not a distance.
    const std::int32_t reach = boxSize / 2 + kBoxHitRadius;
    return std::abs(a.x() - b.x()) < reach && std::abs(a.y() - b.y()) < reach;
}

QList<QPoint> BoxCentres(const cPozycjeMP3& tracks, QPoint startCentre, const cPozycjaMP3* except) {
    // The start box's centre is always taken; tracks are numbered from 1.
    QList<QPoint> centres{startCentre};
    for (std::int32_t i = 1; i <= tracks.Count(); ++i) {
        const cPozycjaMP3& t = *tracks.Item(i);
        if (&t != except)
            centres.append(QPoint(t.lngLeft, t.lngTop));
    }
    return centres;
}

QRect FreePlace(const QRect& box, const QList<QPoint>& others, const PlacementArea& area) {
    auto isFree = [&](const QRect& place) {
        const QPoint centre = BoxCentre(place);
        return std::none_of(others.begin(), others.end(),
                            [&](QPoint other) { return PlacesClash(centre, other, area.boxSize); });
    };
    QList<QPoint> tried;
    QRect place = box;
    for (int step = 0; step <= kMaxPlacementSteps; ++step) {
        if (isFree(place))
            return place;
        tried.append(place.topLeft());
        place = PlacementStep(place, area);
        // A step back to a top-left already tried would repeat the same places, so the search
        // stops there.
        if (tried.contains(place.topLeft()))
            break;
    }
    // With no free place found, the box stays where it was asked for, even on top of another.
    return box;
}

} // namespace kelbrin
