// The PipeWire kind of the private server: the server, its session manager
// (which links streams to sinks and keeps the default sink) and its
// PulseAudio service, the null sink made through that service as a desktop's
// settings would make it.
#include "PrivateSoundServer.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace kelbrin::test {

namespace {
constexpr int kStartMs = 10000;
} // namespace

bool PrivateSoundServer::startPipeWire() {
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (pactl.isEmpty()) {
        m_why = QStringLiteral("pactl is not installed (pulseaudio-utils)");
        return false;
    }
    QProcess* server = spawn(QStringLiteral("pipewire"), {}, QStringLiteral("pipewire.log"));
    if (!server || !awaitSocket(*server, path("run/pipewire-0"), QStringLiteral("pipewire")))
        return false;
    QProcess* manager = spawn(QStringLiteral("wireplumber"), {}, QStringLiteral("wireplumber.log"));
    if (!manager)
        return false;
    const QString socket = path("run/pulse/native");
    QProcess* pulse = spawn(QStringLiteral("pipewire-pulse"), {}, QStringLiteral("pipewire-pulse.log"));
    if (!pulse || !awaitSocket(*pulse, socket, QStringLiteral("pipewire-pulse")))
        return false;

    if (!makePipeWireNullSink(*manager))
        return false;
    reachFromHere(socket);
    const QRegularExpression version(QStringLiteral("PipeWire [0-9.]+"));
    const QRegularExpressionMatch found = version.match(askServer(socket, {QStringLiteral("info")}));
    m_serverName = found.hasMatch() ? found.captured(0) : QStringLiteral("PipeWire");
    return true;
}

bool PrivateSoundServer::makePipeWireNullSink(QProcess& manager) {
    const QString socket = path("run/pulse/native");
    const auto listed = [&] {
        return askServer(socket, {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
            .contains(QLatin1Char('\t') + sinkName() + QLatin1Char('\t'));
    };
    // The service's modules go with it: a restarted one makes the sink anew.
    if (!listed()) {
        bool ok = false;
        const QString loaded =
            askServer(socket, QStringList{QStringLiteral("load-module"), QStringLiteral("module-null-sink")} +
                                  nullSinkArguments(),
                      &ok);
        if (!ok) {
            m_why = QStringLiteral("pipewire-pulse made no null sink: ") + loaded;
            return false;
        }
    }
    // The default sink is kept by the session manager, which may still be
    // starting: asked again until the server reports it.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (manager.state() == QProcess::NotRunning) {
            m_why = QStringLiteral("wireplumber stopped at its start");
            return false;
        }
        if (listed()) {
            askServer(socket, {QStringLiteral("set-default-sink"), sinkName()});
            if (askServer(socket, {QStringLiteral("get-default-sink")}) == sinkName())
                return true;
        }
        if (waited.elapsed() > kStartMs) {
            m_why = QStringLiteral("the null sink did not become the default sink");
            return false;
        }
        QThread::msleep(20);
    }
}

bool PrivateSoundServer::restart(bool whole) {
    if (m_kind != SoundServerKind::PipeWire || m_servers.size() < 3) {
        QProcess* server = serverNamed(QStringLiteral("pulseaudio"));
        if (!server) {
            m_why = QStringLiteral("no private PulseAudio to restart");
            return false;
        }
        const QString socket = path("run/native");
        return respawn(*server) && awaitSocket(*server, socket, QStringLiteral("pulseaudio")) &&
               awaitNullSink(socket);
    }
    QProcess* pipewire = serverNamed(QStringLiteral("pipewire"));
    QProcess* manager = serverNamed(QStringLiteral("wireplumber"));
    QProcess* pulse = serverNamed(QStringLiteral("pipewire-pulse"));
    if (whole) {
        // The services before the server they serve, then back in order.
        for (QProcess* p : {pulse, manager, pipewire})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(3000);
            }
        if (!respawn(*pipewire) || !awaitSocket(*pipewire, path("run/pipewire-0"), QStringLiteral("pipewire")) ||
            !respawn(*manager))
            return false;
    }
    return respawn(*pulse) && awaitSocket(*pulse, path("run/pulse/native"), QStringLiteral("pipewire-pulse")) &&
           makePipeWireNullSink(*manager);
}

} // namespace kelbrin::test
