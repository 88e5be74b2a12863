#pragma once
// A walk over MPEG frames that counts only whole ones: what an encoder has
// written of a file that may end inside a frame.

#include <QByteArray>

namespace kelbrin {

// The length of the whole frames at the start of `data`, at most `most` of
// them when not negative; -1 when its first bytes are no frame header (nothing
// to walk by). `frames` and `samples` get what they count and decode to.
qsizetype WholeFramesLength(const QByteArray& data, qint64 most = -1, qint64* frames = nullptr,
                            qint64* samples = nullptr);

} // namespace kelbrin
