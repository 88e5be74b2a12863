/*
 * Finds an Info/Xing header after the side info, or a VBRI header at a fixed place, and reads the
 * encoder tag that may follow it. It rewrites the counts, seek table and tag fields so that a
 * copied first frame describes the output. xingOffset finds the header, and encoderTagOffset steps
 * over whichever fields the header's flags word says are present. DescribeOutput works on a copy
 * and hands it to describeXing or describeVbri. MakeVbrHeaderFrame builds a fresh frame whose
 * flags ask for frame count, byte count and table, which DescribeOutput fills later.
 */
#include "SaveInfoFrame.h"

#include "MusicCrc.h"
#include "SaveFrameMath.h"

#include <algorithm>
#include <cctype>

namespace kelbrin {

namespace {

constexpr int kVbriOffset = 36;
constexpr int kTocSize = 100;
constexpr int kLameTagLength = 36;
constexpr int kLameMusicLength = 28;
constexpr int kLameMusicCrc = 32;
constexpr int kLameTagCrc = 34;
// Bytes 21–23 of the tag pack a 12-bit delay (byte 21 and the high nibble of byte 22) and a 12-bit
// padding (the low nibble of byte 22 and byte 23).
constexpr int kLameDelayPadding = 21;

const std::uint8_t* u8(const QByteArray& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.constData());
}

bool hasText(const QByteArray& frame, int at, const char* text) {
    return at >= 0 && at + 4 <= frame.size() && frame.mid(at, 4) == QByteArray(text, 4);
}

// The Xing header's place; LAME leaves out the CRC's two bytes in some
// protected streams, so both places are tried.
int xingOffset(const QByteArray& frame) {
    if (frame.size() < 4)
        return -1;
    // The side info length depends on header bytes 1 and 3, so the header position moves with
    // them.
    const int side = save_frame::SideInfoBytes(u8(frame)[1], u8(frame)[3]);
    for (int at : {4 + side, 6 + side})
        if (hasText(frame, at, "Xing") || hasText(frame, at, "Info"))
            return at;
    return -1;
}

std::uint32_t xingFlags(const QByteArray& frame, int at) {
    // This is the big-endian flags word right after the four-byte name.
    return (static_cast<std::uint32_t>(u8(frame)[at + 4]) << 24) |
           (static_cast<std::uint32_t>(u8(frame)[at + 5]) << 16) |
           (static_cast<std::uint32_t>(u8(frame)[at + 6]) << 8) | u8(frame)[at + 7];
}

// Where the encoder's own tag starts behind the Xing fields at `at`; -1 when
// the frame holds none.
int encoderTagOffset(const QByteArray& frame, int at) {
    if (at + 8 > frame.size())
        return -1;
    const std::uint32_t flags = xingFlags(frame, at);
    // Each optional field is counted only when its flag bit is set. For example, flags 0x7 put the
    // tag at at+8+4+4+100 = at+116, and 0xF puts it at at+120.
    const int lame = at + 8 + ((flags & 0x1) ? 4 : 0) + ((flags & 0x2) ? 4 : 0) +
                     ((flags & 0x4) ? kTocSize : 0) + ((flags & 0x8) ? 4 : 0);
    // The tag must fit all 36 bytes and start with a letter, which is the encoder's name.
    if (lame + kLameTagLength > frame.size() || !std::isalpha(static_cast<unsigned char>(frame[lame])))
        return -1;
    return lame;
}

void put32(QByteArray& bytes, int at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

void put16(QByteArray& bytes, int at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

std::uint32_t clamp32(std::int64_t value) {
    // Negative values become 0 and values beyond 32 bits saturate instead of wrapping.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 0xFFFFFFFFLL));
}

void rebuildToc(QByteArray& frame, int at, const OutputFacts& facts) {
    const auto& positions = facts.framePositions;
    for (int i = 0; i < kTocSize; ++i) {
        // Without frame positions the table falls back to a straight line, so entry 50 gets 128.
        std::int64_t value = i * 256 / kTocSize;
        if (!positions.empty() && facts.audioBytes > 0) {
            // Entry i takes the frame at fraction i/100 of the list and scales its byte position
            // to 0..255. With 1000 frames, i=25 picks frame 250, and a position of 50000 in 200000
            // audio bytes gives 64.
            const std::size_t n = positions.size() * static_cast<std::size_t>(i) / kTocSize;
            value = std::min<std::int64_t>(255, positions[n] * 256 / facts.audioBytes);
        }
        frame[at + i] = static_cast<char>(value);
    }
}

void describeXing(QByteArray& frame, int at, const OutputFacts& facts) {
    frame.replace(at, 4,
                  facts.severalBitRates ? QByteArrayLiteral("Xing") : QByteArrayLiteral("Info"));
    const std::uint32_t flags = xingFlags(frame, at);
    // The fields follow in flag order, so each write advances the cursor only for a field that is
    // present and stops if the next one does not fit.
    int field = at + 8;
    const int frames = static_cast<int>(facts.framePositions.size());
    if (flags & 0x1) {
        if (field + 4 > frame.size())
            return;
        put32(frame, field, clamp32(frames));
        field += 4;
    }
    if (flags & 0x2) {
        if (field + 4 > frame.size())
            return;
        put32(frame, field, clamp32(facts.audioBytes));
        field += 4;
    }
    if (flags & 0x4) {
        if (field + kTocSize > frame.size())
            return;
        rebuildToc(frame, field, facts);
        field += kTocSize;
    }
    // The encoder's own tag follows, closed by a CRC over everything before it.
    const int lame = encoderTagOffset(frame, at);
    if (lame < 0)
        return;
    put32(frame, lame + kLameMusicLength, clamp32(facts.audioBytes));
    if (facts.musicCrc)
        put16(frame, lame + kLameMusicCrc, *facts.musicCrc);
    if (!facts.endsWithSourceEnd) {
        // The padding the decoder would trim belongs to the source's last frame.
        frame[lame + kLameDelayPadding + 1] =
            static_cast<char>(frame[lame + kLameDelayPadding + 1] & 0xF0);
        frame[lame + kLameDelayPadding + 2] = 0;
    }
    // The tag CRC covers every byte up to its own field, so it must be written after all the other
    // changes.
    put16(frame, lame + kLameTagCrc, MusicCrc::Of(frame.constData(), lame + kLameTagCrc));
}

void describeVbri(QByteArray& frame, const OutputFacts& facts) {
    constexpr int kBytes = kVbriOffset + 10;
    constexpr int kFrames = kVbriOffset + 14;
    constexpr int kTocEntries = kVbriOffset + 18;
    if (kTocEntries + 2 > frame.size())
        return;
    put32(frame, kBytes, clamp32(facts.audioBytes));
    put32(frame, kFrames, clamp32(static_cast<std::int64_t>(facts.framePositions.size())));
    // Its table counts in the source's frames; an empty one is always true.
    put16(frame, kTocEntries, 0);
}

} // namespace

bool IsInfoFrame(const QByteArray& frame) {
    return xingOffset(frame) >= 0 || hasText(frame, kVbriOffset, "VBRI");
}

bool HasEncoderTag(const QByteArray& frame) {
    const int at = xingOffset(frame);
    return at >= 0 && encoderTagOffset(frame, at) >= 0;
}

std::optional<std::int32_t> EncoderDelay(const QByteArray& frame) {
    const int at = xingOffset(frame);
    const int lame = at >= 0 ? encoderTagOffset(frame, at) : -1;
    if (lame < 0)
        return std::nullopt;
    return (static_cast<std::int32_t>(u8(frame)[lame + kLameDelayPadding]) << 4) |
           (u8(frame)[lame + kLameDelayPadding + 1] >> 4);
}

QByteArray MakeVbrHeaderFrame(const std::uint8_t* header) {
    constexpr std::uint32_t kFramesBytesToc = 0x7;
    // Byte 0 must be 0xFF and the layer bits must equal 01, which is Layer III.
    if (header[0] != 0xFF || ((header[1] >> 1) & 0x3) != 0x1)
        return QByteArray(); // not Layer III
    std::uint8_t h[4] = {header[0], header[1], header[2], header[3]};
    // A clear protection bit means a two-byte CRC follows the header.
    const int crcBytes = (h[1] & 0x1) ? 0 : 2;
    const int at = 4 + crcBytes + save_frame::SideInfoBytes(h[1], h[3]);
    // The room needed is name and flags (8), frame count (4), byte count (4) and the 100-byte
    // table.
    const int needed = at + 8 + 4 + 4 + kTocSize;
    while (save_frame::ExactLength(h[1], h[2]) < needed) {
        const int index = h[2] >> 4;
        // The bit rate index sits in the high nibble of byte 2 and is raised one step at a time;
        // past 14 no valid rate is left.
        if (index >= 14)
            return QByteArray();
        h[2] = static_cast<std::uint8_t>(((index + 1) << 4) | (h[2] & 0x0F));
    }
    QByteArray frame = save_frame::SilentFrame(h, save_frame::ExactLength(h[1], h[2]));
    frame.replace(at, 4, QByteArrayLiteral("Xing"));
    put32(frame, at + 4, kFramesBytesToc);
    return frame;
}

QByteArray DescribeOutput(const QByteArray& frame, const OutputFacts& facts) {
    // The input frame stays unchanged and all edits go to this copy.
    QByteArray result = frame;
    const int at = xingOffset(frame);
    if (at >= 0)
        describeXing(result, at, facts);
    else if (hasText(frame, kVbriOffset, "VBRI"))
        describeVbri(result, facts);
    return result;
}

} // namespace kelbrin
