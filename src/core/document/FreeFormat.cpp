#include "FreeFormat.h"

#include "FrameProbe.h"
#include "FrameRun.h"
#include "Id3v2Extent.h"
#include "MpegHeader.h"
#include "SourceReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kelbrin {

namespace mpeg {

namespace {

// Frames in a row that make a run, as the probe asks of frames with a bit rate.
constexpr int kRunFrames = 3;
// Longer than any free-format frame: 640 kbit/s at 8 kHz (MPEG-2.5 Layer III).
constexpr std::int64_t kLongestFrame = 6000;

bool freeHeader(const std::uint8_t* h) {
    return h[0] == 0xFF && (h[1] & 0xE0) == 0xE0 && Layer(h[1]) != 0 &&
           Version(h[1]) != kVersionReserved && BitrateIndex(h[2]) == 0 && SamplingIndex(h[2]) != 3;
}

bool sameFreeFormat(const std::uint8_t* a, const std::uint8_t* h) {
    return freeHeader(h) && SameFormat(a[1], a[2], h[1], h[2]);
}

// The header of the run's frame after the one at `at`, `length` or a padding
// slot more or less on; -1 when none.
std::int64_t nextFrame(const std::uint8_t* data, std::int64_t size, std::int64_t at,
                       std::int64_t length, std::int64_t slot) {
    for (const std::int64_t step : {length, length + slot, length - slot}) {
        const std::int64_t next = at + step;
        if (step > 4 && next + 4 <= size && sameFreeFormat(data + at, data + next))
            return next;
    }
    return -1;
}

bool runFrom(const std::uint8_t* data, std::int64_t size, std::int64_t first) {
    const std::int64_t slot = Layer(data[first + 1]) == kLayer1 ? 4 : 1;
    const std::int64_t searchEnd = std::min(size - 4, first + kLongestFrame);
    for (std::int64_t second = first + 5; second <= searchEnd; ++second) {
        if (!sameFreeFormat(data + first, data + second))
            continue;
        const std::int64_t length = second - first;
        std::int64_t at = second;
        int frames = 2;
        while (frames < kRunFrames && (at = nextFrame(data, size, at, length, slot)) >= 0)
            ++frames;
        if (frames == kRunFrames)
            return true;
    }
    return false;
}

} // namespace

bool HoldsFreeFormatRun(const std::uint8_t* data, std::int64_t size) {
    for (std::int64_t at = 0; at + 4 <= size; ++at) {
        const void* sync = std::memchr(data + at, 0xFF, static_cast<std::size_t>(size - 3 - at));
        if (!sync)
            return false;
        at = static_cast<const std::uint8_t*>(sync) - data;
        if (freeHeader(data + at) && runFrom(data, size, at))
            return true;
    }
    return false;
}

} // namespace mpeg

bool SourceHoldsFreeFormat(SourceReader& reader) {
    // As much as the probe looks at.
    constexpr std::int64_t kLooked = FrameProbe::kProbeBytes;
    std::uint8_t tag[10] = {};
    std::int64_t start = 0;
    if (reader.readAt(0, tag, 10) == 10 && Id3v2ClaimedLength(tag) > 0)
        start = Id3v2AudioStart(reader, 0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kLooked));
    const std::int64_t got = reader.readAt(start, bytes.data(), kLooked);
    return got > 0 && mpeg::HoldsFreeFormatRun(bytes.data(), got);
}

} // namespace kelbrin
