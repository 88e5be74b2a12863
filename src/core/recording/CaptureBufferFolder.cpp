#include "CaptureBufferFolder.h"

#include "core/app/PathProcedures.h"
#include "RecordingConfiguration.h"
#include "RecordingHandshake.h"
#include "core/app/SettingsKeys.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kelbrin {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool SharedWithOthers(const QString& folder) {
    const QFileInfo info(folder);
    return info.exists() && ((info.permissions() & QFileDevice::WriteOther));
}

} // namespace

QString PrivateBufferFolderPath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return QString();
    return WithTrailingSlash(QDir(base).filePath(QStringLiteral("kelbrin")));
}

QString PrivateBufferFolder() {
    const QString folder = PrivateBufferFolderPath();
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFile::setPermissions(folder, kOwnerOnly))
        return QString();
    return folder;
}

QString SettleBufferFolder(RecordingConfiguration& recording) {
    const QString configured = recording.TempRecordFolder.trimmed();
    // The runtime folder the buffer folder lives in is emptied at every
    // logout and boot: a folder gone since it was chosen is made again.
    if (!configured.isEmpty() && !SharedWithOthers(configured) &&
        (QFileInfo(configured).isDir() || (QDir().mkpath(configured) && QFile::setPermissions(configured, kOwnerOnly))))
        return recording.TempRecordFolder;
    const QString own = PrivateBufferFolder();
    if (own.isEmpty())
        return recording.TempRecordFolder;
    // The user's choice stays in the settings: the folder may be made safe,
    // or made at all, by the next run. This run says once where it buffers.
    if (!configured.isEmpty() && recording.RefusedBufferFolder.isEmpty() && !recording.RefusedBufferFolderTold)
        recording.RefusedBufferFolder = recording.TempRecordFolder;
    recording.TempRecordFolder = own;
    return own;
}

QStringList RemoveStaleBuffers(RecordingConfiguration& recording) {
    const QString folder = SettleBufferFolder(recording);
    if (folder.trimmed().isEmpty())
        return {};
    static const QRegularExpression buffer(QStringLiteral("^Bufor-?\\d+\\.tmp$"));
    const QDir dir(folder);
    // The only copy of that sound: kept rather than removed.
    const bool unencoded = SoundLeftUnencoded();
    QStringList kept;
    for (const QString& name : dir.entryList({QStringLiteral("Bufor*.tmp")}, QDir::Files | QDir::Hidden)) {
        if (!buffer.match(name).hasMatch())
            continue;
        if (unencoded && QFileInfo(dir.filePath(name)).size() > 0)
            kept << KeepBufferFile(WithTrailingSlash(folder), name);
        else
            QFile::remove(dir.filePath(name));
    }
    return kept;
}

} // namespace kelbrin
