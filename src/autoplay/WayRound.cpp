#include "autoplay/WayRound.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "autoplay/ConeForecast.h"

using engine::Vec3;

namespace {

constexpr int kDirections = 16;
constexpr float kStepBackReach = 8;  // metres: farther grass is no step back

struct Candidate {
    float cost;
    std::vector<Vec3> way;
};

// Cheapest first; the first that passes `ok` is the answer.
std::vector<Vec3> firstPassing(std::vector<Candidate>& candidates,
                               const std::function<bool(const std::vector<Vec3>&)>& ok) {
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    for (Candidate& c : candidates)
        if (ok(c.way)) return std::move(c.way);
    return {};
}

}  // namespace

float wayLength(const std::vector<Vec3>& way) {
    float length = 0;
    for (size_t i = 1; i < way.size(); ++i) length += flatDistance(way[i - 1], way[i]);
    return length;
}

std::vector<Vec3> WayRound::ring(Vec3 at, const std::vector<float>& radii) {
    std::vector<Vec3> points;
    for (float r : radii)
        for (int i = 0; i < kDirections; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kDirections;
            points.push_back({at.x + r * std::sin(a), at.y, at.z + r * std::cos(a)});
        }
    return points;
}

std::vector<Vec3> WayRound::round(Vec3 at, Vec3 goal, float direct) const {
    const float longest = direct * kLongerBy + kLongerPlus;
    std::vector<Candidate> candidates;
    for (const Vec3 via : ring(at, {1.5f, 3, 4.5f})) {
        if (flatDistance(at, via) + flatDistance(via, goal) > longest) continue;
        std::vector<Vec3> way = ground_(at, via);
        if (way.size() < 2) continue;
        const std::vector<Vec3> on = ground_(via, goal);
        if (on.size() < 2) continue;
        way.insert(way.end(), on.begin() + 1, on.end());
        const float length = wayLength(way);
        if (length <= longest) candidates.push_back({length, std::move(way)});
    }
    return firstPassing(candidates, clear_);
}

std::vector<Vec3> WayRound::stepBack(Vec3 at, const std::vector<Vec3>& spots,
                                     const OutOfReach& hidden) const {
    std::vector<Candidate> candidates;
    auto consider = [&](Vec3 spot, float bonus) {
        const float d = flatDistance(at, spot);
        if (d < 0.5f || d > kStepBackReach || !hidden(spot)) return;
        std::vector<Vec3> way = ground_(at, spot);
        if (way.size() >= 2) candidates.push_back({wayLength(way) - bonus, std::move(way)});
    };
    for (const Vec3 spot : spots) consider(spot, kGrassBonus);
    for (const Vec3 spot : ring(at, {1.5f, 3, 4.5f, 6})) consider(spot, 0);
    return firstPassing(candidates, clear_);
}
