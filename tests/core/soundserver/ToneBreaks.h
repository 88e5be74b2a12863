#pragma once
// A second, finer ear on a sound server's null sink: where a tone breaks off
// for a few milliseconds, and where it sounds at all, to the millisecond.
// (MonitorRecording's stretches are found through a 40 ms window and join
// breaks under 150 ms: right for a start, blind to a break-up.)

#include "MonitorRecording.h"

#include <QByteArray>
#include <QString>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace kelbrin::soundtest {

class ToneBreaks {
public:
    static constexpr int kRate = 44100;
    // A tone is heard at each millisecond through a 10 ms window: two tones
    // 200 Hz apart do not leak into each other, and a break of 10 ms or more
    // reads below half the tone's level for about its own length.
    static constexpr int kWindow = kRate / 100;
    static constexpr int kHop = kRate / 1000;

    struct Stretch {
        double from, to;
        double length() const { return to - from; }
    };

    ~ToneBreaks() {
        if (m_pipeline) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
        }
    }
    bool start(const QString& monitor) {
        QString why;
        m_pipeline = RecordMonitor(monitor, &ToneBreaks::onBuffer, this, &why);
        return m_pipeline != nullptr;
    }

    // Takes what was recorded so far for the questions below.
    void take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_line.clear();
        for (const Block& b : m_blocks)
            for (gint16 sample : b.samples)
                m_line.push_back(sample / 32768.f);
        // Sample 0 placed by the earliest arrival of each second, the median
        // of seven seconds around it (a late block does not move it).
        std::vector<double> earliest;
        for (const Block& b : m_blocks) {
            const size_t second = (b.end - 1) / kRate;
            const double placed = b.arrived - double(b.end) / kRate;
            if (earliest.size() <= second)
                earliest.resize(second + 1, placed);
            earliest[second] = std::min(earliest[second], placed);
        }
        m_placed.assign(earliest.size(), 0);
        for (size_t i = 0; i < earliest.size(); ++i) {
            std::vector<double> near(earliest.begin() + std::max<long>(0, long(i) - 3),
                                     earliest.begin() + std::min(earliest.size(), i + 4));
            std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
            m_placed[i] = near[near.size() / 2];
        }
    }

    // The tone's level through [from, to] (steady seconds): its median.
    double levelOf(double hz, double from, double to) const {
        std::vector<double> levels;
        for (size_t i = indexOf(from); i + kWindow < m_line.size() && timeOf(i) < to; i += kHop)
            levels.push_back(level(hz, i));
        if (levels.empty())
            return 0;
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        return levels[levels.size() / 2];
    }
    // Where the tone, heard at `nominal` through [from, to], is below half
    // that for `shortest` seconds or more.
    std::vector<Stretch> breaksIn(double hz, double from, double to, double nominal, double shortest) const {
        return runs(hz, from, to, [&](double l) { return l < nominal / 2; }, shortest);
    }
    // Where the tone sounds through [from, to] at half `nominal` or more for
    // `shortest` or more.
    std::vector<Stretch> soundOf(double hz, double from, double to, double nominal, double shortest) const {
        return runs(hz, from, to, [&](double l) { return l >= nominal / 2; }, shortest);
    }

private:
    struct Block {
        double arrived;
        size_t end;
        std::vector<gint16> samples;
    };
    template <typename Pick>
    std::vector<Stretch> runs(double hz, double from, double to, Pick pick, double shortest) const {
        std::vector<Stretch> found;
        bool in = false;
        double begun = 0, last = 0;
        for (size_t i = indexOf(from); i + kWindow < m_line.size(); i += kHop) {
            const double at = timeOf(i + kWindow / 2);
            if (at > to)
                break;
            const bool picked = pick(level(hz, i));
            if (picked && !in)
                begun = at;
            if (!picked && in && last - begun + 0.001 >= shortest)
                found.push_back({begun, last + 0.001});
            in = picked;
            last = at;
        }
        if (in && last - begun + 0.001 >= shortest)
            found.push_back({begun, last + 0.001});
        return found;
    }
    double level(double hz, size_t i) const {
        const double k = 2 * std::cos(2 * M_PI * hz / kRate);
        static const std::vector<double> hann = [] {
            std::vector<double> w(kWindow);
            for (int j = 0; j < kWindow; ++j)
                w[j] = 0.5 - 0.5 * std::cos(2 * M_PI * j / (kWindow - 1));
            return w;
        }();
        double s1 = 0, s2 = 0;
        for (int j = 0; j < kWindow; ++j) {
            const double s0 = m_line[i + j] * hann[j] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) * 4 / kWindow;
    }
    double timeOf(size_t n) const {
        if (m_placed.empty())
            return 0;
        return m_placed[std::min(n / kRate, m_placed.size() - 1)] + double(n) / kRate;
    }
    size_t indexOf(double at) const {
        if (m_placed.empty() || at <= m_placed.front())
            return 0;
        return std::min(m_line.size(), static_cast<size_t>((at - m_placed.front()) * kRate));
    }
    static GstPadProbeReturn onBuffer(GstPad*, GstPadProbeInfo* info, gpointer self) {
        auto* me = static_cast<ToneBreaks*>(self);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstMapInfo map;
        if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return GST_PAD_PROBE_OK;
        Block block;
        block.arrived = double(g_get_monotonic_time()) / 1e6;
        const auto* data = reinterpret_cast<const gint16*>(map.data);
        block.samples.assign(data, data + map.size / 2);
        gst_buffer_unmap(buffer, &map);
        std::lock_guard<std::mutex> lock(me->m_mutex);
        me->m_heard += block.samples.size();
        block.end = me->m_heard;
        me->m_blocks.push_back(std::move(block));
        return GST_PAD_PROBE_OK;
    }

    GstElement* m_pipeline = nullptr;
    std::mutex m_mutex;
    std::vector<Block> m_blocks;
    size_t m_heard = 0;
    std::vector<float> m_line;
    std::vector<double> m_placed;
};

} // namespace kelbrin::soundtest
