#include "ProcessIdentity.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelbrin {

namespace {

QByteArray ProcPath(qint64 pid, const char* entry) {
    return "/proc/" + QByteArray::number(pid) + entry;
}

// Field 22 of /proc/<pid>/stat. The name (field 2) is in parentheses and may
// hold spaces and parentheses itself: the fields are counted after its last ')'.
std::optional<quint64> StartTime(qint64 pid) {
    QFile file(QString::fromLatin1(ProcPath(pid, "/stat")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(nameEnd + 1).simplified().split(' ');
    constexpr int kStartTime = 22 - 3; // the first field after the name is field 3
    bool ok = false;
    const quint64 started = fields.value(kStartTime).toULongLong(&ok);
    return ok ? std::optional<quint64>(started) : std::nullopt;
}

bool OwnedByThisUser(qint64 pid) {
    struct stat info {};
    return ::stat(ProcPath(pid, "").constData(), &info) == 0 && info.st_uid == ::getuid();
}

} // namespace

std::optional<ProcessIdentity> ProcessIdentity::of(qint64 pid) {
    if (pid <= 0 || pid == ::getpid() || !OwnedByThisUser(pid))
        return std::nullopt;
    const std::optional<quint64> started = StartTime(pid);
    if (!started)
        return std::nullopt;
    return ProcessIdentity{pid, *started};
}

bool ProcessIdentity::kill() const {
    const std::optional<ProcessIdentity> now = of(pid);
    if (!now || now->started != started)
        return false; // gone, or the id is another process's by now
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

} // namespace kelbrin
