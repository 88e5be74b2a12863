#include "GstPlannedStart.h"

#include <gst/gst.h>

#include <algorithm>
#include <utility>

namespace kelbrin {

namespace {

// The first sample is placed this long before its moment at the latest,
// whether the stream's clock has been seen to run or not.
constexpr GstClockTime kLastChance = 5 * GST_MSECOND;
constexpr gulong kPollUs = 1000;

struct Watch {
    std::atomic<std::uint64_t>* heardAt;
    GstElement* sink;
    // The streaming thread's own:
    GstSegment segment;        // the latest one
    guint32 segmentSeqnum = 0;
    bool awaitsBuffer = false; // a planned start's segment came, its first buffer not yet
    bool sending = false;      // what the probe sends itself passes as it is
};

// The clock the moment is set by, in nanoseconds.
GstClockTime SystemNow() { return static_cast<GstClockTime>(g_get_monotonic_time()) * GST_USECOND; }

bool GivenUp(const Watch& watch, GstClockTime heardAt) { return watch.heardAt->load() != heardAt; }

// Waits until the sink's stream runs: its clock moves, and its pipeline has
// gone to playing, so the sink's base time is the one it plays by (the
// pipeline sets it on a thread of its own). False if the start was given up.
bool AwaitRunningStream(const Watch& watch, GstClockTime heardAt, GstClock* clock) {
    GstObject* pipeline = gst_object_get_parent(GST_OBJECT(watch.sink));
    const GstClockTime opened = gst_clock_get_time(clock);
    while (!GivenUp(watch, heardAt) && SystemNow() + kLastChance < heardAt) {
        GstState state = GST_STATE_VOID_PENDING;
        const bool playing = !pipeline || (gst_element_get_state(GST_ELEMENT(pipeline), &state, nullptr, 0) ==
                                               GST_STATE_CHANGE_SUCCESS &&
                                           state == GST_STATE_PLAYING);
        if (playing && gst_clock_get_time(clock) != opened)
            break;
        g_usleep(kPollUs);
    }
    if (pipeline)
        gst_object_unref(pipeline);
    return !GivenUp(watch, heardAt);
}

// Opens the stream empty, and once it runs, moves the start's segment on so
// that the sample at `pts` is heard at `heardAt`.
void Place(GstPad* pad, Watch& watch, GstClockTime heardAt, GstClockTime pts) {
    // A gap where the start begins prerolls the sink, which then goes on to
    // play, and so opens its stream with no sample in it.
    watch.sending = true;
    const bool opened = gst_pad_send_event(pad, gst_event_new_gap(pts, 0));
    watch.sending = false;
    GstClock* clock = opened ? gst_element_get_clock(watch.sink) : nullptr;
    if (!clock)
        return;
    const bool running = AwaitRunningStream(watch, heardAt, clock);
    // The stream's time and the system's, read together.
    const GstClockTime streamNow = gst_clock_get_time(clock);
    const GstClockTime systemNow = SystemNow();
    gst_object_unref(clock);
    if (!running)
        return;
    const GstClockTimeDiff runningNow = GST_CLOCK_DIFF(gst_element_get_base_time(watch.sink), streamNow);
    const GstClockTimeDiff wanted = runningNow + std::max<GstClockTimeDiff>(0, GST_CLOCK_DIFF(systemNow, heardAt));
    const guint64 planned = gst_segment_to_running_time(&watch.segment, GST_FORMAT_TIME, pts);
    if (!GST_CLOCK_TIME_IS_VALID(planned) || wanted <= static_cast<GstClockTimeDiff>(planned))
        return;
    // The segment moved on, the sink writes the first sample that far into
    // its stream; its position is read through the same segment, so it
    // tells what is heard.
    GstSegment moved;
    gst_segment_copy_into(&watch.segment, &moved);
    moved.base += static_cast<guint64>(wanted) - planned;
    GstEvent* placed = gst_event_new_segment(&moved);
    gst_event_set_seqnum(placed, watch.segmentSeqnum);
    watch.sending = true;
    gst_pad_send_event(pad, placed);
    watch.sending = false;
}

GstPadProbeReturn PlaceFirstSample(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto* watch = static_cast<Watch*>(data);
    if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        // Flushes come on other threads: only a segment, which comes on the
        // streaming thread, is looked at.
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (event && GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT && !watch->sending) {
            const GstSegment* segment = nullptr;
            gst_event_parse_segment(event, &segment);
            gst_segment_copy_into(segment, &watch->segment);
            watch->segmentSeqnum = gst_event_get_seqnum(event);
            watch->awaitsBuffer = GST_CLOCK_TIME_IS_VALID(watch->heardAt->load());
        }
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer || !std::exchange(watch->awaitsBuffer, false))
        return GST_PAD_PROBE_OK;
    std::uint64_t heardAt = watch->heardAt->load();
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(heardAt))
        return GST_PAD_PROBE_OK;
    // Come after its moment, it plays as it is.
    if (GST_CLOCK_TIME_IS_VALID(pts) && watch->segment.format == GST_FORMAT_TIME && SystemNow() < heardAt)
        Place(pad, *watch, heardAt, pts);
    // One start a moment: a later seek of the same run plays as it is.
    watch->heardAt->compare_exchange_strong(heardAt, GST_CLOCK_TIME_NONE);
    return GST_PAD_PROBE_OK;
}

} // namespace

void PlacePlannedStarts(GstElement* sink, std::atomic<std::uint64_t>* heardAt) {
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    if (!pad)
        return;
    auto* watch = new Watch{heardAt, sink, {}, 0, false, false};
    gst_segment_init(&watch->segment, GST_FORMAT_TIME);
    gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_BUFFER),
                      PlaceFirstSample, watch, [](gpointer data) { delete static_cast<Watch*>(data); });
    gst_object_unref(pad);
}

} // namespace kelbrin
