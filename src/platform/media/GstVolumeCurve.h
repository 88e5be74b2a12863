#pragma once
// A volume curve laid on GStreamer's volume element as control points in
// stream time. The element takes the volume of every sample from that
// sample's own timestamp as the buffer passes, and stream time is the media
// position: whatever the output holds of the stream ahead, each sample is
// heard at the curve's volume for where it lies in the media.

#include "VolumeCurve.h"

typedef struct _GstElement GstElement;

namespace kelbrin {

// Lays `curve` on `volume` (a "volume" element), in place of any curve laid
// before; samples that have passed the element keep the volume they got. A
// curve of one volume on an element with none laid sets it plainly.
void LayVolumeCurve(GstElement* volume, const VolumeCurve& curve);

// Takes the curve off `volume`, which then plays at the linear `gain`.
void ClearVolumeCurve(GstElement* volume, double gain);

} // namespace kelbrin
