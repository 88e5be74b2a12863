#pragma once
// Free-format MPEG audio: frames whose headers give no bit rate (index 0), so
// no length to walk from frame to frame by. The scanner does not take them;
// this tells such a source from one that holds no MPEG audio at all.

#include <cstdint>

namespace kelbrin {

class SourceReader;

// The text that tells the user a source holds free-format audio; the path follows it.
constexpr int kFreeFormatSource = 3375;

namespace mpeg {

// True when `data` holds a run of free-format frames: headers of one format
// with bit-rate index 0, each as far from the one before as the first two are
// apart (give or take the padding slot).
bool HoldsFreeFormatRun(const std::uint8_t* data, std::int64_t size);

} // namespace mpeg

// True when the start of the source (behind an ID3v2 tag) holds free-format frames.
bool SourceHoldsFreeFormat(SourceReader& reader);

} // namespace kelbrin
