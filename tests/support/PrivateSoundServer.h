#pragma once
// A sound server of the test's own, with one null sink, in a private runtime
// folder and on a private session bus, so a test hears what a desktop's sound
// server makes of the player without touching the user's. While it runs, this
// process's sound clients reach it and nothing else (PULSE_SERVER for the
// PulseAudio protocol, PIPEWIRE_REMOTE for PipeWire's own).
//
// Two servers a Debian desktop runs: PulseAudio, or PipeWire with its
// session manager and its PulseAudio service. To check another by hand, start
// it with a null sink named kelbrin_test as its default sink and set
// KELBRIN_TEST_PULSE_SERVER to its address: that server is used instead of a
// private PulseAudio.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace kelbrin::test {

enum class SoundServerKind { PulseAudio, PipeWire };

class PrivateSoundServer {
public:
    // Starts the bus and the server; on failure running() is false and
    // whyNot() says why (a missing program is a reason to skip, not a fault).
    explicit PrivateSoundServer(SoundServerKind kind = SoundServerKind::PulseAudio);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool running() const { return m_running; }
    QString whyNot() const { return m_why; }
    // The null sink, and the source that hears what it plays.
    static QString sinkName() { return QStringLiteral("kelbrin_test"); }
    static QString monitorName() { return sinkName() + QStringLiteral(".monitor"); }
    // What the output list shows a user for the null sink.
    static QString sinkDescription() { return QStringLiteral("Kelbrin Test Output"); }
    // "pulseaudio 16.1" or "PipeWire 0.3.65", say: what answered.
    QString serverName() const { return m_serverName; }
    // Restarts the server as a desktop does at an update, a login or a
    // device change: PulseAudio, or PipeWire's PulseAudio service alone
    // (`whole`: PipeWire, its session manager and the service). Returns once
    // it accepts at the same socket again with its null sink the default;
    // false (and whyNot()) if it does not come back.
    bool restart(bool whole = false);
    // Stops the server that the PulseAudio protocol reaches (PulseAudio, or
    // PipeWire's service) for good, as a user or a crash may.
    void stopPulseService();

private:
    bool start();
    bool startBus();
    bool startPulseAudio();
    bool startPipeWire();
    // Makes the null sink through PipeWire's PulseAudio service (unless it
    // is there) and waits until it is the default sink.
    bool makePipeWireNullSink(QProcess& manager);
    // Waits until the server at `socket` lists the null sink.
    bool awaitNullSink(const QString& socket);
    // `pactl` with `arguments` on the server at `socket`: what it printed,
    // and in *ok whether it succeeded.
    QString askServer(const QString& socket, const QStringList& arguments, bool* ok = nullptr) const;
    // Stops `process` and starts it again as it was started.
    bool respawn(QProcess& process);
    QProcess* serverNamed(const QString& program) const;
    // The pulse protocol's null sink arguments, one a word.
    static QStringList nullSinkArguments();
    // Starts `program` with the private environment, its output in `log`
    // under the private folder; nullptr (and whyNot()) if it cannot.
    QProcess* spawn(const QString& program, const QStringList& arguments, const QString& log);
    // Waits until `socket` accepts a connection while `server` runs.
    bool awaitSocket(QProcess& server, const QString& socket, const QString& who);
    // Points this process's clients at the private sockets.
    void reachFromHere(const QString& pulseSocket);
    QProcessEnvironment environment() const;
    QString path(const char* sub) const;
    void stop();

    SoundServerKind m_kind;
    QTemporaryDir m_dir;
    QProcess m_bus;
    std::vector<std::unique_ptr<QProcess>> m_servers; // in the order started
    QByteArray m_previousServer;
    QByteArray m_previousClientConfig;
    QByteArray m_previousRemote;
    bool m_running = false;
    QString m_why;
    QString m_serverName;
};

} // namespace kelbrin::test
