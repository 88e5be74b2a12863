#pragma once
// The audio output platform on GStreamer.
//
// Outputs: the device monitor's "Audio/Sink" devices as GstOutputList names
// them; the default output is the sound server's sink (pulsesink) when one
// answers, else ALSA's "default" device; "null" is a fakesink that keeps real
// time (sync=true). autoaudiosink is never used: it falls back to a fake sink
// without a word, and a graph that plays nothing must fail instead.

#include "GstPlaybackGraph.h"
#include "MediaPlatform.h"

typedef struct _GstElement GstElement;

namespace kelbrin {

class GstMediaPlatform final : public MediaPlatform {
public:
    QStringList outputDeviceNames() override;
    bool hasOutput(const QString& device) override;
    std::shared_ptr<PlaybackGraph> createGraph(const QString& file, const QString& device) override;
    std::shared_ptr<PlaybackGraph> createGraphOfLength(const QString& file, const QString& device,
                                                      double lengthSeconds) override;

    // The same, with the concrete type and the reason of a failure; a
    // `lengthSeconds` above 0 builds without waiting (see GstPlaybackGraph).
    std::shared_ptr<GstPlaybackGraph> createGstGraph(const QString& file, const QString& device,
                                                     QString* why = nullptr, double lengthSeconds = 0);

    // The sink element for a device name (a new floating reference), or
    // nullptr when no such output can be opened. A sound server's sink gives,
    // in *connection, what keeps its connection to the server open for the
    // sinks opened after it (see GstSinkOpening.h).
    static GstElement* CreateSink(const QString& device, std::shared_ptr<void>* connection = nullptr);

    // Seen by every graph built afterwards (tests measure through it).
    AudioTap tap;
};

} // namespace kelbrin
