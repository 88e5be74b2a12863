#pragma once
// Output file names that come from a project or a batch script are joined to
// the destination folder by the export, so they must stay one plain name in
// that folder. A name that would lead elsewhere is kept as the user wrote it
// and refused by the export, never quietly made into another name.

#include <QString>

namespace kelbrin {

// The name without ":", NUL and other control characters, which no line of a
// script and no box can carry. "/" and "\" stay, for the export to refuse.
QString CleanOutputName(const QString& name);

// False for a name that cannot name a file of its own in a folder: empty,
// "." or "..".
bool IsUsableOutputName(const QString& cleanedName);

// True for a name that would not be a file of its own in the destination
// folder: it holds "/" or "\" (a folder on this system or on Windows), or
// nothing but blanks.
bool NamesNoPlainFile(const QString& name);

// The file name an export gives a track named after its label: the label
// cleaned as an output name, without folder separators and without the
// leading dots and blanks that would hide it, with ".mp3" added. A label that
// leaves nothing usable gives the track's output name instead.
QString LabelFileName(const QString& label, const QString& outputName);

} // namespace kelbrin
