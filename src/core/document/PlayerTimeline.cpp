/*
 * Turns player times into frame numbers and back, from four numbers timelineOf reads off the
 * record: the real rate, the samples a frame decodes to, the head frames and the skip. NoteLeadIn
 * sets the last two from the first frame, so it has to run before FrameAtMs or FrameStartMs are
 * asked; left unset, both read 0 and the timeline starts at the first frame.
 */
#include "PlayerTimeline.h"

#include "MpegHeader.h"
#include "SourceReader.h"
#include "cPozycjaPlikow.h"
#include "core/export/SaveInfoFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelbrin {

namespace {

// Far past any source, small enough that ms x rate stays exact.
constexpr std::int64_t kLongestMs = std::int64_t(1) << 40;

struct Timeline {
    std::int64_t rate = 0;     // real samples per second
    std::int64_t perFrame = 0; // real samples a frame decodes to
    std::int64_t headFrames = 0;
    std::int64_t skip = 0;
};

// A negative infoFrames or playerSkip on the record is read as 0.
Timeline timelineOf(const cPozycjaPlikow& file) {
    Timeline t;
    t.rate = mpeg::RealRate(file.btyFrame2, file.btyFrame3);
    t.perFrame = mpeg::DecodedSamplesPerFrame(file.btyFrame2);
    t.headFrames = std::max(file.infoFrames, 0);
    t.skip = std::max(file.playerSkip, 0);
    return t;
}

} // namespace

void NoteLeadIn(cPozycjaPlikow& file, const QByteArray& firstFrame) {
    // Cleared first, so a first frame that is no longer an Info frame keeps no lead-in from an
    // earlier scan.
    file.infoFrames = 0;
    file.playerSkip = 0;
    // Only Layer III carries these headers; other layers' audio may hold
    // the same letters by chance.
    if (firstFrame.size() < 4 || mpeg::Layer(std::uint8_t(firstFrame[1])) != mpeg::kLayer3 ||
        !IsInfoFrame(firstFrame))
        return;
    file.infoFrames = 1;
    // An Info frame whose tag names no delay still counts as a frame with no sound, with the skip
    // left at 0.
    if (const auto delay = EncoderDelay(firstFrame))
        file.playerSkip = *delay + kDecoderLag;
}

void NoteLeadIn(SourceReader& reader, cPozycjaPlikow& file, std::int64_t firstFrame) {
    std::uint8_t header[4] = {};
    QByteArray frame;
    // firstFrame is 1-based, hence the -1. The length comes from the frame's own header, and a
    // short read keeps only the bytes read; a failed header read leaves the frame empty, which
    // sets nothing.
    if (firstFrame > 0 && reader.readAt(firstFrame - 1, header, 4) == 4) {
        frame.resize(mpeg::ExactFrameLength(header[1], header[2]));
        const std::int64_t read = reader.readAt(firstFrame - 1, frame.data(), frame.size());
        frame.resize(static_cast<qsizetype>(std::max<std::int64_t>(read, 0)));
    }
    NoteLeadIn(file, frame);
}

std::int64_t WholeMilliseconds(double seconds) {
    if (!(seconds > 0))
        return 0;
    // The 1e-6 lifts a time such as 1.234 s, stored a hair below, to 1234 ms before the floor.
    const double ms = std::floor(seconds * 1000.0 + 1e-6);
    return ms >= double(kLongestMs) ? kLongestMs : static_cast<std::int64_t>(ms);
}

std::int64_t FrameAtMs(const cPozycjaPlikow& file, std::int64_t ms) {
    const Timeline t = timelineOf(file);
    if (t.rate <= 0)
        return 0;
    ms = std::clamp<std::int64_t>(ms, 0, kLongestMs);
    // Clamping ms to 2^40 keeps ms x rate below 2^56. Example: 44100 Hz, 1152 samples, one Info
    // frame, skip 1105: 1000 ms gives 45,205,000 / 1,152,000 = 39, plus 1 plus 1 = frame 41.
    return (ms * t.rate + t.skip * 1000) / (t.perFrame * 1000) + 1 + t.headFrames;
}

std::int32_t FrameAtTime(const cPozycjaPlikow& file, double seconds) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(
        FrameAtMs(file, WholeMilliseconds(seconds)), std::numeric_limits<std::int32_t>::max()));
}

std::int64_t FrameStartMs(const cPozycjaPlikow& file, std::int64_t frame) {
    const Timeline t = timelineOf(file);
    if (t.rate <= 0)
        return 0;
    const std::int64_t audioFrame = std::min(frame, kLongestMs) - 1 - t.headFrames;
    const std::int64_t sample = audioFrame * t.perFrame - t.skip;
    if (sample <= 0)
        return 0;
    // Rounds up, so the result is the first ms that FrameAtMs places in the frame: with the
    // numbers above, frame 41 starts at sample 43823, which is 994 ms, while 993 ms falls in frame
    // 40.
    return (sample * 1000 + t.rate - 1) / t.rate;
}

} // namespace kelbrin
