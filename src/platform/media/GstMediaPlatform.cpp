/*
 * Opens audio sink elements by device name and builds playback graphs on them. Each graph request
 * goes through createGstGraph, which asks CreateSink for the element. CreateSink either builds the
 * null sink itself, goes to DefaultSink for an empty or default name, or tries the listed devices
 * for that name in turn. Any sound-server connection handle that comes back is handed to the graph
 * that uses the sink.
 */
#include "GstMediaPlatform.h"

#include "GstOutputList.h"
#include "GstSetup.h"
#include "GstSinkOpening.h"

#include <gst/gst.h>

namespace kelbrin {

namespace {

// The sound server's sink is tried first and may fill *connection; only when that yields nullptr
// is ALSA's "default" device tried, without a connection.
GstElement* DefaultSink(std::shared_ptr<void>* connection) {
    if (GstElement* server = OpenableSink(gst_element_factory_make("pulsesink", "output"), connection))
        return server;
    GstElement* alsa = gst_element_factory_make("alsasink", "output");
    if (alsa)
        g_object_set(alsa, "device", "default", nullptr);
    return OpenableSink(alsa);
}

} // namespace

QStringList GstMediaPlatform::outputDeviceNames() {
    if (!EnsureGstreamer())
        return {};
    return GstOutputList().names();
}

// These three names are built by CreateSink itself, so they need no device lookup.
bool GstMediaPlatform::hasOutput(const QString& device) {
    if (device.trimmed().isEmpty() || device == kDefaultOutputName || device == kNullOutputName)
        return true;
    // Without GStreamer no output opens: the graph fails as it would anyway.
    if (!EnsureGstreamer())
        return true;
    // The names CreateSink looks for, in the list it looks in.
    return !OutputsThisTurn()->candidates(device).empty();
}

GstElement* GstMediaPlatform::CreateSink(const QString& device, std::shared_ptr<void>* connection) {
    if (!EnsureGstreamer())
        return nullptr;
    if (device == kNullOutputName) {
        GstElement* sink = gst_element_factory_make("fakesink", "output");
        if (sink)
            g_object_set(sink, "sync", TRUE, nullptr);
        return sink;
    }
    if (device.trimmed().isEmpty() || device == kDefaultOutputName)
        return DefaultSink(connection);
    const std::shared_ptr<const GstOutputList> outputs = OutputsThisTurn();
    // Exact name matches come before description matches, and the first one that opens wins:
    // asking "Speakers" tries "Speakers", then "Speakers (2)".
    for (GstDevice* candidate : outputs->candidates(device))
        if (GstElement* sink = OpenableSink(gst_device_create_element(candidate, "output"), connection))
            return sink;
    return nullptr;
}

std::shared_ptr<GstPlaybackGraph> GstMediaPlatform::createGstGraph(const QString& file, const QString& device,
                                                                   QString* why, double lengthSeconds) {
    // Kept alive by the graph once it is built; if the build fails, it is dropped when this
    // function returns.
    std::shared_ptr<void> connection;
    GstElement* sink = CreateSink(device, &connection);
    if (!sink) {
        if (why)
            *why = QStringLiteral("the output cannot be opened: ") + device;
        return nullptr;
    }
    std::shared_ptr<GstPlaybackGraph> graph = GstPlaybackGraph::Build(file, sink, tap, why, lengthSeconds);
    if (graph)
        graph->holdConnection(std::move(connection));
    return graph;
}

std::shared_ptr<PlaybackGraph> GstMediaPlatform::createGraph(const QString& file, const QString& device) {
    return createGstGraph(file, device);
}

// Passing a length above 0 lets the graph build without waiting.
std::shared_ptr<PlaybackGraph> GstMediaPlatform::createGraphOfLength(const QString& file, const QString& device,
                                                                     double lengthSeconds) {
    return createGstGraph(file, device, nullptr, lengthSeconds);
}

} // namespace kelbrin
