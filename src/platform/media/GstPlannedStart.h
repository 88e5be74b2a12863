#pragma once
// A start planned ahead on a sound server's output (PulseAudio's sink, also
// on PipeWire's PulseAudio service), heard at its moment.
//
// The start's stream is opened with no sample in it, and the first sample
// is placed only once the stream's clock runs: as far into the stream as the
// time left until the moment. Whatever came before (the server opening the
// stream, the pipeline's threads handing the start on to one another, each
// of them late at times beside busy threads) is behind it by then and does
// not move the sample.

#include <atomic>
#include <cstdint>

typedef struct _GstElement GstElement;

namespace kelbrin {

// Watches the input of `sink`, a sink of a pipeline of its own. While
// `heardAt` holds a moment (g_get_monotonic_time() in nanoseconds; all ones:
// none), the next start that reaches the sink has its first sample heard
// then; a start that comes after its moment plays as it is.
// Clearing `heardAt` gives the start up, and frees a streaming thread waiting
// for it at once. `heardAt` must outlive the sink's pipeline.
void PlacePlannedStarts(GstElement* sink, std::atomic<std::uint64_t>* heardAt);

} // namespace kelbrin
