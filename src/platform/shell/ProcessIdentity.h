#pragma once
// A process of this user's, known by its id and the moment it started: an id
// alone may name a later process once the first has gone.

#include <QtGlobal>
#include <optional>

namespace kelbrin {

struct ProcessIdentity {
    qint64 pid = 0;
    quint64 started = 0; // clock ticks after boot

    // The process `pid` as it is now; nothing when it is gone, unreadable or
    // another user's.
    static std::optional<ProcessIdentity> of(qint64 pid);
    // Ends the process at once (SIGKILL), a stopped one too, when it is still
    // this one; true when the signal went.
    bool kill() const;
};

} // namespace kelbrin
