#pragma once
// What the track list shows of a track: the texts of its six columns, and
// whether its source is there. Every track has a row; one whose source file
// is missing keeps it, marked, so that it can still be found and deleted.

#include <QStringList>

namespace kelbrin {

class cPozycjaMP3;

// Whether the track's source file exists on disk.
bool HasSourceOnDisk(const cPozycjaMP3& track);

// Label; begin and end (a time range as minutes:seconds:milliseconds without
// padding, "1:15:600"; a frame range as the frame numbers); the length, from
// the time fields whatever the range's unit, rounded to whole seconds and
// written "minutes : seconds"; the source's file name; the output name.
QStringList TrackListRowTexts(const cPozycjaMP3& track);

} // namespace kelbrin
