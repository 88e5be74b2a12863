#include "GstSetup.h"

#include <gst/gst.h>

namespace kelbrin {

namespace {
constexpr const char* kPinnedMpegDecoder = "mpg123audiodec";
constexpr const char* kPipeWireProvider = "pipewiredeviceprovider";
}

bool EnsureGstreamer() {
    static const bool ready = [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return false;
        if (GstPluginFeature* decoder =
                gst_registry_find_feature(gst_registry_get(), kPinnedMpegDecoder, GST_TYPE_ELEMENT_FACTORY)) {
            gst_plugin_feature_set_rank(decoder, GST_RANK_PRIMARY + 100);
            gst_object_unref(decoder);
        }
        // PipeWire's device provider (0.3.65) corrupts the heap as the thread
        // it starts for each device listing ends, and the sink it offers
        // crashes as its graph goes; its sinks are all listed through its
        // PulseAudio service. Below the monitor's least rank, it is not asked.
        if (GstPluginFeature* pipewire = gst_registry_find_feature(gst_registry_get(), kPipeWireProvider,
                                                                    GST_TYPE_DEVICE_PROVIDER_FACTORY)) {
            gst_plugin_feature_set_rank(pipewire, GST_RANK_NONE);
            gst_object_unref(pipewire);
        }
        return true;
    }();
    return ready;
}

} // namespace kelbrin
