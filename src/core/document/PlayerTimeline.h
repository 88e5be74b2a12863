#pragma once
// Where the sound a player plays lies among a source's frames. A player leaves
// out what holds no sound: an Info, Xing or VBRI frame at the head, and, when
// an encoder's tag names its delay, that delay plus the decoder's own lag.
// The sound the player plays at t is then decoded sample t x R + skip,
// counted from the first audio frame. Times are whole milliseconds and the
// sums are exact integers, so a time on a frame boundary lands on it, and the
// end of one range is the start of the next without gap or overlap.

#include <QByteArray>
#include <cstdint>

namespace kelbrin {

class SourceReader;
class cPozycjaPlikow;

// The samples a decoder's synthesis filter lags its input by. Players that
// take the encoder's delay from its tag leave these out as well.
constexpr std::int32_t kDecoderLag = 529;

// Notes on the record what its first frame tells of the timeline.
void NoteLeadIn(cPozycjaPlikow& file, const QByteArray& firstFrame);
// The same for the frame at the 1-based file position `firstFrame`; a frame
// that cannot be read tells of nothing.
void NoteLeadIn(SourceReader& reader, cPozycjaPlikow& file, std::int64_t firstFrame);

// A time in seconds as whole milliseconds (a time set in whole milliseconds
// may lie a hair below them in binary).
std::int64_t WholeMilliseconds(double seconds);

// The frame, numbered as the index numbers them (from 1), in which lies the
// sound the player plays at `ms`; 0 when the source gives no sampling rate.
std::int64_t FrameAtMs(const cPozycjaPlikow& file, std::int64_t ms);

// The same for a time in seconds, taken as its whole milliseconds; at most
// the largest frame number an index holds.
std::int32_t FrameAtTime(const cPozycjaPlikow& file, double seconds);

// The first whole millisecond whose sound lies in `frame`; 0 for the frames
// that hold nothing the player plays before its start.
std::int64_t FrameStartMs(const cPozycjaPlikow& file, std::int64_t frame);

} // namespace kelbrin
