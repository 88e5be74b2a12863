#pragma once
// A frame of a damaged source whose header claims more bytes than lie before
// the next good frame: copied out as it stands it would end a piece with a cut
// frame. Given the bytes from such a suspect up to the next frame the walk
// found, tells whether it is whole and, when not, which good frames lie behind
// it.

#include <cstdint>
#include <optional>
#include <vector>

namespace kelbrin::mpeg {

// `data` holds `gap` + 4 bytes: the indexed frame at data[0] and the header of
// the next frame taken at data[gap], one that does not stand where the first
// one's length puts it. Nothing when the first frame is whole (bytes that are
// no frame follow it). Otherwise the frames that replace it, as offsets from
// data[0] in order (empty when the next frame taken is the first good one):
// a frame is cut when the next frame begins before its length ends, or when a
// chain of frames of the reference's format (`reference2`, `reference3`)
// begins inside it and leads exactly to data[gap].
std::optional<std::vector<std::int64_t>> FramesReplacingCutFrame(const std::uint8_t* data,
                                                                 std::int64_t gap,
                                                                 std::uint8_t reference2,
                                                                 std::uint8_t reference3);

} // namespace kelbrin::mpeg
