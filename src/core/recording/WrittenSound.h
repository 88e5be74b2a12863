#pragma once
// How far an MP3 output file of the encoder server holds the recording's
// sound. The encoder keeps the end of what it took back for its next frames,
// so the blocks it acknowledged are not yet all in the file: the server marks
// after each write where the file's sound ends, and the frames it wrote after
// its last mark (a server killed before it could mark them) are counted from
// the file itself.

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <optional>

namespace kelbrin {

struct WrittenSound {
    qint64 start = 0;      // the recording's sample frame at which the file's sound begins
    qint64 fileBytes = 0;  // the file's size at the mark
    qint64 end = 0;        // the sample frame at which the sound of those bytes ends; below
                           // `start` by the decoders' lead while the frames are fewer
    qint64 frameBytes = 0; // the captured bytes of one sample frame

    QString text() const;
    // Nothing when `text` is no mark.
    static std::optional<WrittenSound> parse(const QString& text);
    // The captured bytes before the sound the mark says is not in the file.
    qint64 markedBytes() const { return std::max(start, end) * frameBytes; }
};

// The captured bytes of the recording before the sound that `file` does not
// hold: the mark's and those of the whole frames written after it. -1 when
// the file cannot be read or is shorter than at the mark.
qint64 CapturedBytesInFile(const WrittenSound& mark, const QString& file);

} // namespace kelbrin
