#pragma once
// A player view that notes when each track started, on the steady clock
// the monitor's recordings are placed by.

#include "core/document/cPozycjaMP3.h"
#include "core/playback/PlayerView.h"

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace kelbrin::soundtest {

inline double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class StartsView : public PlayerView {
public:
    void showLook(const cPozycjaMP3& t, PlayLook look) override {
        if (look == PlayLook::Playing)
            starts.push_back({t.lngNrPozycji, SteadySeconds()});
    }
    void setTimeText(std::int32_t, const QString&) override {}
    void setTimeVisible(std::int32_t, bool) override {}
    void setBusyPointer(bool) override {}
    void runChanged(bool) override {}
    void modesChanged() override {}
    void deleteTrack(std::int32_t) override {}
    std::vector<std::pair<std::int32_t, double>> starts;
};

} // namespace kelbrin::soundtest
