// The editor's streams on PipeWire's PulseAudio service, beside a plain
// stream (gst-launch's test tone into pulsesink) on the same server: a track
// is heard whole, without breaks the plain stream does not have as well, and
// no piece of it is heard outside its own moment.
#include "SoundServerChainFixture.h"
#include "ToneBreaks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace kelbrin;
using namespace kelbrin::soundtest;
using test::SoundServerKind;

namespace {

constexpr double kPlainHz = 3100;
// The server breaks a stream for one of its cycles (some 11 ms) now and
// then, the plain stream as often as the editor's (see the streams bench):
// those are counted and shown. A longer break is the editor's own unless
// the plain stream broke at the same time.
constexpr double kShortestBreak = 0.010;
constexpr double kLongBreak = 0.030;
// Heard a little before or after what the 40 ms window of the chain's ear
// found as its start and end.
constexpr double kEdge = 0.03;
constexpr int kRounds = 3;

class PipeWireStreams : public SoundServerChain {
protected:
    void SetUp() override {
        SoundServerChain::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ear.start(test::PrivateSoundServer::monitorName()));
        plain.start(QStringLiteral("gst-launch-1.0"),
                    {QStringLiteral("-q"), QStringLiteral("audiotestsrc"), QStringLiteral("is-live=true"),
                     QStringLiteral("freq=%1").arg(kPlainHz), QStringLiteral("volume=0.08"), QStringLiteral("!"),
                     QStringLiteral("pulsesink")});
        ASSERT_TRUE(plain.waitForStarted());
        // Until the plain stream is heard.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ear.take();
            const double now = SteadySeconds();
            if (!ear.soundOf(kPlainHz, now - 0.5, now, 0.08, 0.2).empty())
                break;
            ASSERT_LT(waited.elapsed(), 10000) << "the plain stream was not heard";
        }
    }
    void TearDown() override {
        plain.kill();
        plain.waitForFinished();
        SoundServerChain::TearDown();
    }
    ToneBreaks ear;
    QProcess plain;
};

TEST_P(PipeWireStreams, AChainBesideAPlainStreamIsHeardUnbrokenAndOnlyAtItsMoments) {
    add(1, 0, 0);
    add(2, 1, -0.5f);
    add(3, 2, 0);
    add(4, 3, 0.8f);
    makePlayer();
    std::vector<Heard> all;
    const double begun = SteadySeconds();
    for (int round = 0; round < kRounds; ++round) {
        view.starts.clear();
        play();
        const std::vector<Heard> heardNow = heard();
        ASSERT_EQ(heardNow.size(), 4u);
        expectAllHeard(heardNow);
        expectStep(heardNow[0], heardNow[1], kShort - 0.5 - kLead);
        expectStep(heardNow[1], heardNow[2], kShort - kLead);
        expectStep(heardNow[2], heardNow[3], kShort + 0.8);
        all.insert(all.end(), heardNow.begin(), heardNow.end());
    }
    const double ended = SteadySeconds();
    ear.take();
    const double plainLevel = ear.levelOf(kPlainHz, begun, ended);
    const std::vector<ToneBreaks::Stretch> plainBreaks =
        ear.breaksIn(kPlainHz, begun, ended, plainLevel, kShortestBreak);
    const auto plainBrokeToo = [&](const ToneBreaks::Stretch& b) {
        for (const ToneBreaks::Stretch& p : plainBreaks)
            if (p.from < b.to + 0.01 && b.from < p.to + 0.01)
                return true;
        return false;
    };
    for (const ToneBreaks::Stretch& p : plainBreaks)
        std::printf("the plain stream broke at %.3f for %.1f ms\n", p.from, p.length() * 1000);
    int ownBreaks = 0;
    for (const Heard& h : all) {
        const double hz = toneOf.value(h.track);
        // Inside the track: its planned length from its heard start (the
        // heard length runs on over a break near its end).
        const double level = ear.levelOf(hz, h.onset + kEdge, h.onset + kShort - kEdge);
        for (const ToneBreaks::Stretch& b : ear.breaksIn(hz, h.onset + kEdge, h.onset + kShort - kEdge, level,
                                                         kShortestBreak)) {
            if (plainBrokeToo(b))
                continue;
            ++ownBreaks;
            std::printf("track %d broke %.0f ms after its start for %.1f ms\n", h.track, (b.from - h.onset) * 1000,
                        b.length() * 1000);
            // A sanitizer build feeds its streams too slowly to tell.
            if (!kSanitized) {
                EXPECT_LT(b.length(), kLongBreak) << "track " << h.track << " broke " << (b.from - h.onset) * 1000
                                                  << " ms after its start";
            }
        }
    }
    std::printf("breaks of 10 ms or more: the tracks' own %d, the plain stream's %d\n", ownBreaks,
                int(plainBreaks.size()));
    // Each piece of a track's tone lies within one of that tone's heard starts.
    for (int track = 1; track <= 4; ++track) {
        const double hz = toneOf.value(track);
        for (const ToneBreaks::Stretch& s : ear.soundOf(hz, begun, ended, 0.5, 0.005)) {
            bool within = false;
            for (const Heard& o : all)
                within = within || (o.track == track && s.from >= o.onset - kEdge && s.to <= o.onset + o.length + kEdge);
            EXPECT_TRUE(within) << "track " << track << "'s tone heard for " << s.length() * 1000 << " ms at "
                                << s.from - begun << " s, outside its starts";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, PipeWireStreams, ::testing::Values(SoundServerKind::PipeWire),
                         [](const auto&) { return "PipeWire"; });

} // namespace
