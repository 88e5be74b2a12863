#include "EditorSettings.h"

#include "ServerLanguage.h"

#include "platform/settings/QtSettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace kelbrin {

namespace {
QString Canonical(const QString& folder) {
    const QString canonical = QDir(folder).canonicalPath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}
} // namespace

void FollowEditorSettings(const QString& formatFile) {
    const QFileInfo format(formatFile);
    if (formatFile.isEmpty() || format.isRelative() || !format.dir().exists())
        return; // names no folder: the store stays
    const QString folder = Canonical(format.absolutePath());
    if (folder == Canonical(Settings().folder()))
        return;
    // The handshake holds the store itself: the store follows, it is not replaced.
    auto* store = dynamic_cast<QtSettingsStore*>(&Settings());
    if (!store)
        return;
    store->moveTo(folder + QStringLiteral("/Kelbrin.conf"));
    LoadServerLanguage();
}

} // namespace kelbrin
