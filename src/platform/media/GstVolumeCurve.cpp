#include "GstVolumeCurve.h"

#include "PlaybackGraph.h"

#include <gst/controller/gstdirectcontrolbinding.h>
#include <gst/controller/gstinterpolationcontrolsource.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kelbrin {

namespace {

// The element goes linearly in gain between two control points, the curve
// in decibels: points this close in volume keep the two within a few
// thousandths of a decibel.
constexpr double kMostStep = 25; // 1/100 dB

// Within half a hundredth of a decibel, which no ear tells apart.
double GainOf(double hundredthsDb) { return GainOfVolume(static_cast<int>(std::lround(hundredthsDb))); }

GstClockTime Nanoseconds(double seconds) {
    return static_cast<GstClockTime>(std::llround(std::max(seconds, 0.0) * GST_SECOND));
}

// The control points of `curve`, stream time to gain. One lies at 0: a
// buffer before the first point would find no value, and the element fails
// the stream.
// Never quite full: at a gain of exactly 1 the element passes its buffers
// through untouched, and leaving that mode when a fade begins renegotiates
// the stream under way, which PipeWire's PulseAudio service heard as a break
// of a few milliseconds. Just below, the element works on every buffer from
// the curve's first one on; a millionth of a decibel is not heard.
constexpr double kMostGain = 0.9999999;

std::map<GstClockTime, double> ControlPoints(const VolumeCurve& curve) {
    std::map<GstClockTime, double> points;
    const auto add = [&](double position) {
        position = std::max(position, 0.0);
        points[Nanoseconds(position)] = std::min(GainOf(curve.at(position)), kMostGain);
    };
    add(0);
    const auto& p = curve.points;
    for (size_t i = 0; i < p.size(); ++i) {
        if (i > 0 && p[i].position > 0) {
            const double from = std::max(p[i - 1].position, 0.0);
            const double span = std::abs(curve.at(p[i].position) - curve.at(from));
            const int steps = std::max(1, static_cast<int>(std::ceil(span / kMostStep)));
            for (int k = 1; k < steps; ++k)
                add(from + (p[i].position - from) * k / steps);
        }
        add(p[i].position);
    }
    return points;
}

} // namespace

void LayVolumeCurve(GstElement* volume, const VolumeCurve& curve) {
    if (!volume)
        return;
    // One volume all along (a track without fades) is the plain property,
    // as setting the volume gives it, unless a curve is laid already.
    const auto& p = curve.points;
    const bool flat = std::all_of(p.begin(), p.end(), [&](const VolumeCurve::Point& q) {
        return q.volume == p.front().volume;
    });
    if (flat) {
        if (GstControlBinding* laid = gst_object_get_control_binding(GST_OBJECT(volume), "volume")) {
            gst_object_unref(laid);
        } else {
            g_object_set(volume, "volume", GainOf(curve.at(0)), nullptr);
            return;
        }
    }
    // A new source and binding, put in place of the old one in one step:
    // the streaming thread never meets a source half laid, which fails the
    // stream.
    GstControlSource* source = gst_interpolation_control_source_new();
    g_object_set(source, "mode", GST_INTERPOLATION_MODE_LINEAR, nullptr);
    for (const auto& [at, gain] : ControlPoints(curve))
        gst_timed_value_control_source_set(GST_TIMED_VALUE_CONTROL_SOURCE(source), at, gain);
    GstControlBinding* binding = gst_direct_control_binding_new_absolute(GST_OBJECT(volume), "volume", source);
    gst_object_add_control_binding(GST_OBJECT(volume), binding);
    gst_object_unref(source);
}

void ClearVolumeCurve(GstElement* volume, double gain) {
    if (!volume)
        return;
    if (GstControlBinding* binding = gst_object_get_control_binding(GST_OBJECT(volume), "volume")) {
        gst_object_remove_control_binding(GST_OBJECT(volume), binding);
        gst_object_unref(binding);
    }
    g_object_set(volume, "volume", gain, nullptr);
}

} // namespace kelbrin
