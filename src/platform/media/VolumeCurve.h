#pragma once
// A volume over the media position: what a track's fades ask for at each
// position of its graph, handed to the graph as a whole so that it can play
// each sample at the volume of that sample's own position.

#include <algorithm>
#include <vector>

namespace kelbrin {

struct VolumeCurve {
    struct Point {
        double position; // seconds of media time
        double volume;   // 1/100 dB
        bool operator==(const Point&) const = default;
    };
    // Ascending by position. Between two points the volume goes linearly in
    // 1/100 dB; before the first and after the last it holds.
    std::vector<Point> points;

    bool operator==(const VolumeCurve&) const = default;

    // The volume at `position`, brought into -10000..0; 0 for no points.
    double at(double position) const {
        if (points.empty())
            return 0;
        const auto after = std::upper_bound(points.begin(), points.end(), position,
                                            [](double p, const Point& q) { return p < q.position; });
        double v;
        if (after == points.begin())
            v = points.front().volume;
        else if (after == points.end())
            v = points.back().volume;
        else {
            const Point& a = *(after - 1);
            const Point& b = *after;
            v = a.volume + (b.volume - a.volume) * (position - a.position) / (b.position - a.position);
        }
        return std::clamp(v, -10000.0, 0.0);
    }
};

} // namespace kelbrin
