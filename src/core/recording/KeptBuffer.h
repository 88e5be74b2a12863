#pragma once
// Sound the encoder server never encoded, kept for the user. Its only copy is
// in the capture buffer file, whose folder ($XDG_RUNTIME_DIR) every logout and
// boot empties, so it is moved to the user's state folder on disk,
// $XDG_STATE_HOME/kelbrin/kept/ (~/.local/state/kelbrin/kept/), readable by
// the user only, under a name that neither the next recording nor the next
// start removes ("Bufor-1 kept 20240307-141500.tmp"). A buffer folder the user
// chose on a disk gives its kept files to the same folder: one place to look.

#include <QString>

namespace kelbrin {

// The folder kept buffers go to, created readable by the user only; with a
// trailing '/'. Empty when it cannot be made.
QString KeptBufferFolder();

// Keeps the sound of the buffer file `name` in `folder` that the server never
// encoded in the kept folder, and removes the buffer file. When the kept
// folder cannot take it (it cannot be made, its disk is full), the sound stays
// in `folder` under the kept name. Returns the path of the kept file (the old
// one when nothing could be kept apart): where the sound is now.
QString KeepBufferFile(const QString& folder, const QString& name);

} // namespace kelbrin
