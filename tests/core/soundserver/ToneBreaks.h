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

    bool start(const QString& monitor) { return m_recording.start(monitor); }

    // Takes what was recorded so far for the questions below.
    void take() { m_line = m_recording.placedSamples(&m_placed); }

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
    MonitorRecording m_recording;
    std::vector<float> m_line;
    std::vector<double> m_placed;
};

} // namespace kelbrin::soundtest
