#pragma once
// The audio outputs as the output list shows them: each once, under a name a
// user can tell apart, and a stored name resolved to the output it meant.
//
// On PipeWire the device monitor offers every sink twice, through PipeWire's
// provider (pipewiresink) and through its PulseAudio service (pulsesink),
// under one display name; the two are one server node (one node name) and
// are listed once, as the pulsesink the rest of the player is tuned for.
// PipeWire's own sink element is never offered: it crashes as its graph goes.
// Different outputs sharing a display name keep it for the first of them;
// the others get their node name after it. A plain display name stored
// before still finds the output it found then: the first with that name.

#include <QString>
#include <QStringList>

#include <vector>

typedef struct _GstDevice GstDevice;

namespace kelbrin {

class GstOutputList {
public:
    // Asks the device monitor for the "Audio/Sink" devices now present.
    GstOutputList();
    ~GstOutputList();
    GstOutputList(const GstOutputList&) = delete;
    GstOutputList& operator=(const GstOutputList&) = delete;

    QStringList names() const;
    // The devices `name` may mean, the likeliest first: the one listed under
    // it, then the others whose display name it is.
    std::vector<GstDevice*> candidates(const QString& name) const;

private:
    struct Output {
        QString name;        // as listed
        QString description; // the device's display name
        GstDevice* device;   // owned
    };
    std::vector<Output> m_outputs;
};

} // namespace kelbrin
