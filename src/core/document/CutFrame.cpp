#include "CutFrame.h"

#include "FrameRun.h"
#include "MpegHeader.h"

namespace kelbrin::mpeg {

namespace {

bool frameOfReference(const std::uint8_t* h, std::uint8_t reference2, std::uint8_t reference3) {
    return IsCandidate(h) && SameFormat(h[1], h[2], reference2, reference3);
}

// The frames of the chain from data[at] when it reaches data[gap] exactly.
std::optional<std::vector<std::int64_t>> chainTo(const std::uint8_t* data, std::int64_t at,
                                                 std::int64_t gap, std::uint8_t reference2,
                                                 std::uint8_t reference3) {
    std::vector<std::int64_t> frames;
    while (at < gap) {
        if (!frameOfReference(data + at, reference2, reference3))
            return std::nullopt;
        const std::int32_t length = ExactFrameLength(data[at + 1], data[at + 2]);
        if (length < 4)
            return std::nullopt;
        frames.push_back(at);
        at += length;
    }
    if (at != gap)
        return std::nullopt;
    return frames;
}

} // namespace

std::optional<std::vector<std::int64_t>> FramesReplacingCutFrame(const std::uint8_t* data,
                                                                 std::int64_t gap,
                                                                 std::uint8_t reference2,
                                                                 std::uint8_t reference3) {
    const std::int32_t claimed = ExactFrameLength(data[1], data[2]);
    if (gap < claimed)
        return std::vector<std::int64_t>{}; // the next frame begins inside it
    // A good frame that begins inside the claimed length, whose chain leads to
    // the next frame taken: the walk jumped over it by the cut frame's length.
    for (std::int64_t at = 1; at < claimed; ++at) {
        if (data[at] != 0xFF)
            continue;
        if (auto frames = chainTo(data, at, gap, reference2, reference3))
            return frames;
    }
    return std::nullopt;
}

} // namespace kelbrin::mpeg
