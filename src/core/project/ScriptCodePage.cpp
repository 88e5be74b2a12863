#include "ScriptCodePage.h"

#include "ScriptReader.h"
#include "SourceLookup.h"
#include "platform/text/AnsiCodec.h"
#include "platform/text/NameCodec.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kelbrin {

namespace {

// Where the script run looks for a source listed under `reading`.
bool namesAFile(const QDir& folder, const QString& reading) {
    return QFileInfo::exists(ScriptSourcePath(folder, reading));
}

} // namespace

int ScriptCodePage(const QByteArray& bytes, const QString& scriptFolder) {
    // Most scripts are ASCII throughout, some of them megabytes long.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<uchar>(c) < 0x80; }))
        return 0;
    const QDir folder(scriptFolder);
    const int system = AnsiCodec::systemCodePage();
    // Latin-1 keeps every byte as the character of its number, and the
    // keywords, colons and line ends are ASCII in every code page.
    for (const ScriptSource& source : ScriptSources(QString::fromLatin1(bytes))) {
        const QByteArray stored = source.path.toLatin1();
        if (!ShowsCodePage(stored))
            continue;
        // The system's reading first: a script that runs as it is keeps its
        // reading.
        if (namesAFile(folder, AnsiCodec(system).toUnicode(stored)))
            return system;
        for (const auto& [reading, codePage] : CodePageReadings(stored))
            if (namesAFile(folder, reading))
                return codePage;
    }
    return 0;
}

QString DecodeScriptText(const QByteArray& bytes, const QString& scriptFolder) {
    const int codePage = ScriptCodePage(bytes, scriptFolder);
    return NameCodec(codePage != 0 ? AnsiCodec(codePage) : AnsiCodec()).decodeTextFile(bytes);
}

} // namespace kelbrin
