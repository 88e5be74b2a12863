#pragma once
// A session bus of the test program's own: started before the first test,
// named in DBUS_SESSION_BUS_ADDRESS, and ended after the last.
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace kelbrin::test {

class PrivateSessionBus : public ::testing::Environment {
public:
    // `more`: variables the bus (and every program it starts) runs with
    // beyond the test program's own, as they stand when the tests begin.
    explicit PrivateSessionBus(QList<QPair<QString, QString>> more = {}) : m_more(std::move(more)) {}
    void SetUp() override {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : m_more)
            env.insert(name, value);
        m_session.setProcessEnvironment(env);
        m_session.start("dbus-run-session",
                        {"--", "sh", "-c", "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null"});
        if (m_session.waitForStarted(5000) && m_session.waitForReadyRead(10000))
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_session.readLine().trimmed());
    }
    void TearDown() override {
        m_session.closeWriteChannel(); // the shell ends, and with it the bus
        if (!m_session.waitForFinished(10000))
            m_session.kill();
    }

private:
    QList<QPair<QString, QString>> m_more;
    QProcess m_session;
};

} // namespace kelbrin::test
