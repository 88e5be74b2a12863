#include "GstOutputList.h"

#include <QHash>
#include <QSet>

#include <gst/gst.h>

#include <cstring>

namespace kelbrin {

namespace {

QString DisplayName(GstDevice* device) {
    gchar* name = gst_device_get_display_name(device);
    const QString text = QString::fromUtf8(name ? name : "");
    g_free(name);
    return text;
}

struct Seen {
    GstDevice* device;
    QString description;
    QString node;       // the server's name of the sink; empty if unknown
    bool pulse = false; // reached through the PulseAudio protocol
    bool pipewire = false; // PipeWire's own sink element
};

// The element a device makes tells its provider; pulsesink's "device" is the
// sink's name, which PipeWire's PulseAudio service gives as the node's name.
Seen Inspect(GstDevice* device) {
    Seen seen{device, DisplayName(device), QString()};
    GstElement* element = gst_device_create_element(device, nullptr);
    if (element) {
        gst_object_ref_sink(element);
        GstElementFactory* factory = gst_element_get_factory(element);
        seen.pulse = factory && std::strcmp(GST_OBJECT_NAME(factory), "pulsesink") == 0;
        seen.pipewire = factory && std::strcmp(GST_OBJECT_NAME(factory), "pipewiresink") == 0;
        if (seen.pulse) {
            gchar* sink = nullptr;
            g_object_get(element, "device", &sink, nullptr);
            seen.node = QString::fromUtf8(sink ? sink : "");
            g_free(sink);
        }
        gst_object_unref(element);
    }
    if (seen.node.isEmpty()) {
        if (GstStructure* properties = gst_device_get_properties(device)) {
            if (const gchar* node = gst_structure_get_string(properties, "node.name"))
                seen.node = QString::fromUtf8(node);
            gst_structure_free(properties);
        }
    }
    return seen;
}

} // namespace

GstOutputList::GstOutputList() {
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    GstCaps* caps = gst_caps_new_empty_simple("audio/x-raw");
    gst_device_monitor_add_filter(monitor, "Audio/Sink", caps);
    gst_caps_unref(caps);
    std::vector<Seen> all;
    if (gst_device_monitor_start(monitor)) {
        GList* devices = gst_device_monitor_get_devices(monitor);
        for (GList* it = devices; it; it = it->next)
            all.push_back(Inspect(GST_DEVICE(gst_object_ref(it->data))));
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);

    QSet<QString> throughPulse;
    for (const Seen& s : all)
        if (s.pulse && !s.node.isEmpty())
            throughPulse.insert(s.node);
    QHash<QString, int> sharing; // outputs so far under each display name
    for (const Seen& s : all) {
        // The same node listed through pulse is that one. PipeWire's own sink
        // element (0.3.65) crashes the player when its graph is let go, so
        // an output only it offers is not offered at all: the default output
        // still reaches PipeWire through its ALSA or PulseAudio service.
        if (s.pipewire || (!s.pulse && !s.node.isEmpty() && throughPulse.contains(s.node))) {
            gst_object_unref(s.device);
            continue;
        }
        const int before = sharing[s.description]++;
        QString name = s.description;
        if (before > 0)
            name += QStringLiteral(" (%1)").arg(s.node.isEmpty() ? QString::number(before + 1) : s.node);
        m_outputs.push_back({name, s.description, s.device});
    }
}

GstOutputList::~GstOutputList() {
    for (const Output& output : m_outputs)
        gst_object_unref(output.device);
}

QStringList GstOutputList::names() const {
    QStringList names;
    for (const Output& output : m_outputs)
        names.append(output.name);
    return names;
}

std::vector<GstDevice*> GstOutputList::candidates(const QString& name) const {
    std::vector<GstDevice*> found;
    for (const Output& output : m_outputs)
        if (output.name == name)
            found.push_back(output.device);
    for (const Output& output : m_outputs)
        if (output.description == name && output.name != name)
            found.push_back(output.device);
    return found;
}

} // namespace kelbrin
