/*
 * Passes framed encoder output on in whole frames only, holding a cut last frame until its rest
 * arrives, and totals the samples those frames decode to.
 */
#include "WholeMpegFrames.h"


namespace kelbrin {

void WholeMpegFrames::take(const char* data, qsizetype size, QByteArray& out) {
    if (!m_framed) {
        out.append(data, size);
        return;
    }
    m_held.append(data, size);
    qint64 samples = 0;
    const qsizetype whole = WholeFramesLength(m_held, -1, nullptr, &samples);
    // A negative length: the held bytes do not walk as frames, so they go out now and all later
    // output passes through unchanged.
    if (whole < 0) {
        m_framed = false;
        release(out);
        return;
    }
    out.append(m_held.constData(), whole);
    m_held.remove(0, whole);
    m_samples += samples;
}

void WholeMpegFrames::release(QByteArray& out) {
    if (m_framed) {
        qint64 samples = 0;
        WholeFramesLength(m_held, -1, nullptr, &samples);
        m_samples += samples;
    }
    out.append(m_held);
    m_held.clear();
}

} // namespace kelbrin
