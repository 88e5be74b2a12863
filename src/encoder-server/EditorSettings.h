#pragma once
// The server keeps its recordings in the editor's settings store, whatever
// store its own environment names: the bus may have started it under
// another home (a bus begun before a login's environment, a desktop whose bus
// has other variables), where it would read another user's settings, write
// into another home's folders and never see the editor's handshake.

#include <QString>

namespace kelbrin {

// The editor names its format file, which lies beside its settings file: the
// server's store becomes that folder's store when it is another one. The
// server's texts follow the language of that store.
void FollowEditorSettings(const QString& formatFile);

} // namespace kelbrin
