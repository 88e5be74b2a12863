#include "GstMediaPlatform.h"

#include "GstOutputList.h"
#include "GstSetup.h"

#include <gst/gst.h>

namespace kelbrin {

namespace {

// A sink that could open its device, closed again; nullptr otherwise.
GstElement* Openable(GstElement* sink) {
    if (!sink)
        return nullptr;
    gst_object_ref_sink(sink);
    const bool opens = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(sink, GST_STATE_NULL);
    if (!opens) {
        gst_object_unref(sink);
        return nullptr;
    }
    return sink;
}

GstElement* DefaultSink() {
    if (GstElement* server = Openable(gst_element_factory_make("pulsesink", "output")))
        return server;
    GstElement* alsa = gst_element_factory_make("alsasink", "output");
    if (alsa)
        g_object_set(alsa, "device", "default", nullptr);
    return Openable(alsa);
}

} // namespace

QStringList GstMediaPlatform::outputDeviceNames() {
    if (!EnsureGstreamer())
        return {};
    return GstOutputList().names();
}

GstElement* GstMediaPlatform::CreateSink(const QString& device) {
    if (!EnsureGstreamer())
        return nullptr;
    if (device == kNullOutputName) {
        GstElement* sink = gst_element_factory_make("fakesink", "output");
        if (sink)
            g_object_set(sink, "sync", TRUE, nullptr);
        return sink;
    }
    if (device.trimmed().isEmpty() || device == kDefaultOutputName)
        return DefaultSink();
    const GstOutputList outputs;
    for (GstDevice* candidate : outputs.candidates(device))
        if (GstElement* sink = Openable(gst_device_create_element(candidate, "output")))
            return sink;
    return nullptr;
}

std::shared_ptr<GstPlaybackGraph> GstMediaPlatform::createGstGraph(const QString& file, const QString& device,
                                                                   QString* why, double lengthSeconds) {
    GstElement* sink = CreateSink(device);
    if (!sink) {
        if (why)
            *why = QStringLiteral("the output cannot be opened: ") + device;
        return nullptr;
    }
    return GstPlaybackGraph::Build(file, sink, tap, why, lengthSeconds);
}

std::shared_ptr<PlaybackGraph> GstMediaPlatform::createGraph(const QString& file, const QString& device) {
    return createGstGraph(file, device);
}

std::shared_ptr<PlaybackGraph> GstMediaPlatform::createGraphOfLength(const QString& file, const QString& device,
                                                                     double lengthSeconds) {
    return createGstGraph(file, device, nullptr, lengthSeconds);
}

} // namespace kelbrin
