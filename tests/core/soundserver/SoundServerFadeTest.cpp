// Fades played through the sound servers a desktop runs: what the sink's
// monitor records must follow the fade's formula over the track's media
// position, counted from the track's first sample heard, and rise or fall
// without steps.
#include "SoundServerChainFixture.h"

#include "core/app/PathProcedures.h"
#include "core/playback/PlayMath.h"
#include "platform/media/PlaybackGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace kelbrin;
using namespace kelbrin::soundtest;
using test::SoundServerKind;

namespace {

constexpr size_t kWindow = MonitorRecording::kRate / 200; // 5 ms of sound
constexpr double kHeardSlack = 0.03;                      // seconds off the formula
constexpr double kMostStepDb = 0.3;                       // per 5 ms
constexpr float kSilence = 20.f / 32768;

// The first sample that sounds at or after `from`, after at least `quiet`
// seconds of silence.
std::optional<size_t> SoundAfterSilence(const std::vector<float>& line, size_t from, double quiet) {
    size_t silent = 0;
    for (size_t i = from; i < line.size(); ++i) {
        if (std::abs(line[i]) <= kSilence) {
            ++silent;
        } else if (silent >= quiet * MonitorRecording::kRate) {
            return i;
        } else {
            silent = 0;
        }
    }
    return std::nullopt;
}

// `seconds` of a track's sound from its first sample on, or nothing when
// it broke off for a moment in them (a millisecond's silence or more).
std::optional<std::vector<float>> WholeSound(const std::vector<float>& line, size_t onset, double seconds) {
    constexpr size_t kBreak = MonitorRecording::kRate / 1000;
    const size_t end = onset + static_cast<size_t>(seconds * MonitorRecording::kRate);
    if (end > line.size())
        return std::nullopt;
    size_t silent = 0;
    for (size_t i = onset; i < end; ++i) {
        silent = std::abs(line[i]) > kSilence ? 0 : silent + 1;
        if (silent >= kBreak)
            return std::nullopt;
    }
    return std::vector<float>(line.begin() + onset, line.begin() + end);
}

class SoundServerFade : public SoundServerChain {
protected:
    // Checks the heard level of `track` (its sound from its first sample,
    // at the graph position `begin`) against `formula` (1/100 dB at a graph
    // position) over the ramp [from, to] of graph positions, the positions
    // `bodyFrom` .. `bodyTo` giving the level of full volume.
    template <typename Formula>
    void expectRamp(const char* what, const std::vector<float>& track, double begin, Formula formula,
                    double bodyFrom, double bodyTo, double from, double to) {
        const std::vector<double> levels = MonitorRecording::levels(track, kWindow);
        const auto positionOf = [&](size_t w) { return begin + (w + 0.5) * kWindow / MonitorRecording::kRate; };
        std::vector<double> body;
        for (size_t w = 0; w < levels.size(); ++w)
            if (positionOf(w) >= bodyFrom && positionOf(w) <= bodyTo)
                body.push_back(levels[w]);
        ASSERT_GT(body.size(), 20u) << what;
        std::nth_element(body.begin(), body.begin() + body.size() / 2, body.end());
        const double full = body[body.size() / 2];
        std::vector<double> lags;
        double lastDb = 0, worstStep = 0;
        for (size_t w = 0; w < levels.size(); ++w) {
            const double at = positionOf(w);
            if (at < from || at > to)
                continue;
            const double heardDb = 20 * std::log10(std::max(levels[w], 1e-9) / full);
            const double wantDb = formula(at) / 100.0;
            const double slope = (formula(at + 0.005) - formula(at - 0.005)) / 100.0 / 0.01;
            lags.push_back((wantDb - heardDb) / slope);
            if (lags.size() > 1)
                worstStep = std::max(worstStep, std::abs(heardDb - lastDb));
            lastDb = heardDb;
        }
        ASSERT_GT(lags.size(), 100u) << what;
        std::vector<double> sorted = lags;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        if (qEnvironmentVariableIsSet("KELBRIN_TEST_SHOW_HEARD"))
            std::printf("%s: heard %.1f ms after its formula (%.1f..%.1f), steps up to %.2f dB per 5 ms\n", what,
                        median * 1000, sorted.front() * 1000, sorted.back() * 1000, worstStep);
        EXPECT_NEAR(median, 0, kHeardSlack) << what << " heard off its formula (s)";
        // Nearly every 5 ms on the formula.
        EXPECT_LT(sorted[sorted.size() * 95 / 100] - sorted[sorted.size() * 5 / 100], 2 * kHeardSlack) << what;
        EXPECT_LE(worstStep, kMostStepDb) << what << " steps";
    }
};

TEST_P(SoundServerFade, AFadeInAndAFadeOutAreHeardOnTheirFormulaWithoutSteps) {
    // Track 2 fades in and out, 40 dB in a second each way: 0.2 dB per 5 ms
    // when smooth. Its gaps let its first sample be found, and start it at
    // its range's begin.
    add(1, 0, 0, 0.5);
    auto t = add(2, 1, 0.5f, 3.0);
    t->lngVolumeStart = t->lngVolumeEnd = -4000;
    t->sngFadeInTime = t->sngFadeInTimeOld = 1.0f;
    t->sngFadeOutTime = t->sngFadeOutTimeOld = 1.0f;
    add(3, 2, 0.5f, 0.5);
    makePlayer();
    const double heardLength = RangeEndSeconds(*t) - RangeBeginSeconds(*t);
    std::optional<std::vector<float>> heard;
    // PipeWire's service now and then (beside busy threads by the score)
    // breaks a stream's sound up into cycles of silence, and lets some of
    // its samples go in them: the samples heard no longer tell the media
    // position. Such a run is played again.
    for (int attempt = 1;; ++attempt) {
        const size_t from = monitor.samples().size();
        view.starts.clear();
        play();
        EXPECT_TRUE(state.messages->shown.isEmpty());
        ASSERT_EQ(view.starts.size(), 3u);
        ASSERT_TRUE(t->MediaPosition);
        const std::vector<float> line = monitor.samples();
        const std::optional<size_t> first = SoundAfterSilence(line, from, 0.1);
        ASSERT_TRUE(first) << "track 1 was not heard";
        // A stream that broke up plays late: the gap after it may be gone.
        const std::optional<size_t> onset = SoundAfterSilence(line, *first, 0.3);
        heard = onset ? WholeSound(line, *onset, heardLength) : std::nullopt;
        if (heard)
            break;
        if (attempt == 3)
            GTEST_SKIP() << "the server broke every run's sound up";
    }

    const bool old = Program().settings.UseOldAlgorithm;
    const double duration = t->MediaPosition->duration();
    const double begin = RescaleToPlayerTime(RangeBeginSeconds(*t), t->dblDuration, duration, old);
    const double stop = RescaleToPlayerTime(RangeEndSeconds(*t), t->dblDuration, duration, old);
    const double fadeInEnd = FadeInEndSeconds(*t, duration, old);
    // The fade-in reaches the body volume 0.15 s before its end, the
    // fade-out leaves it 1 - 0.15 s before the stop time.
    const double bodyFrom = fadeInEnd - kLead, bodyTo = stop - 1.0 + kLead;
    const auto formula = [&](double at) {
        return double(FadeOutVolume(*t, at, stop, kLead)
                          .value_or(FadeInVolume(*t, at, kLead, -10000, fadeInEnd).value_or(t->lngVolumeStart)));
    };
    expectRamp("the fade-in", *heard, begin, formula, bodyFrom + 0.05, bodyTo - 0.05, begin + 0.05, bodyFrom - 0.05);
    expectRamp("the fade-out", *heard, begin, formula, bodyFrom + 0.05, bodyTo - 0.05, bodyTo + 0.05, stop - 0.05);
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerFade,
                         ::testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire),
                         [](const auto& param) {
                             return param.param == SoundServerKind::PipeWire ? "PipeWire" : "PulseAudio";
                         });

} // namespace
