// The editor's streams against a plain stream on one sound server: a chain
// of four tone tracks (an overlap, straight on, a gap) played by the editor's
// player while gst-launch-1.0 plays a test tone into pulsesink on the same
// server, each run on a private server of its own with its null sink's
// monitor recorded. Several workers run at once, each with its own server and
// editor, as a desktop with a few of them would.
//
//   bench_pipewire_streams [runs [workers [pulse]]]   (32 runs, 4 workers, PipeWire)
//
// Per run: every break of 10 ms or more inside a track's tone and inside the
// plain stream's; every piece of a track's tone heard outside its moment;
// each step against its plan. Targets: no break of a track that the plain
// stream does not show at the same time, no sound outside its moment, no
// step more than 30 ms off.

#include "support/PrivateSoundServer.h"
#include "support/ProgramState.h"
#include "support/ScriptedMessages.h"
#include "core/soundserver/MonitorRecording.h"
#include "core/soundserver/StartsView.h"
#include "core/soundserver/ToneBreaks.h"

#include "core/app/MessageService.h"
#include "core/app/TextCatalog.h"
#include "core/document/cPozycjeMP3.h"
#include "core/editor/PlayRun.h"
#include "core/editor/TrackGraph.h"
#include "core/playback/PlayerView.h"
#include "core/playback/SequencePlayer.h"
#include "platform/media/Clock.h"
#include "platform/settings/MemorySettingsStore.h"
#include "platform/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kelbrin;
using kelbrin::soundtest::StartsView;
using kelbrin::soundtest::SteadySeconds;
using kelbrin::soundtest::ToneBreaks;
using test::SoundServerKind;

namespace {

// Track n plays only the nth tone, so the monitor can tell each track's sound apart by its
// frequency; the plain stream's tone differs from all four.
constexpr double kTones[] = {400, 600, 900, 1300};
// Each tone fills kSegment seconds of the file, and each track plays kLength seconds from inside
// its own segment; kLead is set as the program's OverTakeSeconds in Worker, and the plan below
// subtracts it.
constexpr double kSegment = 4.5, kLength = 2.0, kLead = 0.15;
constexpr double kPlainHz = 3100;
// kEdge is trimmed off both ends of a track before looking for breaks and is the slack allowed
// before sound counts as outside its moment; all three are seconds, and main compares steps in
// milliseconds.
constexpr double kEdge = 0.03, kShortestBreak = 0.010, kStepTarget = 0.030;

// One 4.5 s stereo wav per tone, joined by sox into one 18 s wav and encoded to a 128 kbps MP3;
// the programs' exit codes are not checked.
QString MakeTones(const QString& dir) {
    QStringList parts;
    for (double hz : kTones) {
        parts << dir + QStringLiteral("/%1.wav").arg(hz);
        QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", parts.last(), "synth", QString::number(kSegment),
                                  "sine", QString::number(hz), "vol", "0.5"});
    }
    QProcess::execute("sox", QStringList(parts) << dir + "/tones.wav");
    QProcess::execute("lame", {"--quiet", "-b", "128", dir + "/tones.wav", dir + "/tones.mp3"});
    return dir + "/tones.mp3";
}

// Runs the event loop in 5 ms slices until done() holds or limitMs passes; the caller is not told
// which happened.
template <typename Done> void Spin(Done done, int limitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Seconds to milliseconds with one decimal, comma-joined, e.g. {0.0123, 0.5} gives "12.3,500.0",
// the form Field parses back in main.
QString Ms(const std::vector<double>& values) {
    QStringList out;
    for (double v : values)
        out << QString::number(v * 1000, 'f', 1);
    return out.join(',');
}

// One run on a server of its own; prints one line of figures.
bool RunOnce(SoundServerKind kind, const QString& source, int worker, int run) {
    // A fresh server for every run, so no run inherits another's streams; without one the run
    // prints its reason and is not counted.
    test::PrivateSoundServer server(kind);
    if (!server.running()) {
        std::printf("RUN %d.%d no server: %s\n", worker, run, qPrintable(server.whyNot()));
        return false;
    }
    MonitorRecording monitor;
    ToneBreaks ear;
    if (!monitor.start(test::PrivateSoundServer::monitorName()) || !ear.start(test::PrivateSoundServer::monitorName()))
        return false;
    QProcess plain;
    plain.start("gst-launch-1.0", {"-q", "audiotestsrc", "is-live=true", QStringLiteral("freq=%1").arg(kPlainHz),
                                   "volume=0.08", "!", "pulsesink"});
    // The chain starts only once the plain tone has been heard within the last half second, so the
    // plain stream covers the whole chain.
    Spin([&] {
        ear.take();
        return !ear.soundOf(kPlainHz, SteadySeconds() - 0.5, SteadySeconds(), 0.08, 0.2).empty();
    }, 10000);

    cPozycjeMP3 tracks;
    QHash<std::int32_t, double> toneOf;
    // Track n starts at (n-1)*4.5+0.25 s into the file, e.g. n=2: from 4.75 gives 4 s and 750 ms,
    // and ends 2 s later at 6 s 750 ms; the end can reuse the start's milliseconds because kLength
    // is whole seconds.
    for (int n = 1; n <= 4; ++n) {
        auto t = std::make_shared<cPozycjaMP3>();
        t->lngNrPozycji = n;
        t->lngTrack = n - 1;
        t->strFileNameSource = source;
        t->strDevice = test::PrivateSoundServer::sinkDescription();
        t->dblDuration = kSegment * std::size(kTones);
        const double from = (n - 1) * kSegment + 0.25;
        t->lngPoczatek_S = std::int32_t(from);
        t->lngPoczatek_SS = std::int32_t(std::lround((from - std::floor(from)) * 1000));
        t->lngKoniec_S = std::int32_t(from + kLength);
        t->lngKoniec_SS = t->lngPoczatek_SS;
        // Track 2 overlaps track 1 by 0.5 s, track 3 follows straight on, and track 4 waits 0.8 s;
        // plan[] below turns these into expected steps.
        t->sngOvertake = n == 2 ? -0.5f : n == 4 ? 0.8f : 0.f;
        tracks.Add(t);
        toneOf[n] = kTones[n - 1];
    }
    // The chain's links are rebuilt before the player reads the tracks.
    RebuildAllSuccessors(tracks);
    PlayRunState runState;
    StartsView view;
    SystemClock clock;
    SequencePlayer player(clock, [&] { return &tracks; }, runState, view, [] { return 1; }, Program().settings,
                          Program().outputs);
    const double begun = SteadySeconds();
    player.cmdPlay_Click();
    // Waits up to 60 s for the player to stop and its timer to go off, then until the recording
    // reaches 0.5 s past the end, so the last track's tail is in it.
    Spin([&] { return !player.isRunning() && !player.timerEnabled(); }, 60000);
    const double ended = SteadySeconds();
    Spin([&] { return monitor.heardUntil() > ended + 0.5; }, 10000);
    // The plain stream is stopped only after the chain's whole stretch has been recorded.
    plain.kill();
    plain.waitForFinished();

    // Each start against its tone's heard stretch, as the chain tests pair them.
    std::vector<std::pair<double, double>> heard; // onset, length
    // Pairs each start the view saw with the first stretch of that track's tone beginning no
    // earlier than 0.2 s before it; a start with no such stretch keeps onset -1 and is skipped
    // below.
    for (const auto& [number, at] : view.starts) {
        std::pair<double, double> h{-1, 0};
        for (const auto& s : monitor.stretchesOf(toneOf.value(number)))
            if (s.first >= at - 0.2) {
                h = {s.first, s.second - s.first};
                break;
            }
        heard.push_back(h);
    }
    // The plain stream's level and its breaks of 10 ms or more are taken over the whole run, from
    // the click to the player's end.
    ear.take();
    const double plainLevel = ear.levelOf(kPlainHz, begun, ended);
    const auto plainBreaks = ear.breaksIn(kPlainHz, begun, ended, plainLevel, kShortestBreak);
    std::vector<double> plainMs, ownMs, sharedMs, outsideMs, steps;
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
    {
        QStringList cuts;
        // Verbose only: where each piece of the plain tone ends, counted from the end of track 1's
        // heard stretch.
        const double t1End = heard.empty() ? begun : heard[0].first + heard[0].second;
        for (const auto& s : ear.soundOf(kPlainHz, begun, ended, plainLevel, 0.002))
            cuts << QString::number(s.to - t1End, 'f', 2);
        std::printf("  %d.%d plain stream cut at (from track 1's end): %s\n", worker, run, qPrintable(cuts.join(' ')));
    }
    for (const auto& p : plainBreaks)
        plainMs.push_back(p.length());
    // heard was filled in view.starts order, so index i also finds the track's number and tone.
    for (size_t i = 0; i < heard.size() && i < 4; ++i) {
        const auto [onset, length] = heard[i];
        if (onset < 0)
            continue;
        const double hz = toneOf.value(view.starts[i].first);
        // Inside the track: its planned length from its heard start.
        const double level = ear.levelOf(hz, onset + kEdge, onset + kLength - kEdge);
        for (const auto& b : ear.breaksIn(hz, onset + kEdge, onset + kLength - kEdge, level, kShortestBreak)) {
            // Shared when a plain break overlaps this one widened by 10 ms on each side, e.g.
            // track break 5.000 to 5.020 and plain break 5.025 to 5.040 count as shared.
            const bool shared = std::any_of(plainBreaks.begin(), plainBreaks.end(), [&](const auto& p) {
                return p.from < b.to + 0.01 && b.from < p.to + 0.01;
            });
            (shared ? sharedMs : ownMs).push_back(b.length());
            if (!shared && qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::printf("  %d.%d track %zu broke %.1f ms at %+.3f s\n", worker, run, i + 1, b.length() * 1000,
                            b.from - onset);
        }
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
            QStringList pieces;
            for (const auto& s : ear.soundOf(hz, onset - 0.5, onset + length + 0.5, 0.5, 0.002))
                pieces << QStringLiteral("%1..%2").arg(s.from - onset, 0, 'f', 3).arg(s.to - onset, 0, 'f', 3);
            std::printf("  %d.%d track %zu heard for %.3f s: %s\n", worker, run, i + 1, length,
                        qPrintable(pieces.join(' ')));
        }
        // Any piece of this tone of 5 ms or more during the run that starts over 30 ms before the
        // onset or ends over 30 ms after the heard stretch counts as outside, e.g. onset 10,
        // length 2: a piece ending at 12.04 counts.
        for (const auto& s : ear.soundOf(hz, begun, ended, 0.5, 0.005))
            if (s.from < onset - kEdge || s.to > onset + length + kEdge) {
                outsideMs.push_back(s.length());
                if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                    std::printf("  %d.%d track %zu (heard %.3f s for %.3f s): its tone heard %.1f ms at %+.3f s\n",
                                worker, run, i + 1, onset - begun, length, s.length() * 1000, s.from - onset);
            }
    }
    // Expected onset-to-onset steps: 2-0.5-0.15 = 1.35 s, 2-0.15 = 1.85 s and 2+0.8 = 2.8 s.
    const double plan[] = {kLength - 0.5 - kLead, kLength - kLead, kLength + 0.8};
    // A step needs both onsets heard; e.g. onsets 1.00 and 2.37 give 2.37-1.00-1.35 = +0.02,
    // printed as 20.0 ms.
    for (size_t i = 1; i < heard.size() && i < 4; ++i)
        if (heard[i].first >= 0 && heard[i - 1].first >= 0)
            steps.push_back(heard[i].first - heard[i - 1].first - plan[i - 1]);
    // The one RUN line main parses; the flush is needed because the parent reads this process's
    // output.
    std::printf("RUN %d.%d starts=%zu own=[%s] shared=[%s] plain=[%s] outside=[%s] steps=[%s]\n", worker, run,
                view.starts.size(), qPrintable(Ms(ownMs)), qPrintable(Ms(sharedMs)), qPrintable(Ms(plainMs)),
                qPrintable(Ms(outsideMs)), qPrintable(Ms(steps)));
    std::fflush(stdout);
    return true;
}

// Each worker sets up its own program state, in-memory settings, English texts and scripted
// messages, then makes the tone file once for all its runs.
int Worker(SoundServerKind kind, int runs, int worker) {
    test::ResetProgramObjects();
    SetSettingsStore(std::make_unique<MemorySettingsStore>());
    Catalog().load(QStringLiteral(KELBRIN_SOURCE_DIR) + "/resources/Kelbrin.ini");
    Catalog().setLanguage("ENGLISH");
    SetMessageService(std::make_unique<test::ScriptedMessages>());
    Program().settings.OverTakeSeconds = kLead;
    // The default output is off, so each track's sink name from the private server is used.
    Program().outputs.UseDefaultRenderer = false;
    Program().settings.UseOldAlgorithm = true;
    QTemporaryDir dir;
    const QString source = MakeTones(dir.path());
    for (int run = 1; run <= runs; ++run)
        RunOnce(kind, source, worker, run);
    return 0;
}

// The figures of one list "[a,b,...]" of a run's line.
std::vector<double> Field(const QString& line, const QString& name) {
    const QRegularExpression re(name + QStringLiteral("=\\[([^\\]]*)\\]"));
    std::vector<double> values;
    const QRegularExpressionMatch m = re.match(line);
    if (m.hasMatch())
        for (const QString& v : m.captured(1).split(',', Qt::SkipEmptyParts))
            values.push_back(v.toDouble());
    return values;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Worker mode: argument 2 is its run count, 3 its number, 4 the server kind.
    const bool worker = args.size() > 1 && args[1] == "--worker";
    if (worker)
        return Worker(args.value(4) == "pulse" ? SoundServerKind::PulseAudio : SoundServerKind::PipeWire,
                      args.value(2).toInt(), args.value(3).toInt());
    const int runs = args.size() > 1 ? args[1].toInt() : 32;
    const int workers = args.size() > 2 ? args[2].toInt() : 4;
    const QString kind = args.value(3);
    std::printf("%d runs of a four-track chain beside a plain stream, %d servers and editors at once (%s)\n", runs,
                workers, kind == "pulse" ? "PulseAudio" : "PipeWire");
    std::vector<std::unique_ptr<QProcess>> all;
    for (int w = 0; w < workers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(app.applicationFilePath(),
                 {"--worker", QString::number(runs / workers + (w < runs % workers)), QString::number(w + 1), kind});
        all.push_back(std::move(p));
    }
    int done = 0, ownRuns = 0, own30 = 0, plainRuns = 0, plain30 = 0, outsideRuns = 0, offSteps = 0, stepCount = 0;
    double ownMax = 0, plainMax = 0, stepMax = 0;
    for (auto& p : all) {
        // Workers are awaited in turn, and each one's output is read only after it has finished.
        p->waitForFinished(-1);
        for (const QString& line : QString::fromLocal8Bit(p->readAllStandardOutput()).split('\n')) {
            if (line.startsWith("  "))
                std::printf("%s\n", qPrintable(line)); // BENCH_VERBOSE's details
            if (!line.startsWith("RUN "))
                continue;
            std::printf("%s\n", qPrintable(line));
            const auto own = Field(line, "own"), plain = Field(line, "plain"), outside = Field(line, "outside"),
                       steps = Field(line, "steps");
            // A RUN line with no steps, such as a run without a server, is printed but not counted
            // as done.
            if (steps.empty())
                continue;
            ++done;
            ownRuns += !own.empty();
            plainRuns += !plain.empty();
            outsideRuns += !outside.empty();
            for (double v : own) {
                ownMax = std::max(ownMax, v);
                own30 += v >= 30;
            }
            for (double v : plain) {
                plainMax = std::max(plainMax, v);
                plain30 += v >= 30;
            }
            for (double v : steps) {
                ++stepCount;
                // Steps are in milliseconds here, so the 30 ms target is scaled by 1000.
                offSteps += std::abs(v) > kStepTarget * 1000;
                stepMax = std::max(stepMax, std::abs(v));
            }
        }
    }
    std::printf("\n%d runs: a track broke (>=10 ms, the plain stream not) in %d runs (%d breaks >=30 ms, longest "
                "%.1f ms); the plain stream broke in %d runs (%d >=30 ms, longest %.1f ms)\n",
                done, ownRuns, own30, ownMax, plainRuns, plain30, plainMax);
    std::printf("sound outside its moment in %d runs; %d of %d steps more than 30 ms off (largest %.1f ms)\n",
                outsideRuns, offSteps, stepCount, stepMax);
    // The plain stream's own breaks and the count of long track breaks are reported but do not
    // decide the target; at least one counted run is needed.
    const bool met = done > 0 && ownRuns == 0 && outsideRuns == 0 && offSteps == 0;
    std::printf("target %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
