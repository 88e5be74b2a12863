#pragma once
// What a sound server's null sink plays, recorded from its monitor source as
// a desktop would hear it, and the stretches where a tone sounds in it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace kelbrin {

// Records the null sink's monitor, mono, on the steady clock: every block is
// placed at the moment its timestamp gives, so a block the server drops
// leaves a silence instead of moving what follows.
class MonitorRecording {
public:
    static constexpr int kRate = 44100;
    // A break in a tone shorter than this is a dropout, not the track's end.
    static constexpr double kDropout = 0.15;

    bool start(const QString& monitor) {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            m_why = QString::fromUtf8(error->message);
            g_error_free(error);
            return false;
        }
        const QByteArray description =
            "pulsesrc device=" + monitor.toUtf8() +
            " buffer-time=200000 latency-time=10000 ! audioconvert ! audioresample ! "
            "audio/x-raw,format=S16LE,channels=1,rate=44100 ! fakesink name=out sync=false";
        m_pipeline = gst_parse_launch(description.constData(), &error);
        if (error) {
            m_why = QString::fromUtf8(error->message);
            g_error_free(error);
            return false;
        }
        // The system clock is CLOCK_MONOTONIC, as std::chrono::steady_clock.
        GstClock* system = gst_system_clock_obtain();
        gst_pipeline_use_clock(GST_PIPELINE(m_pipeline), system);
        gst_object_unref(system);
        GstElement* out = gst_bin_get_by_name(GST_BIN(m_pipeline), "out");
        GstPad* pad = gst_element_get_static_pad(out, "sink");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &MonitorRecording::onBuffer, this, nullptr);
        gst_object_unref(pad);
        gst_object_unref(out);
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_heard > kRate / 10)
                    return true;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        m_why = QStringLiteral("the monitor gave no sound");
        return false;
    }
    ~MonitorRecording() {
        if (m_pipeline) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
        }
    }
    QString whyNot() const { return m_why; }
    // The steady moment up to which the monitor has recorded.
    double heardUntil() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocks.empty() ? 0 : m_blocks.back().at + double(m_blocks.back().samples.size()) / kRate;
    }

    // The stretches (steady seconds) where the tone `hz` sounds.
    std::vector<std::pair<double, double>> stretchesOf(double hz) {
        const std::vector<float> line = timeLine();
        const int window = kRate / 25, hop = kRate / 200;
        std::vector<std::pair<double, double>> found;
        bool on = false;
        double from = 0;
        const double k = 2 * std::cos(2 * M_PI * hz / kRate);
        for (size_t i = 0; i + window < line.size(); i += hop) {
            double s1 = 0, s2 = 0;
            for (int j = 0; j < window; ++j) {
                const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * j / (window - 1));
                const double s0 = line[i + j] * hann + k * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const double amplitude = std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) * 4 / window;
            const bool loud = amplitude > 0.05;
            const double at = m_lineStart + (i + window / 2.0) / kRate;
            if (loud && !on) {
                on = true;
                from = at;
            } else if (!loud && on) {
                on = false;
                if (at - from <= 0.05)
                    continue;
                // A dropout of a starved machine breaks a tone for a moment;
                // a track's own silences (pauses, the chain's gaps) are longer.
                if (!found.empty() && from - found.back().second < kDropout)
                    found.back().second = at;
                else
                    found.emplace_back(from, at);
            }
        }
        if (on)
            found.emplace_back(from, m_lineStart + double(line.size()) / kRate);
        return found;
    }

private:
    struct Block {
        double at; // steady seconds of the first sample
        std::vector<gint16> samples;
    };
    std::vector<float> timeLine() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<float> line;
        if (m_blocks.empty())
            return line;
        m_lineStart = m_blocks.front().at;
        for (const Block& b : m_blocks) {
            const auto first = static_cast<size_t>(std::max(0L, std::lround((b.at - m_lineStart) * kRate)));
            if (line.size() < first + b.samples.size())
                line.resize(first + b.samples.size(), 0.f);
            for (size_t i = 0; i < b.samples.size(); ++i)
                line[first + i] = b.samples[i] / 32768.f;
        }
        return line;
    }
    static GstPadProbeReturn onBuffer(GstPad*, GstPadProbeInfo* info, gpointer self) {
        auto* me = static_cast<MonitorRecording*>(self);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstMapInfo map;
        if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer) || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return GST_PAD_PROBE_OK;
        const GstClockTime base = gst_element_get_base_time(me->m_pipeline);
        Block block;
        block.at = double(base + GST_BUFFER_PTS(buffer)) / GST_SECOND;
        const auto* data = reinterpret_cast<const gint16*>(map.data);
        block.samples.assign(data, data + map.size / 2);
        gst_buffer_unmap(buffer, &map);
        std::lock_guard<std::mutex> lock(me->m_mutex);
        me->m_heard += block.samples.size();
        me->m_blocks.push_back(std::move(block));
        return GST_PAD_PROBE_OK;
    }

    GstElement* m_pipeline = nullptr;
    std::mutex m_mutex;
    std::vector<Block> m_blocks;
    size_t m_heard = 0;
    double m_lineStart = 0;
    QString m_why;
};

} // namespace kelbrin
