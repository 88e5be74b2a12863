// Playing through a sound server that restarts, as a desktop's does at an
// update, a login or a device change: the graphs kept between runs, and the
// server connection they share, were made on the server that went away.
#include "SoundServerChainFixture.h"
#include "core/app/TextNumbers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace kelbrin;
using namespace kelbrin::soundtest;
using test::SoundServerKind;

namespace {

// A start after the server came back is heard as soon as a run's first
// track is: a server just restarted (PipeWire's session manager settling)
// opens a stream slower than one long running.
constexpr double kHeardSoon = kFirstSoundLimit;

class SoundServerRestart : public SoundServerChain {
protected:
    // Restarts the server (`whole`: all of PipeWire) and records it afresh.
    void restartServer(bool whole = false) {
        ASSERT_TRUE(server->restart(whole)) << server->whyNot().toStdString();
        ASSERT_TRUE(monitor.restart(test::PrivateSoundServer::monitorName())) << monitor.whyNot().toStdString();
        restartedAt = SteadySeconds();
    }
    QString shownTexts() const {
        QStringList texts;
        for (const MessageRequest& m : state.messages->shown)
            texts << QString::number(m.textNumber) + QStringLiteral(": ") + m.text;
        return texts.join(QLatin1Char('\n'));
    }
    // Every start after the restart heard soon after it.
    void expectHeardSinceRestart(const std::vector<Heard>& all, size_t count) {
        std::vector<Heard> since;
        for (const Heard& h : all)
            if (h.started > restartedAt)
                since.push_back(h);
        ASSERT_EQ(since.size(), count) << "the tracks started after the restart";
        for (const Heard& h : since) {
            ASSERT_GE(h.onset, 0) << "track " << h.track << " started after the restart was never heard";
            EXPECT_LT(h.onset - h.started, kHeardSoon) << "track " << h.track << " heard late";
        }
    }
    // Play, Stop, the server restarts, Play: the kept graphs sound.
    void playAfterRestartBetweenRuns(bool whole) {
        add(1, 0, 0);
        add(2, 1, 0);
        makePlayer();
        play([&] {
            if (view.starts.size() == 1 && SteadySeconds() - view.starts[0].second > 1.0)
                player->cmdStop_Click();
        });
        restartServer(whole);
        view.starts.clear();
        play();
        EXPECT_TRUE(state.messages->shown.isEmpty()) << shownTexts().toStdString();
        const std::vector<Heard> all = heard();
        ASSERT_EQ(all.size(), 2u);
        expectAllHeard(all);
    }
    // The server restarts a second into track 1 of four: the chain goes on
    // with its next tracks, each heard when it starts.
    void playOnThroughRestart(bool whole) {
        for (int n = 1; n <= 4; ++n)
            add(n, n - 1, 0);
        makePlayer();
        play([&] {
            if (restartedAt == 0 && view.starts.size() == 1 && SteadySeconds() - view.starts[0].second > 1.0)
                restartServer(whole);
        });
        EXPECT_TRUE(state.messages->shown.isEmpty()) << shownTexts().toStdString();
        const std::vector<Heard> all = heard();
        ASSERT_EQ(all.size(), 4u) << "every track of the chain started";
        expectHeardSinceRestart(all, 3);
    }
    double restartedAt = 0;
};

TEST_P(SoundServerRestart, PlayAfterTheServerRestartedBetweenRunsSounds) { playAfterRestartBetweenRuns(false); }

TEST_P(SoundServerRestart, AChainGoesOnWithItsNextTracksThroughARestart) { playOnThroughRestart(false); }

// PipeWire restarted whole: the server, its session manager and its
// PulseAudio service (PulseAudio is one program).
class WholePipeWireRestart : public SoundServerRestart {};

TEST_P(WholePipeWireRestart, PlayAfterAllOfPipeWireRestartedSounds) { playAfterRestartBetweenRuns(true); }

TEST_P(WholePipeWireRestart, AChainGoesOnThroughARestartOfAllOfPipeWire) { playOnThroughRestart(true); }

TEST_P(SoundServerRestart, PlayWithTheServerGoneSaysSo) {
    add(1, 0, 0);
    makePlayer();
    play([&] {
        if (view.starts.size() == 1 && SteadySeconds() - view.starts[0].second > 0.5)
            player->cmdStop_Click();
    });
    server->stopPulseService();
    // Nothing sounds, nor is recorded: the run only has to end.
    player->cmdPlay_Click();
    QElapsedTimer waited;
    waited.start();
    while ((player->isRunning() || player->timerEnabled()) && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(player->isRunning()) << "the run did not end";
    ASSERT_EQ(state.messages->shown.size(), 1) << shownTexts().toStdString();
    EXPECT_EQ(state.messages->shown[0].textNumber, texts::kServerGoneText) << shownTexts().toStdString();
}

std::string kServerName(const ::testing::TestParamInfo<SoundServerKind>& info) {
    return info.param == SoundServerKind::PipeWire ? "PipeWire" : "PulseAudio";
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerRestart,
                         ::testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire), kServerName);

INSTANTIATE_TEST_SUITE_P(Servers, WholePipeWireRestart, ::testing::Values(SoundServerKind::PipeWire), kServerName);

} // namespace
