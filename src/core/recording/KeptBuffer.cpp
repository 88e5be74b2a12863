#include "KeptBuffer.h"

#include "RecordingHandshake.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kelbrin {

namespace {

constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr qint64 kCopyChunk = 1 << 20; // a buffer may hold hours of sound

// $XDG_STATE_HOME, or its default when it is unset or not absolute.
QString StateHome() {
    const QString configured = qEnvironmentVariable("XDG_STATE_HOME");
    return QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + QStringLiteral("/.local/state");
}

// The name of a kept buffer in `folder`; the `n`th when earlier ones are taken.
QString KeptName(const QString& folder, const QString& name, const QString& stamp, int n) {
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return folder + info.completeBaseName() + QStringLiteral(" kept ") + stamp +
           (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + suffix;
}

// The folder's entries reach the disk: a file moved there is found after a crash.
void SyncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Writes `extents` of the file at `from` one after another into the new file
// `to`, on the disk before it returns; false, leaving no file at `to`, when
// any of it cannot be read or written (or `to` exists already).
bool CopyExtents(const QString& from, const QString& to, const BufferExtents& extents) {
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    if (extents.isEmpty() || extents.last().first + extents.last().second > source.size())
        return false; // not the file the store tells of
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile))
        return false;
    bool ok = true;
    for (const auto& [offset, bytes] : extents) {
        ok = ok && source.seek(offset);
        for (qint64 done = 0; ok && done < bytes;) {
            const QByteArray data = source.read(std::min(kCopyChunk, bytes - done));
            ok = !data.isEmpty() && target.write(data) == data.size();
            done += data.size();
        }
    }
    ok = ok && target.flush() && ::fsync(target.handle()) == 0;
    target.close();
    if (!ok)
        QFile::remove(to);
    else
        SyncFolder(QFileInfo(to).absolutePath());
    return ok;
}

// Moves the file at `from` to the free name `to`: renamed on one file system,
// else copied and the original removed. A rename never replaces a file: false
// when another keep took the name meanwhile.
bool MoveFile(const QString& from, const QString& to) {
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_NOREPLACE) == 0) {
        QFile::setPermissions(to, kOwnerFile);
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Another file system (the runtime folder is in memory, the state folder
    // on disk), or one that cannot rename without replacing.
    if (!CopyExtents(from, to, {{0, QFileInfo(from).size()}}))
        return false;
    QFile::remove(from);
    return true;
}

// What the server encoded is in the recorded files already: only the rest is
// kept, so that the files and the kept buffer hold each moment once. When the
// store cannot tell which blocks those are, or the copy fails, the whole file
// is kept as it is, since the sound matters more than a repeat. Returns the
// kept file in `into`; empty, the buffer file as it was, when none could be written.
QString KeepInto(const QString& path, const QString& into, const QString& name,
                 const std::optional<BufferExtents>& unencoded) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        const QString kept = KeptName(into, name, stamp, n);
        if (QFileInfo::exists(kept))
            continue; // an earlier keep of the same second
        if (unencoded && CopyExtents(path, kept, *unencoded)) {
            QFile::remove(path);
            return kept;
        }
        if (MoveFile(path, kept))
            return kept;
        if (!QFileInfo::exists(kept))
            return QString(); // it failed, not for a name taken meanwhile
    }
    return QString();
}

} // namespace

QString KeptBufferFolder() {
    const QString own = QDir(StateHome()).filePath(QStringLiteral("kelbrin"));
    const QString kept = own + QStringLiteral("/kept");
    if (!QDir().mkpath(kept) || !QFile::setPermissions(own, kOwnerFolder) || !QFile::setPermissions(kept, kOwnerFolder))
        return QString();
    return kept + QLatin1Char('/');
}

QString KeepBufferFile(const QString& folder, const QString& name) {
    const QString path = folder + name;
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return path;
    const std::optional<BufferExtents> unencoded = UnencodedExtents();
    const QString keptFolder = KeptBufferFolder();
    QString kept = keptFolder.isEmpty() ? QString() : KeepInto(path, keptFolder, name, unencoded);
    // The state folder could not take it: the sound stays where it is, under
    // the kept name, and the caller's message says so.
    if (kept.isEmpty())
        kept = KeepInto(path, folder, name, unencoded);
    return kept.isEmpty() ? path : kept;
}

} // namespace kelbrin
