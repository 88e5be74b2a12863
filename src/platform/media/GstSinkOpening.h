#pragma once
// Opening output sinks: a sound server's connection shared by the graphs on
// it, and the output list asked once a turn of the event loop.
//
// A project's first Play builds a graph for every track, and each graph's
// sink is opened once to see that its output opens. A sound server's sink
// (pulsesink) opens by connecting to the server, and lets the connection go
// again when it closes: thirty tracks made thirty connections, one after
// another on the window's thread, beside busy threads 40 ms each and up to
// 270 ms; and every start (a sink is shut between runs) connected once more. The first sink that opens leaves a connection
// held for as long as a graph on that server keeps it; the sinks opened
// meanwhile share it.

#include <memory>

typedef struct _GstElement GstElement;

namespace kelbrin {

class GstOutputList;

// `sink` (a floating or owned reference) when it can open its device, closed
// again; nullptr otherwise (the reference is dropped). A sound server's sink
// gives, in *connection, what keeps its server's connection open: held by
// the sink's graph.
GstElement* OpenableSink(GstElement* sink, std::shared_ptr<void>* connection = nullptr);

// Opens `sink`, a sound server's sink that did not open, to ready on a
// connection to its server made afresh. The connection the server's sinks
// share outlives the server: one that went away and came back (a desktop
// restarts it at updates, logins and device changes) no sink opens on, the
// graphs kept between runs among them. False when it does not open either
// way: the server is not there.
bool OpenOnFreshConnection(GstElement* sink);

// The outputs present as of this turn of the event loop.
std::shared_ptr<const GstOutputList> OutputsThisTurn();

} // namespace kelbrin
