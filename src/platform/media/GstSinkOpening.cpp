#include "GstSinkOpening.h"

#include "GstOutputList.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QThread>
#include <QTimer>
#include <gst/gst.h>

#include <cstring>
#include <memory>

namespace kelbrin {

namespace {

// A second sink of a server, opened while another one is: the two share one
// connection, which stays while this one is open.
struct Connection {
    QString server;
    GstElement* holder = nullptr;
    ~Connection() {
        gst_element_set_state(holder, GST_STATE_NULL);
        gst_object_unref(holder);
    }
};

// The connections graphs hold, by server (blank: the environment's). Only
// the application's thread shares them and asks the list once a turn.
struct Shared {
    QList<std::weak_ptr<Connection>> connections;
    std::shared_ptr<const GstOutputList> outputs; // until the event loop turns
};

Shared& SharedHere() {
    static Shared shared;
    return shared;
}

bool OnApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

QString ServerOf(GstElement* sink) {
    gchar* server = nullptr;
    g_object_get(sink, "server", &server, nullptr);
    const QString name = QString::fromUtf8(server ? server : "");
    g_free(server);
    return name;
}

std::shared_ptr<Connection> HeldConnection(const QString& server) {
    for (const std::weak_ptr<Connection>& weak : std::as_const(SharedHere().connections))
        if (std::shared_ptr<Connection> held = weak.lock(); held && held->server == server)
            return held;
    return nullptr;
}

// While `sink` is open: a connection to its server, held or held from now.
std::shared_ptr<Connection> ShareConnection(GstElement* sink) {
    const QString server = ServerOf(sink);
    if (std::shared_ptr<Connection> held = HeldConnection(server))
        return held;
    GstElement* holder = gst_element_factory_make("pulsesink", nullptr);
    if (!holder)
        return nullptr;
    gst_object_ref_sink(holder);
    if (!server.isEmpty())
        g_object_set(holder, "server", server.toUtf8().constData(), nullptr);
    if (gst_element_set_state(holder, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(holder, GST_STATE_NULL);
        gst_object_unref(holder);
        return nullptr;
    }
    auto connection = std::make_shared<Connection>();
    connection->server = server;
    connection->holder = holder;
    QList<std::weak_ptr<Connection>>& all = SharedHere().connections;
    all.removeIf([](const std::weak_ptr<Connection>& weak) { return weak.expired(); });
    all.append(connection);
    return connection;
}

bool SharesServerConnections(GstElement* sink) {
    GstElementFactory* factory = gst_element_get_factory(sink);
    return factory && std::strcmp(GST_OBJECT_NAME(factory), "pulsesink") == 0;
}

} // namespace

GstElement* OpenableSink(GstElement* sink, std::shared_ptr<void>* connection) {
    if (!sink)
        return nullptr;
    gst_object_ref_sink(sink);
    const bool shares = OnApplicationThread() && SharesServerConnections(sink);
    bool opens = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    if (!opens && shares)
        opens = OpenOnFreshConnection(sink);
    if (opens && shares && connection)
        *connection = ShareConnection(sink);
    gst_element_set_state(sink, GST_STATE_NULL);
    if (!opens) {
        gst_object_unref(sink);
        return nullptr;
    }
    return sink;
}

bool OpenOnFreshConnection(GstElement* sink) {
    gst_element_set_state(sink, GST_STATE_NULL);
    // The held connection may be the one that failed: let go, the server's
    // sinks connect anew, and the first one to open holds the new one.
    std::shared_ptr<Connection> held;
    if (OnApplicationThread() && SharesServerConnections(sink))
        held = HeldConnection(ServerOf(sink));
    if (held)
        gst_element_set_state(held->holder, GST_STATE_NULL);
    const bool opens = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    if (opens && held)
        gst_element_set_state(held->holder, GST_STATE_READY);
    return opens;
}

std::shared_ptr<const GstOutputList> OutputsThisTurn() {
    if (!OnApplicationThread())
        return std::make_shared<GstOutputList>(); // no turn ends here to let it go
    Shared& shared = SharedHere();
    if (!shared.outputs) {
        shared.outputs = std::make_shared<GstOutputList>();
        QTimer::singleShot(0, QCoreApplication::instance(), [] { SharedHere().outputs.reset(); });
    }
    return shared.outputs;
}

} // namespace kelbrin
