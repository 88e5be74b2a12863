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

// A playing pipeline that records `monitor` as 16-bit mono at 44.1 kHz and
// hands each block to `probe` (with `data`) on its streaming thread; nullptr,
// with the reason in *why, when it cannot be made.
inline GstElement* RecordMonitor(const QString& monitor, GstPadProbeCallback probe, void* data, QString* why) {
    const QByteArray description = "pulsesrc device=" + monitor.toUtf8() +
                                   " buffer-time=200000 latency-time=10000 ! audioconvert ! audioresample ! "
                                   "audio/x-raw,format=S16LE,channels=1,rate=44100 ! fakesink name=out sync=false";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &error);
    if (error) {
        *why = QString::fromUtf8(error->message);
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return nullptr;
    }
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    GstPad* pad = gst_element_get_static_pad(out, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, probe, data, nullptr);
    gst_object_unref(pad);
    gst_object_unref(out);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        *why = QStringLiteral("the monitor cannot be recorded");
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

// Records the null sink's monitor, mono. The samples are kept as the server
// sends them, one after another, so what is heard between two moments is
// measured on the sink's own clock; they are placed on the steady clock by
// when they arrive. A block arrives some time after its last sample was
// played, by more when the machine is busy: the earliest arrivals place
// them. (The source's own timestamps follow the steady clock only within
// some tens of milliseconds, then jump: through PipeWire a tone broken by
// such a jump was not found, and the track taken for silent.)
class MonitorRecording {
public:
    static constexpr int kRate = 44100;
    // A break in a tone shorter than this is a dropout, not the track's end.
    static constexpr double kDropout = 0.15;

    // Returns once the monitor records. `runEvents`: the event loop turns
    // meanwhile.
    bool start(const QString& monitor, bool runEvents = true) {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            m_why = QString::fromUtf8(error->message);
            g_error_free(error);
            return false;
        }
        m_pipeline = RecordMonitor(monitor, &MonitorRecording::onBuffer, this, &m_why);
        if (!m_pipeline)
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_heard > kRate / 10)
                    return true;
            }
            if (runEvents)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            else
                g_usleep(5000); // the recording's own thread fills it
        }
        m_why = QStringLiteral("the monitor gave no sound");
        return false;
    }
    ~MonitorRecording() { stop(); }
    // Records afresh from a restarted server: what was recorded goes, as a
    // recording broken by the server's absence cannot be placed in time.
    // Returns once the server records, and so plays: the event loop, and
    // with it the player, waits meanwhile, as it would for a server slow to
    // come back.
    bool restart(const QString& monitor) {
        stop();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_blocks.clear();
            m_heard = 0;
        }
        return start(monitor, false);
    }
    QString whyNot() const { return m_why; }
    // The steady moment up to which the monitor has recorded.
    double heardUntil() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocks.empty() ? 0 : m_blocks.back().arrived;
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
            const double at = timeOf(i + window / 2);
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
            found.emplace_back(from, timeOf(line.size()));
        return found;
    }

    // The recording's samples (full scale 1.0) one after another, as the
    // sink played them: sample n was heard n / kRate seconds of the sink's
    // own time after sample 0.
    std::vector<float> samples() { return timeLine(); }
    // The same, and in *secondStarts where sample 0 lies on the steady clock
    // by each second's arrivals: sample n was heard at
    // (*secondStarts)[n / kRate] + n / kRate.
    std::vector<float> placedSamples(std::vector<double>* secondStarts) {
        std::vector<float> line = timeLine();
        *secondStarts = m_secondStarts;
        return line;
    }
    // The level (RMS) of each `window` samples of `line` in turn.
    static std::vector<double> levels(const std::vector<float>& line, size_t window) {
        std::vector<double> out;
        for (size_t i = 0; i + window <= line.size(); i += window) {
            double sum = 0;
            for (size_t j = i; j < i + window; ++j)
                sum += double(line[j]) * line[j];
            out.push_back(std::sqrt(sum / window));
        }
        return out;
    }

private:
    struct Block {
        double arrived; // steady seconds
        size_t end;     // the recording's samples up to and with this block
        std::vector<gint16> samples;
    };
    // All samples, and where each block's end lies on the steady clock.
    std::vector<float> timeLine() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<float> line;
        line.reserve(m_heard);
        for (const Block& b : m_blocks)
            for (gint16 sample : b.samples)
                line.push_back(sample / 32768.f);
        // Where sample 0 lies by each block's arrival: the earliest of each
        // second, then the median of seven such seconds around it, so that
        // neither a late second nor a single early arrival moves a tone.
        m_ends.clear();
        m_placed.clear();
        std::vector<double> earliest;
        for (const Block& b : m_blocks) {
            const size_t second = (b.end - 1) / kRate;
            const double placed = b.arrived - double(b.end) / kRate;
            if (earliest.size() <= second)
                earliest.resize(second + 1, placed);
            earliest[second] = std::min(earliest[second], placed);
        }
        std::vector<double> smooth(earliest.size());
        for (size_t i = 0; i < earliest.size(); ++i) {
            std::vector<double> near(earliest.begin() + std::max<long>(0, long(i) - 3),
                                     earliest.begin() + std::min(earliest.size(), i + 4));
            std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
            smooth[i] = near[near.size() / 2];
        }
        m_secondStarts = smooth;
        for (const Block& b : m_blocks) {
            m_ends.push_back(double(b.end));
            m_placed.push_back(smooth[(b.end - 1) / kRate]);
        }
        return line;
    }
    // The steady moment at which sample `n` of the recording was played.
    double timeOf(size_t n) const {
        if (m_ends.empty())
            return 0;
        const auto block = std::lower_bound(m_ends.begin(), m_ends.end(), double(n));
        const size_t i = std::min<size_t>(block - m_ends.begin(), m_ends.size() - 1);
        return m_placed[i] + double(n) / kRate;
    }
    static GstPadProbeReturn onBuffer(GstPad*, GstPadProbeInfo* info, gpointer self) {
        auto* me = static_cast<MonitorRecording*>(self);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstMapInfo map;
        if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return GST_PAD_PROBE_OK;
        Block block;
        block.arrived = double(g_get_monotonic_time()) / 1e6; // CLOCK_MONOTONIC, as std::chrono::steady_clock
        const auto* data = reinterpret_cast<const gint16*>(map.data);
        block.samples.assign(data, data + map.size / 2);
        gst_buffer_unmap(buffer, &map);
        std::lock_guard<std::mutex> lock(me->m_mutex);
        me->m_heard += block.samples.size();
        block.end = me->m_heard;
        me->m_blocks.push_back(std::move(block));
        return GST_PAD_PROBE_OK;
    }

    void stop() {
        if (m_pipeline) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
            m_pipeline = nullptr;
        }
    }

    GstElement* m_pipeline = nullptr;
    std::mutex m_mutex;
    std::vector<Block> m_blocks;
    size_t m_heard = 0;
    std::vector<double> m_secondStarts; // by timeLine(): sample 0's place by each second
    std::vector<double> m_ends, m_placed; // per block: its end sample, and where sample 0 lies by it
    QString m_why;
};

} // namespace kelbrin
