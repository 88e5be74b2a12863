#pragma once
// The playback graph on GStreamer: one pipeline per graph,
//   filesrc ! decodebin ! audioconvert ! audiopanorama (simple) ! volume
//           ! audioconvert ! audioresample ! <the output's sink>
// Without a known length, building waits until the pipeline has prerolled
// and the stream's length is known, so a graph that exists can play: an
// unplayable file, a missing decoder or a sink that will not open make Build
// fail instead. With the length given (the editor's frame index has it),
// building only starts the pipeline: it prerolls on GStreamer's threads,
// and the position, stop time, rate and run state set meanwhile are applied
// when it is ready (a file that then fails to play ends at once). Seeks never
// wait either: until one has settled the position reads as its target.
// A sound server's output (a ring-buffer sink) of such a graph stays shut
// until the graph runs, and is shut again when it stops: each start opens a
// stream of its own. A start the player planned ahead (setRunLate()) has its
// first sample placed a fixed time after its planned moment
// (startDelay()); for a start at once the time from run() to its first sound
// heard is learned per output. The moment it was heard stands while it runs
// undisturbed, to tell how far its position lags (positionLag()).
//
// Bus messages (end of stream, errors, finished seeks) are read on the Qt
// thread: by a timer all graphs of the thread share, and before every query.

#include "PlaybackGraph.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;

namespace kelbrin {

// A block of samples as it reaches the output (for tests that measure what is
// played). Runs on GStreamer's streaming thread.
struct AudioBlock {
    QVector<float> samples; // interleaved, full scale 1.0
    int channels = 0;
    int sampleRate = 0;
    double position = -1;   // media time of the first sample, seconds (-1 unknown)
};
using AudioTap = std::function<void(const AudioBlock&)>;

class GstPlaybackGraph final : public QObject, public PlaybackGraph {
public:
    // Takes ownership of `sink` (a floating or owned reference). `tap`, when
    // set, sees every block that reaches the sink. Returns nullptr, with the
    // reason in *why, when the graph cannot be built.
    static std::shared_ptr<GstPlaybackGraph> Build(const QString& file, GstElement* sink,
                                                   const AudioTap& tap = {}, QString* why = nullptr,
                                                   double lengthSeconds = 0);
    ~GstPlaybackGraph() override;

    // Keeps `connection` (its sound server's, see GstSinkOpening.h) open
    // while the graph lives.
    void holdConnection(std::shared_ptr<void> connection) { m_connection = std::move(connection); }

    void run() override;
    void pause() override;
    void stop() override;
    GraphState state() const override { return m_state; }

    double duration() const override { return m_duration; }
    double currentPosition() const override;
    void setCurrentPosition(double seconds) override;
    double stopTime() const override { return m_stop; }
    void setStopTime(double seconds) override;
    double rate() const override { return m_rate; }
    void setRate(double rate) override;

    int volume() const override;
    void setVolume(int hundredthsDb) override;
    // Laid on the volume element in stream time (GstVolumeCurve.h): each
    // sample is heard at the curve's volume for its position.
    void setVolumeCurve(const VolumeCurve& curve) override;
    int balance() const override { return m_balance; }
    void setBalance(int hundredthsDb) override;

    // True once a stream error stopped the graph (it then stays at its end).
    bool failed() const override;
    double startDelay() const override;
    double positionLag() const override;
    void setRunLate(double seconds) override { m_runLate = seconds; }
    bool sourceChanged() const override;
    bool serverGone() const override { return m_serverGone; }
    // The factory names of every element in the pipeline, decodebin's
    // children included (to see which decoder and sink play).
    QStringList elementFactories() const;

private:
    GstPlaybackGraph() = default;
    bool prepare(const QString& file, GstElement* sink, const AudioTap& tap, QString* why, double lengthSeconds);
    // The steps of building; each gives the reason it failed, or an empty text.
    // Takes the one reference to `sink` and checks GStreamer and the file.
    QString adoptSink(const QString& file, GstElement* sink);
    // Makes and links the elements; *decodedInput is the converter that the
    // decoder's audio pad feeds.
    QString assemble(const QString& file, GstElement* sink, GstElement** decodedInput);
    void attachTap(GstElement* sink, const AudioTap& tap);
    // Waits for the preroll and checks that an audio stream reached the converter.
    QString awaitDecodedAudio(GstElement* decodedInput);
    // The stream's length from the pipeline, its parser or the discoverer.
    QString learnDuration(const QString& file);
    void startBusTimer();
    void stopBusTimer();
    void drainBus() const;
    void readBus();
    void settle();
    void seekFrom(double seconds);
    // Starts the output's stream anew at `from` (see run()), opening a shut one.
    // Planned ahead, a start is `late` seconds after its planned moment, and
    // its first sample is heard kStartLead after that moment.
    void reopenOutput(double from, std::optional<double> late = std::nullopt);
    // Shuts the output: the sink holds no stream until reopenOutput().
    void closeOutput();
    // Opens the shut sink to paused, on a connection made afresh where its
    // sound server went away and came back; false when it does not open.
    bool openSink();
    // The sound server went away under the sounding output: opened again,
    // it goes on from where it would be now, so what follows keeps its
    // moment.
    void recoverOutput();
    void applyPipelineState();
    // A graph built with its output shut prerolls now if few others do, else
    // when its turn comes (see the .cpp); run earlier, it prerolls as it opens.
    void queuePreroll();
    static void OnDecoderJoined(GstElement* decoder, void* graph);
    void leavePrerollQueue();
    void freePrerollTurn();
    bool waitForPreroll() const;
    // Learns the output's start delay from the position's reads after a
    // start from held (see startDelay()).
    void noteOnset(double position, long long nowUs) const;
    // The median of the output's last start delays, once it has shown one.
    std::optional<double> learnedDelay() const;

    std::shared_ptr<void> m_connection; // let go after the pipeline
    GstElement* m_pipeline = nullptr;
    GstElement* m_sink = nullptr; // held by the pipeline
    GstElement* m_volumeElement = nullptr;
    GstElement* m_panorama = nullptr;
    GstBus* m_bus = nullptr;
    std::shared_ptr<AudioTap> m_tap;

    GraphState m_state = GraphState::Stopped;
    double m_duration = 0;
    double m_stop = 0;
    double m_rate = 1.0;
    int m_volume = 0;
    std::optional<VolumeCurve> m_volumeCurve; // the curve laid, until setVolume()
    int m_balance = 0;
    // Changed while reading bus messages, which queries do too.
    mutable bool m_ended = false;      // the stop time has been reached
    mutable bool m_failed = false;
    bool m_outputClosed = false;       // the sink is held shut (see closeOutput())
    bool m_reopenRetried = false;      // an opening whose seek failed waits for the preroll once
    bool m_serverGone = false;         // failed: its output's server was not there to open on
    bool m_recovered = false;          // its output was opened again once since run() (see recoverOutput())
    mutable bool m_drained = false;    // played out to its end since its output last opened
    bool m_pausedSounding = false;     // paused while it sounded, its stream held as it stood
    mutable bool m_seekPending = false; // a seek while running has not settled yet
    mutable double m_lastPosition = 0;
    static constexpr long long kNeverRead = -(1LL << 62);
    mutable long long m_positionReadUs = kNeverRead; // when m_lastPosition was read from the pipeline
    bool m_prerolled = true;   // false until a graph built without waiting has prerolled
    bool m_seekWanted = false; // a seek waits for the preroll
    double m_seekTarget = 0;
    QString m_file;
    QDateTime m_fileModified; // the file as the graph was built on it
    qint64 m_fileSize = -1;
    QString m_outputKey;           // which output's start delay this graph learns and uses
    mutable long long m_runAtUs = 0;  // when a held graph was last run, until its delay is learned
    mutable QList<double> m_heardAtSamples; // when its start was heard, as each read since tells
    bool m_learnsDelay = false;    // its delay is that of a start undisturbed by other graphs
    double m_runFrom = 0;          // the position it was run from
    mutable double m_heardFromAt = 0; // steady seconds when m_runFrom was heard (0: not known yet)
    double m_plannedHeardAt = 0;   // when its start was to be heard, by its output's delay (0: no plan)
    // How late the next run() comes after its planned moment; none for a
    // start at once (see setRunLate()).
    std::optional<double> m_runLate;
    bool m_holdsPrerollTurn = false; // one of the few graphs reading their file's head now
    bool m_placesStarts = false;   // a sound server's output: planned starts are placed (see reopenOutput())
    // When a planned start's first sample is to be heard, g_get_monotonic_time()
    // in nanoseconds (all ones: no plan).
    // Set here; the streaming thread places the start by it (GstPlannedStart.h).
    std::atomic<std::uint64_t> m_firstSampleAt{~std::uint64_t(0)};
};

} // namespace kelbrin
