#include "GstPlaybackGraph.h"

#include "GstMediaDuration.h"
#include "GstPlannedStart.h"
#include "GstSetup.h"
#include "GstSinkOpening.h"
#include "GstVolumeCurve.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QTimer>

#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kelbrin {

namespace {

constexpr GstClockTime kPrerollTimeout = 10 * GST_SECOND;
constexpr int kLengthWaitMs = 1000;
// Queries read the bus too (a playing graph is asked every pass), so this
// only bounds the delay of an error or end seen by nobody asking.
constexpr int kBusPollMs = 250;
// A position asked for again this soon is the one just read: the player
// asks twice in a pass, and each query walks the pipeline.
constexpr gint64 kPositionReuseUs = 1000;

gint64 Nanoseconds(double seconds) { return static_cast<gint64>(std::llround(seconds * GST_SECOND)); }

// decodebin's decoded pad goes to the first converter; only the first audio
// stream is played.
void OnDecodedPad(GstElement*, GstPad* pad, gpointer converter) {
    GstPad* sinkPad = gst_element_get_static_pad(GST_ELEMENT(converter), "sink");
    if (!gst_pad_is_linked(sinkPad)) {
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps)
            caps = gst_pad_query_caps(pad, nullptr);
        const GstStructure* s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
        if (s && g_str_has_prefix(gst_structure_get_name(s), "audio/"))
            gst_pad_link(pad, sinkPad);
        if (caps)
            gst_caps_unref(caps);
    }
    gst_object_unref(sinkPad);
}

GstPadProbeReturn OnSinkBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer tapPointer) {
    auto* tap = static_cast<AudioTap*>(tapPointer);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    GstAudioInfo audio;
    const bool known = caps && gst_audio_info_from_caps(&audio, caps);
    if (caps)
        gst_caps_unref(caps);
    GstMapInfo map;
    if (!known || !buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    AudioBlock block;
    block.channels = GST_AUDIO_INFO_CHANNELS(&audio);
    block.sampleRate = GST_AUDIO_INFO_RATE(&audio);
    if (GST_BUFFER_PTS_IS_VALID(buffer))
        block.position = static_cast<double>(GST_BUFFER_PTS(buffer)) / GST_SECOND;
    const GstAudioFormat format = GST_AUDIO_INFO_FORMAT(&audio);
    auto convert = [&](auto sample, double scale) {
        using T = decltype(sample);
        const gsize count = map.size / sizeof(T);
        block.samples.resize(static_cast<int>(count));
        for (gsize i = 0; i < count; ++i) {
            T value;
            std::memcpy(&value, map.data + i * sizeof(T), sizeof(T));
            block.samples[static_cast<int>(i)] = static_cast<float>(value / scale);
        }
    };
    switch (format) {
    case GST_AUDIO_FORMAT_F32LE: convert(float(), 1.0); break;
    case GST_AUDIO_FORMAT_F64LE: convert(double(), 1.0); break;
    case GST_AUDIO_FORMAT_S16LE: convert(gint16(), 32768.0); break;
    case GST_AUDIO_FORMAT_S32LE: convert(gint32(), 2147483648.0); break;
    default: break; // other layouts are reported without samples
    }
    gst_buffer_unmap(buffer, &map);
    (*tap)(block);
    return GST_PAD_PROBE_OK;
}

// The length that the stream's parser works out from the file's size, or -1.
gint64 ParserLength(GstElement* pipeline, gint64 fileBytes) {
    gint64 length = -1;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (length <= 0 && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* factory = gst_element_get_factory(element);
        const gchar* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
        if (klass && std::strstr(klass, "Parser")) {
            if (GstPad* pad = gst_element_get_static_pad(element, "src")) {
                if (!gst_pad_query_convert(pad, GST_FORMAT_BYTES, fileBytes, GST_FORMAT_TIME, &length))
                    length = -1;
                gst_object_unref(pad);
            }
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return length;
}

GstElement* Make(const char* factory, const char* name) { return gst_element_factory_make(factory, name); }

// What tells one output from another: the sink's kind, the server it talks
// to (a PulseAudio client's is its setting, else its environment's) and the
// device it opens.
QString OutputKey(GstElement* sink) {
    GstElementFactory* factory = gst_element_get_factory(sink);
    QString key = QString::fromUtf8(factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : "");
    if (key == QLatin1String("pulsesink"))
        key += QLatin1Char('|') + qEnvironmentVariable("PULSE_SERVER");
    for (const char* property : {"server", "device", "target-object"}) {
        if (!g_object_class_find_property(G_OBJECT_GET_CLASS(sink), property))
            continue;
        gchar* value = nullptr;
        g_object_get(sink, property, &value, nullptr);
        key += QLatin1Char('|') + QString::fromUtf8(value ? value : "");
        g_free(value);
    }
    return key;
}

// The start delays each output has shown lately. The median of the last few
// is used: a start held up once by a busy machine does not move every later
// successor.
constexpr int kDelaySamples = 7;
// Until an output has shown its delay: between PulseAudio's few milliseconds
// and PipeWire's service's 15-60 ms, so either is met within half the
// difference.
constexpr double kUnlearnedDelay = 0.015;
thread_local QHash<QString, QList<double>> outputDelays;
// A start the player planned ahead on a sound server's output (PulseAudio,
// or PipeWire's PulseAudio service) is run this long before its moment, and
// heard at the moment itself, whatever the output's stream takes to open.
// Opening one takes PipeWire's PulseAudio service 20-45 ms, by a different
// time on every start (beside busy threads up to 110 ms), PulseAudio a few;
// and the player may wake late for it. Its first sample is placed once the
// stream runs (see GstPlannedStart.h): heard at a moment the graph chose, a
// successor keeps its schedule to the few milliseconds of the server's cycle.
constexpr double kStartLead = 0.2;

// A sink's buffer pool hands out buffers of the server's size, and a
// transform takes them unresized: the balance element (the first upstream of
// the sink that is not passed through) sizes its work by its output and so
// reads far past its input, crashing the player (pipewiresink's pool is 60 kB
// where a decoded MP3 frame is 4.6 kB). Without a pool every element gets
// buffers of its own output's size; a sink that wants its own memory copies.
GstPadProbeReturn DropSinkPools(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    if (query && GST_QUERY_TYPE(query) == GST_QUERY_ALLOCATION && gst_query_is_writable(query)) {
        while (gst_query_get_n_allocation_pools(query) > 0)
            gst_query_remove_nth_allocation_pool(query, 0);
    }
    return GST_PAD_PROBE_OK;
}

void RefuseSinkPools(GstElement* sink) {
    if (GstPad* pad = gst_element_get_static_pad(sink, "sink")) {
        // After the sink has answered, before the asking element reads it.
        gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM | GST_PAD_PROBE_TYPE_PULL),
                          DropSinkPools, nullptr, nullptr);
        gst_object_unref(pad);
    }
}

} // namespace

std::shared_ptr<GstPlaybackGraph> GstPlaybackGraph::Build(const QString& file, GstElement* sink,
                                                          const AudioTap& tap, QString* why,
                                                          double lengthSeconds) {
    std::shared_ptr<GstPlaybackGraph> graph(new GstPlaybackGraph());
    if (!graph->prepare(file, sink, tap, why, lengthSeconds))
        return nullptr;
    return graph;
}

bool GstPlaybackGraph::prepare(const QString& file, GstElement* sink, const AudioTap& tap, QString* why,
                               double lengthSeconds) {
    const auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (const QString reason = adoptSink(file, sink); !reason.isEmpty())
        return fail(reason);
    GstElement* convert = nullptr;
    if (const QString reason = assemble(file, sink, &convert); !reason.isEmpty())
        return fail(reason);
    attachTap(sink, tap);
    // The length known, a sound server's output stays shut until the graph
    // first runs: a project's graphs, all built at its first Play, would
    // each open a stream, and PipeWire's service takes them one by one, the
    // first track's among them (its first Play came 0.5-1 s late).
    if (lengthSeconds > 0 && GST_IS_AUDIO_BASE_SINK(sink))
        closeOutput();
    if (m_outputClosed)
        queuePreroll();
    else if (gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return fail(QStringLiteral("the file does not play on this output"));
    if (lengthSeconds > 0) {
        // The length is known: the pipeline reads the file's head on its own
        // threads while the caller goes on; settings wait for the output to
        // open, or for the preroll (see settle()).
        m_duration = m_stop = lengthSeconds;
        m_prerolled = m_outputClosed;
        startBusTimer();
        return true;
    }
    if (const QString reason = awaitDecodedAudio(convert); !reason.isEmpty())
        return fail(reason);
    if (const QString reason = learnDuration(file); !reason.isEmpty())
        return fail(reason);
    m_stop = m_duration;
    startBusTimer();
    return true;
}

QString GstPlaybackGraph::adoptSink(const QString& file, GstElement* sink) {
    if (sink && g_object_is_floating(sink))
        gst_object_ref_sink(sink); // from here on we own exactly one reference
    if (!EnsureGstreamer()) {
        if (sink)
            gst_object_unref(sink);
        return QStringLiteral("GStreamer cannot start");
    }
    if (!sink)
        return QStringLiteral("no output sink");
    if (!QFileInfo(file).isFile()) {
        gst_object_unref(sink);
        return QStringLiteral("no such file: ") + file;
    }
    return QString();
}

QString GstPlaybackGraph::assemble(const QString& file, GstElement* sink, GstElement** decodedInput) {
    m_pipeline = gst_pipeline_new("playback");
    GstElement* source = Make("filesrc", "source");
    GstElement* decoder = Make("decodebin", "decoder");
    GstElement* convert = Make("audioconvert", "convert");
    m_panorama = Make("audiopanorama", "balance");
    m_volumeElement = Make("volume", "volume");
    GstElement* convertOut = Make("audioconvert", "convert-out");
    GstElement* resample = Make("audioresample", "resample");
    GstElement* parts[] = {source, decoder, convert, m_panorama, m_volumeElement, convertOut, resample};
    for (GstElement* part : parts) {
        if (!part) {
            for (GstElement* other : parts)
                if (other)
                    gst_object_unref(gst_object_ref_sink(other));
            m_panorama = m_volumeElement = nullptr;
            gst_object_unref(sink);
            return QStringLiteral("a GStreamer element is missing");
        }
    }
    const QFileInfo info(file);
    m_file = info.absoluteFilePath();
    m_fileModified = info.lastModified();
    m_fileSize = info.size();
    g_object_set(source, "location", QFile::encodeName(m_file).constData(), nullptr);
    gst_util_set_object_arg(G_OBJECT(m_panorama), "method", "simple");
    gst_bin_add_many(GST_BIN(m_pipeline), source, decoder, convert, m_panorama, m_volumeElement, convertOut,
                     resample, sink, nullptr);
    gst_object_unref(sink); // the pipeline holds it now
    m_sink = sink;
    m_outputKey = OutputKey(sink);
    RefuseSinkPools(sink);
    GstElementFactory* factory = gst_element_get_factory(sink);
    m_placesStarts = factory && std::strcmp(GST_OBJECT_NAME(factory), "pulsesink") == 0;
    if (m_placesStarts)
        PlacePlannedStarts(sink, &m_firstSampleAt);
    m_bus = gst_pipeline_get_bus(GST_PIPELINE(m_pipeline));

    if (!gst_element_link(source, decoder) ||
        !gst_element_link_many(convert, m_panorama, m_volumeElement, convertOut, resample, sink, nullptr))
        return QStringLiteral("the elements do not link");
    g_signal_connect(decoder, "pad-added", G_CALLBACK(OnDecodedPad), convert);
    g_signal_connect(decoder, "no-more-pads", G_CALLBACK(OnDecoderJoined), this);
    *decodedInput = convert;
    return QString();
}

void GstPlaybackGraph::attachTap(GstElement* sink, const AudioTap& tap) {
    if (!tap)
        return;
    m_tap = std::make_shared<AudioTap>(tap);
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    if (pad) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, OnSinkBuffer, m_tap.get(), nullptr);
        gst_object_unref(pad);
    }
}

QString GstPlaybackGraph::awaitDecodedAudio(GstElement* decodedInput) {
    if (!waitForPreroll())
        return QStringLiteral("the file does not play on this output");
    GstPad* decoded = gst_element_get_static_pad(decodedInput, "sink");
    const bool linked = gst_pad_is_linked(decoded);
    gst_object_unref(decoded);
    drainBus();
    if (!linked || m_failed)
        return QStringLiteral("no audio stream was decoded");
    return QString();
}

QString GstPlaybackGraph::learnDuration(const QString& file) {
    // A stream without a length header (MP2, MP3 without an info frame)
    // knows its length only once the parser has read some frames, which it
    // goes on doing while the pipeline waits prerolled.
    gint64 length = -1;
    for (int waited = 0; waited < kLengthWaitMs; waited += 10) {
        if (gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &length) && length > 0)
            break;
        g_usleep(10 * 1000);
    }
    if (length <= 0) {
        // The parser can still turn the file's size into time at the rate it
        // has seen.
        length = ParserLength(m_pipeline, QFileInfo(file).size());
    }
    if (length > 0) {
        m_duration = static_cast<double>(length) / GST_SECOND;
        return QString();
    }
    // Still nothing: the discoverer reads the whole stream.
    m_duration = GstMediaDurationReader().durationSeconds(file).value_or(0.0);
    if (m_duration <= 0)
        return QStringLiteral("the file has no known length");
    return QString();
}

namespace {
// One timer reads the buses of all of a thread's graphs: a timer each would
// wake the event loop four times a second for every track of a project,
// playing or not.
struct BusWatch {
    QList<GstPlaybackGraph*> graphs;
    QTimer* timer = nullptr;
};
thread_local BusWatch busWatch;
} // namespace

void GstPlaybackGraph::startBusTimer() {
    if (busWatch.graphs.contains(this))
        return;
    busWatch.graphs.append(this);
    if (!busWatch.timer) {
        busWatch.timer = new QTimer;
        QObject::connect(busWatch.timer, &QTimer::timeout, [] {
            // Reading a bus calls nothing outside the graph: the list stays.
            for (GstPlaybackGraph* graph : std::as_const(busWatch.graphs))
                graph->drainBus();
        });
        busWatch.timer->start(kBusPollMs);
    }
}

void GstPlaybackGraph::stopBusTimer() {
    busWatch.graphs.removeOne(this);
    if (busWatch.graphs.isEmpty() && busWatch.timer) {
        delete busWatch.timer;
        busWatch.timer = nullptr;
    }
}

namespace {
// A project's graphs are all built at its first Play, their outputs shut.
// Each then reads its file's head and plugs in a decoder; thirty of them at
// once, beside busy threads, held up the window's thread building the rest
// (a build took up to 0.3 s) and the first track's own start. A few at a
// time, in the order they were built, each in turn as one before it has
// its decoder (or has taken long enough), the first track starts at once
// and the rest are ready long before their turn to play.
constexpr int kPrerollTurns = 2;
constexpr int kPrerollTurnMs = 500;
struct PrerollQueue {
    QList<GstPlaybackGraph*> waiting;
    int running = 0;
};
thread_local PrerollQueue prerollQueue;
} // namespace

void GstPlaybackGraph::OnDecoderJoined(GstElement*, gpointer graph) {
    // On a streaming thread: the turn is handed on on the graph's own.
    QMetaObject::invokeMethod(static_cast<GstPlaybackGraph*>(graph),
                              [g = static_cast<GstPlaybackGraph*>(graph)] { g->freePrerollTurn(); },
                              Qt::QueuedConnection);
}

void GstPlaybackGraph::queuePreroll() {
    if (prerollQueue.running < kPrerollTurns) {
        ++prerollQueue.running;
        m_holdsPrerollTurn = true;
        QTimer::singleShot(kPrerollTurnMs, this, [this] { freePrerollTurn(); });
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
        return;
    }
    prerollQueue.waiting.append(this);
}

void GstPlaybackGraph::leavePrerollQueue() {
    prerollQueue.waiting.removeOne(this);
    freePrerollTurn();
}

void GstPlaybackGraph::freePrerollTurn() {
    if (!m_holdsPrerollTurn)
        return;
    m_holdsPrerollTurn = false;
    --prerollQueue.running;
    if (!prerollQueue.waiting.isEmpty())
        prerollQueue.waiting.takeFirst()->queuePreroll();
}

GstPlaybackGraph::~GstPlaybackGraph() {
    leavePrerollQueue();
    stopBusTimer();
    m_firstSampleAt = GST_CLOCK_TIME_NONE;
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
    if (m_bus)
        gst_object_unref(m_bus);
}

bool GstPlaybackGraph::waitForPreroll() const {
    return gst_element_get_state(m_pipeline, nullptr, nullptr, kPrerollTimeout) == GST_STATE_CHANGE_SUCCESS;
}

void GstPlaybackGraph::drainBus() const {
    // Reading the bus can finish the first preroll, which then applies the
    // settings made meanwhile: a change of the graph, not of what it means.
    const_cast<GstPlaybackGraph*>(this)->readBus();
}

void GstPlaybackGraph::readBus() {
    if (!m_bus)
        return;
    bool prerolledNow = false;
    bool outputLost = false;
    while (GstMessage* message = gst_bus_pop(m_bus)) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
            m_ended = true;
            m_drained = true;
            m_seekPending = false;
            break;
        case GST_MESSAGE_ERROR:
            // A sound server's sink that fails while it sounds has lost its
            // server, which a desktop restarts at updates, logins and device
            // changes: it is opened again, once.
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(m_sink) && m_placesStarts && m_prerolled &&
                !m_outputClosed && m_state == GraphState::Running && !m_ended && !m_failed && !m_recovered) {
                outputLost = true;
                break;
            }
            m_failed = true;
            m_ended = true;
            m_seekPending = false;
            break;
        case GST_MESSAGE_LATENCY:
            // An output opened afresh at a start learns its latency anew,
            // on a busy machine after the pipeline has settled. Until the
            // pipeline hands it the new figure the output keeps no time: its
            // position stands at the start while the sound plays out, and
            // the end of the stream never comes.
            gst_bin_recalculate_latency(GST_BIN(m_pipeline));
            break;
        case GST_MESSAGE_ASYNC_DONE:
            if (!m_prerolled && GST_MESSAGE_SRC(message) == GST_OBJECT(m_pipeline))
                prerolledNow = true;
            else
                m_seekPending = false;
            break;
        default:
            break;
        }
        gst_message_unref(message);
    }
    if (outputLost)
        recoverOutput();
    if (prerolledNow)
        settle();
}

void GstPlaybackGraph::recoverOutput() {
    m_recovered = true;
    // Where it would be now had the stream gone on: by its heard start, or
    // by the last position read.
    const double now = static_cast<double>(g_get_monotonic_time()) / 1e6;
    double from = m_lastPosition;
    if (m_heardFromAt)
        from = m_runFrom + (now - m_heardFromAt) * m_rate;
    else if (m_positionReadUs != kNeverRead)
        from = m_lastPosition + (now - static_cast<double>(m_positionReadUs) / 1e6) * m_rate;
    reopenOutput(std::min(from, m_stop));
}

bool GstPlaybackGraph::openSink() {
    if (gst_element_set_state(m_sink, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE || !m_placesStarts)
        return true; // another output's failure tells on the bus, as it did
    const bool opens = OpenOnFreshConnection(m_sink) &&
                       gst_element_set_state(m_sink, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
    // The failed attempt's error is no failure of the graph's.
    QList<GstMessage*> others;
    while (GstMessage* message = gst_bus_pop_filtered(m_bus, GST_MESSAGE_ERROR)) {
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(m_sink))
            gst_message_unref(message);
        else
            others.append(message);
    }
    for (GstMessage* message : std::as_const(others))
        gst_bus_post(m_bus, message);
    return opens;
}

void GstPlaybackGraph::settle() {
    m_prerolled = true;
    if (m_failed)
        return;
    // The position, stop time and rate set while it prerolled take effect
    // in one seek; a graph left at its start with nothing changed needs none.
    const bool seekWanted = m_seekWanted;
    m_seekWanted = false;
    if (m_state == GraphState::Running && !m_ended && GST_IS_AUDIO_BASE_SINK(m_sink)) {
        // Run before it was ready, it starts as a held graph does, on a
        // stream of its own start. Its delay is not learned: the other
        // graphs of the run preroll beside it and hold it up.
        reopenOutput(seekWanted ? m_lastPosition : 0.0);
        m_learnsDelay = false;
        m_plannedHeardAt = 0;
    } else if (seekWanted) {
        seekFrom(m_lastPosition);
    } else {
        applyPipelineState();
    }
}

bool GstPlaybackGraph::failed() const {
    drainBus();
    return m_failed;
}

QStringList GstPlaybackGraph::elementFactories() const {
    QStringList names;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(m_pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (GstElementFactory* factory = gst_element_get_factory(element))
            names.append(QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory))));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return names;
}

void GstPlaybackGraph::applyPipelineState() {
    m_positionReadUs = kNeverRead;
    if (!m_prerolled || m_outputClosed)
        return; // settle() applies it, or run() as it opens the output
    const bool sounding = m_state == GraphState::Running && !m_ended;
    gst_element_set_state(m_pipeline, sounding ? GST_STATE_PLAYING : GST_STATE_PAUSED);
}

void GstPlaybackGraph::run() {
    drainBus();
    m_recovered = false;
    // A graph that played out to its end has let its output's stream drain;
    // started again (a loop, a second run), it opens it afresh as a held one
    // does: PipeWire's PulseAudio service stays silent on a drained stream
    // that a flushing seek restarts.
    const bool held = m_state != GraphState::Running || m_drained;
    const std::optional<double> late = std::exchange(m_runLate, std::nullopt);
    m_state = GraphState::Running;
    if (std::exchange(m_pausedSounding, false) && !m_outputClosed && !m_ended && !m_failed && !m_drained &&
        !m_seekPending && !late) {
        // Resumed where it was paused, its stream goes on with what it
        // holds, at once: a stream opened afresh would come only after the
        // server opened it (PipeWire's PulseAudio service: 30-50 ms).
        m_runFrom = m_lastPosition;
        applyPipelineState();
        return;
    }
    if (m_outputClosed) {
        if (!m_ended && !m_failed)
            reopenOutput(m_lastPosition, late);
        return;
    }
    if (held && m_prerolled && !m_ended && !m_failed && GST_IS_AUDIO_BASE_SINK(m_sink))
        reopenOutput(m_seekPending ? m_seekTarget : currentPosition(), late);
    else
        applyPipelineState();
}

void GstPlaybackGraph::reopenOutput(double from, std::optional<double> late) {
    // A ring-buffer sink (PulseAudio's, also on PipeWire's PulseAudio
    // service) held prerolled goes on queueing its stream while it waits,
    // and is then heard as long after its start as it waited: a track
    // prerolled at a run's start was heard the run's duration late. Opened
    // afresh at its start, the output's stream begins with the first sample,
    // as a pipeline started from nothing does; the decoder and the file stay
    // as they were, and the flushing seek takes up again where the graph
    // stands (its heard position, so a resumed pause repeats nothing).
    // PipeWire's own sink queues nothing while prerolled, and taken down to
    // ready while prerolled it hangs: it is left alone.
    // Run before its turn to preroll, it prerolls now, as it opens.
    prerollQueue.waiting.removeOne(this);
    const gint64 runAt = g_get_monotonic_time();
    m_drained = false;
    m_firstSampleAt = GST_CLOCK_TIME_NONE;
    // Planned ahead, the first sample is placed at its moment (see
    // kStartLead); set before the seek, whose segment may come at once.
    const gint64 plannedAt = runAt - std::llround(late.value_or(0) * 1e6);
    const bool placed = late && m_placesStarts;
    if (placed)
        m_firstSampleAt = static_cast<GstClockTime>(plannedAt + std::llround(kStartLead * 1e6)) * GST_USECOND;
    // A graph that played out to its end is still playing: asked to play
    // again, the pipeline would do nothing, and the reopened sink would wait
    // paused, silent while the position ran on. Paused first, it starts anew.
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    if (m_outputClosed) {
        gst_element_set_locked_state(m_sink, FALSE);
        m_outputClosed = false;
    }
    // Through null: a stream reopened from ready on PipeWire's service at
    // times stayed silent on a loaded machine; one opened afresh did not.
    gst_element_set_state(m_sink, GST_STATE_NULL);
    if (!openSink()) {
        // Its sound server is not there: the graph fails, its output shut.
        m_serverGone = m_failed = m_ended = true;
        m_firstSampleAt = GST_CLOCK_TIME_NONE;
        closeOutput();
        return;
    }
    m_serverGone = false;
    seekFrom(from); // running: it seeks and sets the pipeline playing
    if (!m_seekPending && !m_ended && !m_reopenRetried) {
        // Run at once after it was built, the decoder may not have joined
        // the graph yet, and the seek finds no way upstream: it would play
        // from the file's start to its end. It waits paused for the preroll
        // instead, and settle() opens it again from where it should start.
        m_reopenRetried = true;
        m_firstSampleAt = GST_CLOCK_TIME_NONE;
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
        m_prerolled = false;
        m_seekWanted = true;
        m_runAtUs = 0;
        return;
    }
    m_reopenRetried = false;
    m_runFrom = m_seekTarget;
    m_runAtUs = runAt;
    // A placed start is heard at its moment: its delay is the lead, not one
    // to learn. A start at once is planned only once the output's delay is
    // known: a guess would move the whole chain by its error.
    m_learnsDelay = !placed;
    const std::optional<double> delay = learnedDelay();
    m_plannedHeardAt = placed  ? static_cast<double>(plannedAt) / 1e6 + kStartLead
                       : delay ? static_cast<double>(plannedAt) / 1e6 + *delay
                               : 0;
    m_heardAtSamples.clear();
}

void GstPlaybackGraph::pause() {
    m_firstSampleAt = GST_CLOCK_TIME_NONE;
    m_pausedSounding = (m_state == GraphState::Paused && m_pausedSounding) ||
                       (m_state == GraphState::Running && m_prerolled && !m_outputClosed && !m_ended &&
                        !m_drained && !m_seekPending && GST_IS_AUDIO_BASE_SINK(m_sink));
    m_lastPosition = currentPosition();
    m_runAtUs = 0;
    m_heardFromAt = 0;
    m_state = GraphState::Paused;
    applyPipelineState();
}

void GstPlaybackGraph::stop() {
    m_firstSampleAt = GST_CLOCK_TIME_NONE;
    m_lastPosition = currentPosition();
    m_runAtUs = 0;
    m_heardFromAt = 0;
    m_state = GraphState::Stopped;
    applyPipelineState();
    // Stopped, it holds no stream of a sound server's open: the next run
    // opens one, as it would anyway (see reopenOutput()).
    if (m_prerolled && !m_outputClosed && GST_IS_AUDIO_BASE_SINK(m_sink))
        closeOutput();
}

void GstPlaybackGraph::closeOutput() {
    m_firstSampleAt = GST_CLOCK_TIME_NONE;
    m_pausedSounding = false;
    // Locked, the sink stays shut while the pipeline around it goes to
    // paused; what reaches it meanwhile is refused, and the pipeline waits.
    gst_element_set_locked_state(m_sink, TRUE);
    gst_element_set_state(m_sink, GST_STATE_NULL);
    m_outputClosed = true;
    m_seekPending = false;
    m_positionReadUs = kNeverRead;
}

double GstPlaybackGraph::currentPosition() const {
    drainBus();
    if (m_ended)
        return m_stop;
    if (!m_prerolled || m_outputClosed)
        return std::clamp(m_lastPosition, 0.0, m_stop);
    if (m_seekPending)
        return m_seekTarget;
    const gint64 now = g_get_monotonic_time();
    if (now - m_positionReadUs >= kPositionReuseUs) {
        gint64 position = -1;
        // The sink answers for the pipeline, which would only ask its one
        // sink, through an iterator and a copy of the query, on every pass.
        if (gst_element_query_position(m_sink, GST_FORMAT_TIME, &position) && position >= 0) {
            m_lastPosition = static_cast<double>(position) / GST_SECOND;
            if (m_runAtUs)
                noteOnset(m_lastPosition, now);
        }
        m_positionReadUs = now;
    }
    return std::clamp(m_lastPosition, 0.0, m_stop);
}

void GstPlaybackGraph::noteOnset(double position, long long nowUs) const {
    // Each read of a playing stream's position gives the moment its start
    // was heard: now, less the time it has played since. The first reads
    // are left out: a stream's position settles over its first moments
    // (PipeWire's service reports it running behind by more later than at
    // its start), and the moments the player plans by are read later on.
    // The median of the reads of the next ¾ second is the delay learned.
    constexpr double kSettle = 0.25, kWindow = 1.0;
    if (m_state != GraphState::Running)
        return;
    const double played = (position - m_runFrom) / m_rate;
    const double window = std::min(kWindow, (m_stop - m_runFrom) / m_rate * 0.8);
    if (played >= kSettle && played <= window)
        m_heardAtSamples.append(static_cast<double>(nowUs) / 1e6 - played);
    if (played <= window && position < m_stop)
        return;
    const double runAt = static_cast<double>(m_runAtUs) / 1e6;
    m_runAtUs = 0;
    QList<double> heard = std::exchange(m_heardAtSamples, {});
    if (heard.size() < 3)
        return; // too few reads to tell (a short range, a stalled machine)
    std::sort(heard.begin(), heard.end());
    const double delay = heard[heard.size() / 2] - runAt;
    if (delay < 0 || delay > 1.0)
        return; // not a start's delay: a stall came between
    // Heard about when the player planned it (its start jittered by a
    // server's cycle, its reads by the machine), the plan stands for its
    // heard start: a successor planned from it keeps the chain's schedule
    // instead of adding this start's error to every later one. Heard far
    // from it, the player follows what was heard.
    constexpr double kPlanTrust = 0.025;
    m_heardFromAt = heard[heard.size() / 2];
    if (m_plannedHeardAt && std::abs(m_heardFromAt - m_plannedHeardAt) <= kPlanTrust)
        m_heardFromAt = m_plannedHeardAt;
    if (!m_learnsDelay)
        return;
    QList<double>& seen = outputDelays[m_outputKey];
    seen.append(delay);
    if (seen.size() > kDelaySamples)
        seen.removeFirst();
}

bool GstPlaybackGraph::sourceChanged() const {
    const QFileInfo now(m_file);
    return !now.isFile() || now.size() != m_fileSize || now.lastModified() != m_fileModified;
}

std::optional<double> GstPlaybackGraph::learnedDelay() const {
    const auto found = outputDelays.constFind(m_outputKey);
    if (found == outputDelays.constEnd() || found->isEmpty())
        return std::nullopt;
    QList<double> sorted = *found;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

double GstPlaybackGraph::startDelay() const {
    // Asked of a successor, whose start the player plans ahead: a sound
    // server's output places it at its moment (see reopenOutput()).
    if (m_placesStarts)
        return kStartLead;
    // A sink that is no audio device (the silent output) plays at once.
    if (!GST_IS_AUDIO_BASE_SINK(m_sink))
        return 0;
    return learnedDelay().value_or(kUnlearnedDelay);
}

double GstPlaybackGraph::positionLag() const {
    // More than this apart, the two do not tell of one undisturbed stream.
    constexpr double kMostLag = 0.5;
    if (!m_heardFromAt || m_state != GraphState::Running || m_ended || m_seekPending ||
        m_outputClosed || m_positionReadUs == kNeverRead)
        return 0;
    const double readAt = static_cast<double>(m_positionReadUs) / 1e6;
    const double lag = m_runFrom + (readAt - m_heardFromAt) * m_rate - m_lastPosition;
    return std::abs(lag) <= kMostLag ? lag : 0;
}

void GstPlaybackGraph::seekFrom(double seconds) {
    drainBus();
    m_pausedSounding = false;
    // A start's delay is measured only from an undisturbed start, and its
    // heard start holds only until the graph moves or stops.
    m_runAtUs = 0;
    m_heardFromAt = 0;
    if (m_failed && (!m_prerolled || m_outputClosed)) {
        // It failed before it ever played: it stays at its end.
        m_lastPosition = std::clamp(seconds, 0.0, m_duration);
        return;
    }
    m_failed = false;
    m_positionReadUs = kNeverRead;
    m_seekTarget = std::clamp(seconds, 0.0, m_duration);
    m_lastPosition = m_seekTarget;
    if (m_seekTarget >= m_stop) {
        // Nothing left to play: at the end at once, and silent.
        m_ended = true;
        m_seekPending = false;
        applyPipelineState();
        return;
    }
    m_ended = false;
    if (m_outputClosed)
        return; // run() seeks here as it opens the output
    if (!m_prerolled) {
        m_seekWanted = true; // settle() seeks once the pipeline can
        return;
    }
    const bool toTheEnd = m_stop >= m_duration;
    // A seek needs a prerolled pipeline; a paused one keeps its place.
    if (m_state != GraphState::Running)
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    // To the end is a stop set to "none": a stop type of none would keep the
    // segment's earlier stop, so a graph once stopped short (the begin test)
    // ended there again, and refused every seek past it.
    m_seekPending = gst_element_seek(m_pipeline, m_rate, GST_FORMAT_TIME,
                                     GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                     GST_SEEK_TYPE_SET, Nanoseconds(m_seekTarget), GST_SEEK_TYPE_SET,
                                     toTheEnd ? gint64(GST_CLOCK_TIME_NONE) : Nanoseconds(m_stop));
    // A paused seek settles while the caller goes on; until it has, the
    // position reads as its target.
    applyPipelineState();
}

void GstPlaybackGraph::setCurrentPosition(double seconds) { seekFrom(seconds); }

void GstPlaybackGraph::setStopTime(double seconds) {
    const double from = currentPosition();
    m_stop = std::clamp(seconds, 0.0, m_duration);
    seekFrom(from);
}

void GstPlaybackGraph::setRate(double rate) {
    if (!(rate > 0) || rate == m_rate)
        return;
    const double from = currentPosition();
    m_rate = rate;
    seekFrom(from);
}

int GstPlaybackGraph::volume() const {
    if (m_volumeCurve)
        return static_cast<int>(std::nearbyint(m_volumeCurve->at(currentPosition())));
    return m_volume;
}

void GstPlaybackGraph::setVolume(int hundredthsDb) {
    m_volume = std::clamp(hundredthsDb, -10000, 0);
    if (std::exchange(m_volumeCurve, std::nullopt))
        ClearVolumeCurve(m_volumeElement, GainOfVolume(m_volume));
    else
        g_object_set(m_volumeElement, "volume", GainOfVolume(m_volume), nullptr);
}

void GstPlaybackGraph::setVolumeCurve(const VolumeCurve& curve) {
    // Asked on every pass: an unchanged curve stays as it was laid.
    if (m_volumeCurve == curve)
        return;
    m_volumeCurve = curve;
    LayVolumeCurve(m_volumeElement, curve);
}

void GstPlaybackGraph::setBalance(int hundredthsDb) {
    m_balance = std::clamp(hundredthsDb, -10000, 10000);
    // Simple panning keeps one side and scales the other by 1 - |pan|, so the
    // attenuation in 1/100 dB becomes a pan of 1 - gain.
    const double pan = m_balance == 0 ? 0.0
                       : m_balance > 0 ? 1.0 - GainOfVolume(-m_balance)
                                       : -(1.0 - GainOfVolume(m_balance));
    g_object_set(m_panorama, "panorama", static_cast<gfloat>(pan), nullptr);
}

} // namespace kelbrin
