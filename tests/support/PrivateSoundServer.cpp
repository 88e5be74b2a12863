/*
 * Starts a sound server of the test program's own in a temporary folder: a dbus-daemon bus first,
 * then either a PulseAudio with only a native socket and a null sink, or the PipeWire server with
 * its session manager and PulseAudio service. The constructor saves PULSE_SERVER,
 * PULSE_CLIENTCONFIG and PIPEWIRE_REMOTE, starts everything, and after a failed start stops
 * whatever did start, leaving the reason in m_why; the destructor stops the processes and puts the
 * three variables back. Every server is spawned into m_servers in start order, with its output
 * logged to the file its object name holds, so awaitSocket can quote the log and respawn can
 * append to it.
 */
#include "PrivateSoundServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

namespace kelbrin::test {

namespace {
// Bounds in milliseconds every wait for a start, a socket, a sink or a pactl call below.
constexpr int kStartMs = 10000;

// A test that dies leaves no server or bus behind it.
void DieWithTheTest(QProcess& process) {
    // Runs in the child between fork and exec, so the setting outlives the exec and the child gets
    // SIGTERM once its parent ends.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks first, waits up to 5 s, then kills and waits 3 s more; a process never started or already
// ended is left as it is.
void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// A null value stands for a variable that was unset when saved, so it is unset again rather than
// set empty.
void Restore(const char* name, const QByteArray& value) {
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}
} // namespace

PrivateSoundServer::PrivateSoundServer(SoundServerKind kind) : m_kind(kind) {
    // Set before startBus runs, since a child modifier acts only on a later start.
    DieWithTheTest(m_bus);
    m_previousServer = qgetenv("PULSE_SERVER");
    m_previousClientConfig = qgetenv("PULSE_CLIENTCONFIG");
    m_previousRemote = qgetenv("PIPEWIRE_REMOTE");
    const QString given = qEnvironmentVariable("KELBRIN_TEST_PULSE_SERVER");
    // With a server given from outside and the PulseAudio kind, nothing is started and only
    // PULSE_SERVER points at it; the destructor still restores the saved values.
    if (kind == SoundServerKind::PulseAudio && !given.isEmpty()) {
        qputenv("PULSE_SERVER", given.toLocal8Bit());
        m_serverName = QStringLiteral("the server at ") + given;
        m_running = true;
        return;
    }
    m_running = start();
    // A failed start can leave the bus and earlier servers running; stop ends them while m_why
    // keeps the reason.
    if (!m_running)
        stop();
}

PrivateSoundServer::~PrivateSoundServer() {
    stop();
    Restore("PULSE_SERVER", m_previousServer);
    Restore("PULSE_CLIENTCONFIG", m_previousClientConfig);
    Restore("PIPEWIRE_REMOTE", m_previousRemote);
}

void PrivateSoundServer::stop() {
    // The services before the server they serve, the bus last.
    for (auto it = m_servers.rbegin(); it != m_servers.rend(); ++it)
        Stop(**it);
    // Clearing destroys the QProcess objects, so serverNamed finds nothing afterwards and a second
    // stop touches only the bus.
    m_servers.clear();
    Stop(m_bus);
}

QString PrivateSoundServer::path(const char* sub) const { return m_dir.path() + QLatin1Char('/') + QLatin1String(sub); }

QProcessEnvironment PrivateSoundServer::environment() const {
    // Built anew at each call: the bus address appears only once the bus runs, so the bus itself,
    // started with this environment, gets none, and every later server and pactl call does.
    QProcessEnvironment env;
    // Only what the programs need: nothing of the caller's desktop (its
    // runtime folder, bus or sound server) reaches them.
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), path("state"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), path("run/pulse"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), path("state/pulse"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    if (m_bus.state() == QProcess::Running)
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + path("run/bus"));
    return env;
}

bool PrivateSoundServer::start() {
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return false;
    }
    for (const char* sub : {"run", "run/pulse", "config", "state"})
        QDir().mkpath(path(sub));
    // As XDG_RUNTIME_DIR, run is kept to its owner, as the XDG base directory rules ask of a
    // runtime folder.
    QFile::setPermissions(path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!startBus())
        return false;
    // The bus comes first so that environment() names it for every server spawned after it.
    return m_kind == SoundServerKind::PipeWire ? startPipeWire() : startPulseAudio();
}

bool PrivateSoundServer::startBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_why = QStringLiteral("dbus-daemon is not installed");
        return false;
    }
    m_bus.setProcessEnvironment(environment());
    m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --nofork keeps the daemon a child of m_bus so Stop can end it; --print-address makes it
    // write a line, which waitForReadyRead takes as the sign it is up.
    m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                         QStringLiteral("--address=unix:path=") + path("run/bus"), QStringLiteral("--print-address")});
    if (!m_bus.waitForStarted(kStartMs) || !m_bus.waitForReadyRead(kStartMs)) {
        m_why = QStringLiteral("the private session bus did not start");
        return false;
    }
    // The printed address is dropped: it is the path given above.
    m_bus.readAll();
    return true;
}

QStringList PrivateSoundServer::nullSinkArguments() {
    // The description is quoted twice: once for the module's arguments, once
    // for the property list; PulseAudio and PipeWire's service both read it so.
    return {QStringLiteral("sink_name=") + sinkName(),
            QStringLiteral("sink_properties='device.description=\"") + sinkDescription() + QStringLiteral("\"'"),
            QStringLiteral("rate=44100"), QStringLiteral("channels=2")};
}

QProcess* PrivateSoundServer::spawn(const QString& program, const QStringList& arguments, const QString& log) {
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) {
        m_why = program + QStringLiteral(" is not installed");
        return nullptr;
    }
    // A process that fails to start is freed here and never enters m_servers; a started one is
    // owned by m_servers, and the returned pointer holds until stop clears it.
    auto process = std::make_unique<QProcess>();
    DieWithTheTest(*process);
    process->setProcessEnvironment(environment());
    process->setProcessChannelMode(QProcess::MergedChannels);
    // The log names itself, for a start that fails.
    process->setObjectName(m_dir.path() + QLatin1Char('/') + log);
    process->setStandardOutputFile(process->objectName());
    process->start(found, arguments);
    if (!process->waitForStarted(kStartMs)) {
        m_why = program + QStringLiteral(" did not start: ") + process->errorString();
        return nullptr;
    }
    m_servers.push_back(std::move(process));
    return m_servers.back().get();
}

bool PrivateSoundServer::awaitSocket(QProcess& server, const QString& socket, const QString& who) {
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms: fails with the last 600 characters of the log if the server ended,
    // succeeds once the socket file exists and accepts a connection within 500 ms, and gives up
    // after kStartMs. A file can be there with nobody listening on it yet.
    for (;;) {
        if (server.state() == QProcess::NotRunning) {
            QFile log(server.objectName());
            log.open(QIODevice::ReadOnly);
            m_why = who + QStringLiteral(" stopped at its start: ") + QString::fromLocal8Bit(log.readAll()).right(600);
            return false;
        }
        if (QFileInfo::exists(socket)) {
            QLocalSocket probe;
            probe.connectToServer(socket);
            if (probe.waitForConnected(500))
                return true;
        }
        if (waited.elapsed() > kStartMs) {
            m_why = who + QStringLiteral(" did not open its socket");
            return false;
        }
        QThread::msleep(20);
    }
}

QString PrivateSoundServer::askServer(const QString& socket, const QStringList& arguments, bool* ok) const {
    QProcessEnvironment env = environment();
    // The private environment plus this socket: pactl reaches this server and no other.
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("pactl"), arguments);
    // ok is true only for a normal exit with code 0 within kStartMs; output and error come back
    // joined and trimmed, so a failure's message can go into m_why.
    const bool done = run.waitForFinished(kStartMs) && run.exitStatus() == QProcess::NormalExit;
    if (ok)
        *ok = done && run.exitCode() == 0;
    return QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError()).trimmed();
}

bool PrivateSoundServer::awaitNullSink(const QString& socket) {
    // A server accepts on its socket before it has loaded every module.
    QElapsedTimer waited;
    waited.start();
    // A tab on each side matches the whole name column of the short sink list, so a sink whose
    // name only contains sinkName() does not count.
    while (!askServer(socket, {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                .contains(QLatin1Char('\t') + sinkName() + QLatin1Char('\t'))) {
        if (waited.elapsed() > kStartMs) {
            m_why = QStringLiteral("the restarted server lists no null sink");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

QProcess* PrivateSoundServer::serverNamed(const QString& program) const {
    for (const auto& process : m_servers)
        if (QFileInfo(process->program()).fileName() == program)
            return process.get();
    return nullptr;
}

void PrivateSoundServer::stopPulseService() {
    // The QProcess stays in m_servers, so respawn can start it again with its program and
    // arguments.
    for (const char* program : {"pulseaudio", "pipewire-pulse"})
        if (QProcess* server = serverNamed(QLatin1String(program)))
            Stop(*server);
}

bool PrivateSoundServer::respawn(QProcess& process) {
    Stop(process);
    // Its log goes on where the first start left it.
    process.setStandardOutputFile(process.objectName(), QIODevice::Append);
    // The object keeps its environment, channel mode and child modifier from the first start, so
    // the same server comes back.
    process.start(process.program(), process.arguments());
    if (!process.waitForStarted(kStartMs)) {
        m_why = process.program() + QStringLiteral(" did not start again: ") + process.errorString();
        return false;
    }
    return true;
}

void PrivateSoundServer::reachFromHere(const QString& pulseSocket) {
    // The clients of this process: this server and nothing else, never one
    // they would start themselves. PipeWire's clients (the pipewire elements
    // and device provider) find the private socket, or, beside PulseAudio,
    // no socket at all rather than the user's.
    const QString clientConfig = path("client.conf");
    QFile conf(clientConfig);
    if (conf.open(QIODevice::WriteOnly))
        conf.write("autospawn = no\n");
    conf.close();
    // These go into this process's own environment; the private servers run with environment(),
    // which leaves them out.
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(clientConfig));
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(pulseSocket));
    qputenv("PIPEWIRE_REMOTE", QFile::encodeName(path("run/pipewire-0")));
}

bool PrivateSoundServer::startPulseAudio() {
    const QString socket = path("run/native");
    // No start-up script: only the modules named here, so nothing reaches for
    // a sound card, the user's settings or the system's services.
    QProcess* server = spawn(QStringLiteral("pulseaudio"),
                             {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                              QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                              QStringLiteral("--realtime=yes"), QStringLiteral("--high-priority=yes"),
                              QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                              QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                              QStringLiteral("-L"),
                              QStringLiteral("module-null-sink ") + nullSinkArguments().join(QLatin1Char(' '))},
                             QStringLiteral("server.log"));
    // -n skips the default start-up script, and auth-anonymous lets a client connect without a
    // cookie.
    if (!server || !awaitSocket(*server, socket, QStringLiteral("pulseaudio")))
        return false;
    reachFromHere(socket);
    QProcess version;
    version.start(server->program(), {QStringLiteral("--version")});
    version.waitForFinished(5000);
    // The name is what "--version" prints, waited for at most 5 s; no output leaves the name
    // empty.
    m_serverName = QString::fromLocal8Bit(version.readAllStandardOutput()).trimmed();
    return true;
}

} // namespace kelbrin::test
