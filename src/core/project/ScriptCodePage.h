#pragma once
// The code page a batch script's bytes are read in. A script is written in
// the code page of the desktop that saved it; read on a desktop with another
// one, its names would come out as other letters and its sources would not
// be found. Like a project, a script shows its code page through a source
// path whose bytes name an existing file only when read in that code page:
// the first source path that shows one settles it for the whole script,
// output names included. A script without such a path is read in the
// system's code page, as before: its letters alone cannot tell "ñ" written
// in one code page from "ń" written in another.

#include <QByteArray>
#include <QString>

namespace kelbrin {

// The code page the first source path that shows one was written in, looked
// for where the script run looks: the path itself (relative to the script's
// folder) and a file of its name beside the script. 0 when no path shows one.
int ScriptCodePage(const QByteArray& bytes, const QString& scriptFolder);

// The script's text, read in the code page above (or the system's).
QString DecodeScriptText(const QByteArray& bytes, const QString& scriptFolder);

} // namespace kelbrin
