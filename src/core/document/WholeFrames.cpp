/*
 * Walks frames from byte 0 by each header's exact length and stops at the first non-header, the
 * first frame that runs past the data, or after `most` frames.
 */
#include "WholeFrames.h"

#include "MpegHeader.h"

namespace kelbrin {

qsizetype WholeFramesLength(const QByteArray& data, qint64 most, qint64* frames, qint64* samples) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    qsizetype at = 0;
    qint64 count = 0;
    qint64 decoded = 0;
    while (data.size() - at >= 4 && (most < 0 || count < most)) {
        const std::uint8_t* header = bytes + at;
        const std::int32_t length = mpeg::IsCandidate(header) ? mpeg::ExactFrameLength(header[1], header[2]) : 0;
        // A non-header at the start means nothing to walk (-1); later it just ends the run.
        if (length < 4) {
            if (at == 0)
                return -1;
            break;
        }
        // A cut frame is not counted: with 417-byte frames, 1000 bytes give 834 and 2 frames.
        if (data.size() - at < length)
            break;
        at += length;
        ++count;
        decoded += mpeg::DecodedSamplesPerFrame(header[1]);
    }
    if (frames)
        *frames = count;
    if (samples)
        *samples = decoded;
    return at;
}

} // namespace kelbrin
