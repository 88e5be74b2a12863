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

    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
    const auto ask = [&](QStringList arguments, bool* ok = nullptr) {
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(pactl, arguments);
        const bool done = run.waitForFinished(kStartMs) && run.exitStatus() == QProcess::NormalExit;
        if (ok)
            *ok = done && run.exitCode() == 0;
        return QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError()).trimmed();
    };
    bool ok = false;
    const QString loaded = ask(QStringList{QStringLiteral("load-module"), QStringLiteral("module-null-sink")} +
                                   nullSinkArguments(),
                               &ok);
    if (!ok) {
        m_why = QStringLiteral("pipewire-pulse made no null sink: ") + loaded;
        return false;
    }
    // The default sink is kept by the session manager, which may still be
    // starting: asked again until the server reports it.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (manager->state() == QProcess::NotRunning) {
            m_why = QStringLiteral("wireplumber stopped at its start");
            return false;
        }
        const bool listed = ask({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                                .contains(QLatin1Char('\t') + sinkName() + QLatin1Char('\t'));
        if (listed) {
            ask({QStringLiteral("set-default-sink"), sinkName()});
            if (ask({QStringLiteral("get-default-sink")}) == sinkName())
                break;
        }
        if (waited.elapsed() > kStartMs) {
            m_why = QStringLiteral("the null sink did not become the default sink");
            return false;
        }
        QThread::msleep(20);
    }
    reachFromHere(socket);
    const QRegularExpression version(QStringLiteral("PipeWire [0-9.]+"));
    const QRegularExpressionMatch found = version.match(ask({QStringLiteral("info")}));
    m_serverName = found.hasMatch() ? found.captured(0) : QStringLiteral("PipeWire");
    return true;
}

} // namespace kelbrin::test
