// The frame walk's answer to a damaged source: an indexed frame whose header
// claims more bytes than lie before the next good frame is no whole frame.
// Left in the index, it would end a piece with a cut frame.

#include "FrameScan.h"

#include "CutFrame.h"
#include "SourceReader.h"
#include "cPozycjaPlikow.h"

#include <vector>

namespace kelbrin {

namespace {
// Farther than this from the next frame taken, the last indexed frame is
// followed by junk the walk searched through, not by a frame it jumped over.
constexpr std::int64_t kCutFrameReach = 16384;
} // namespace

// Called before the frame at `w.pos` is appended when it does not stand where
// the last indexed frame's length puts it. When that frame is cut, its entry
// goes to the good frames behind it; true when the frame at `w.pos` itself
// took the entry (it is then indexed already).
bool FrameScan::replaceCutFrame(Walk& w, const std::uint8_t* header) {
    const std::int64_t gap = w.pos - w.lastIndexed;
    const std::int32_t last = m_file.Daj_Naglowek_Ilosc();
    if (gap <= 0 || gap > kCutFrameReach || last < 1 ||
        m_file.Daj_Naglowek_Offset(last) != w.lastIndexed)
        return false;
    const std::int64_t offset = w.lastIndexed - 1;
    const std::uint8_t* bytes = nullptr;
    std::vector<std::uint8_t> read;
    if (m_reader.buffered(offset) >= gap + 4) {
        bytes = m_reader.data(offset);
    } else {
        read.resize(static_cast<std::size_t>(gap + 4));
        if (m_reader.readAt(offset, read.data(), gap + 4) != gap + 4)
            return false;
        bytes = read.data();
    }
    // A frame the walk resumed behind has no length known yet.
    const std::int32_t length = m_lengths[bytes[2] >> 4][(bytes[2] >> 1) & 1];
    if (gap == length || gap == length - 1)
        return false;
    const auto good =
        mpeg::FramesReplacingCutFrame(bytes, gap, m_request.reference2, m_request.reference3);
    if (!good)
        return false;
    const auto place = [&](std::int64_t position, const std::uint8_t* h) {
        m_file.Naglowek_Przypisz(0, last, position);
        if (m_file.blnExtraArray) {
            m_file.Naglowek_Przypisz(2, last, h[0]);
            m_file.Naglowek_Przypisz(3, last, h[1]);
            m_file.Naglowek_Przypisz(4, last, h[2]);
        }
    };
    if (good->empty()) {
        place(w.pos, header);
        return true;
    }
    place(w.lastIndexed + good->front(), bytes + good->front() + 1);
    for (std::size_t i = 1; i < good->size(); ++i) {
        const std::uint8_t* h = bytes + (*good)[i];
        m_file.Add_Naglowek(w.lastIndexed + (*good)[i], h[1], h[2], h[3]);
    }
    return false;
}

} // namespace kelbrin
