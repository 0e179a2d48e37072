/*
 * Finds walking ways that keep exposure low, asking `rules_` about the ground and about how
 * exposed a place is at the time the walker gets there. `round` searches a grid, straightens the
 * result and accepts it only if it is short enough and clear. `stepBack` instead collects nearby
 * hidden spots and takes the cheapest whose way passes the caller's check. Both give an empty way
 * when nothing fits. Times are metres walked divided by the pace, so the pace must not be zero.
 */
#include "autoplay/WayRound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

#include "autoplay/ConeForecast.h"

using engine::Vec3;

namespace {

constexpr int kDirections = 24;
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

std::vector<Vec3> WayRound::round(Vec3 at, Vec3 goal, float direct) const {
    const std::vector<Vec3> found = search(at, goal);
    if (found.size() < 2) return {};
    std::vector<Vec3> way = cutCorners(found);
    // The length is judged after the corners are cut, as the raw grid way is longer; `clear` is
    // asked only about ways within the limit.
    if (wayLength(way) > direct * kLongerBy + kLongerPlus || !rules_.clear(way)) return {};
    return way;
}

// Least cost first over the squares of a box round both ends (A*, the straight
// distance to the goal as the estimate).
std::vector<Vec3> WayRound::search(Vec3 at, Vec3 goal) const {
    // The box is held in whole cell numbers. If kRoom were 2 and kCell 0.5, ends at x = 0 and x =
    // 4 would give i0 = -4 and w = 12 + 4 + 1 = 17.
    const int i0 = static_cast<int>(std::floor((std::min(at.x, goal.x) - kRoom) / kCell));
    const int j0 = static_cast<int>(std::floor((std::min(at.z, goal.z) - kRoom) / kCell));
    const int w = static_cast<int>(std::ceil((std::max(at.x, goal.x) + kRoom) / kCell)) - i0 + 1;
    const int d = static_cast<int>(std::ceil((std::max(at.z, goal.z) + kRoom) / kCell)) - j0 + 1;
    auto centre = [&](int c) {
        return Vec3{static_cast<float>(i0 + c % w) * kCell, at.y, static_cast<float>(j0 + c / w) * kCell};
    };
    // Squares are centred on multiples of kCell, so the nearest one is found by rounding, not by
    // flooring; the clamp keeps the index inside the arrays.
    auto cellOf = [&](Vec3 p) {
        const int i = std::clamp(static_cast<int>(std::lround(p.x / kCell)) - i0, 0, w - 1);
        const int j = std::clamp(static_cast<int>(std::lround(p.z / kCell)) - j0, 0, d - 1);
        return j * w + i;
    };
    const int n = w * d;
    // -1 means not asked yet, so the ground rule is asked at most once for a square.
    std::vector<signed char> ground(n, -1);
    auto onGround = [&](int c) {
        if (ground[c] < 0) ground[c] = rules_.onGround(centre(c)) ? 1 : 0;
        return ground[c] == 1;
    };
    constexpr float kNone = std::numeric_limits<float>::infinity();
    // `cost` is weighted by exposure and steers the search; `walked` is plain metres and gives the
    // arrival time.
    std::vector<float> cost(n, kNone), walked(n, 0);
    std::vector<int> previous(n, -1);
    std::vector<bool> done(n, false);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int first = cellOf(at), last = cellOf(goal);
    if (!onGround(first) || !onGround(last)) return {};
    walked[first] = flatDistance(at, centre(first));
    cost[first] = walked[first];
    open.push({cost[first] + flatDistance(centre(first), goal), first});
    while (!open.empty()) {
        const int c = open.top().second;
        open.pop();
        // A square that gets cheaper is pushed again rather than updated, so its older entries
        // turn up here and are dropped.
        if (done[c]) continue;
        done[c] = true;
        if (c == last) break;
        const int ci = c % w, cj = c / w;
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj) {
                const int ni = ci + di, nj = cj + dj;
                if ((di == 0 && dj == 0) || ni < 0 || nj < 0 || ni >= w || nj >= d) continue;
                const int next = nj * w + ni;
                if (done[next] || !onGround(next)) continue;
                const float length = kCell * ((di != 0 && dj != 0) ? 1.41421356f : 1.0f);
                const float along = walked[c] + length;
                const float extra = rules_.exposure(centre(next), along / rules_.pace);
                // Exposure 2 makes a step cost three times its length. It must not be negative, or
                // the straight-line estimate could exceed the real cost. Infinite exposure closes
                // a square, since an infinite total never beats kNone.
                const float total = cost[c] + length * (1 + extra);
                if (total < cost[next]) {
                    cost[next] = total;
                    walked[next] = along;
                    previous[next] = c;
                    open.push({total + flatDistance(centre(next), goal), next});
                }
            }
    }
    if (!done[last]) return {};
    std::vector<Vec3> way = {goal};
    // Follows the links back from the goal; the first square has previous -1, which ends the loop.
    for (int c = last; c >= 0; c = previous[c]) way.push_back(centre(c));
    way.push_back(at);
    std::reverse(way.begin(), way.end());
    // The first and last squares' middles lie beside the ends: the way starts
    // and ends straight.
    if (way.size() > 2 && flatDistance(way[0], way[1]) < kCell) way.erase(way.begin() + 1);
    if (way.size() > 2 && flatDistance(way[way.size() - 2], way.back()) < kCell)
        way.erase(way.end() - 2);
    return way;
}

// The most a straight stretch is exposed (infinite where it leaves the ground),
// `walked` metres into the way.
float WayRound::exposureAlong(Vec3 a, Vec3 b, float walked) const {
    const float length = flatDistance(a, b);
    float most = 0;
    // Samples every half cell, each at its own arrival time; a stretch of no length is still
    // checked once, at `a`.
    for (float s = 0; s <= length; s += kCell / 2) {
        const Vec3 p = a + (b - a) * (length > 1e-4f ? s / length : 0);
        if (!rules_.onGround(p)) return std::numeric_limits<float>::infinity();
        most = std::max(most, rules_.exposure(p, (walked + s) / rules_.pace));
    }
    return most;
}

// Straight on past squares wherever the straight line stays on the ground and
// is no more exposed than the squares it skips.
std::vector<Vec3> WayRound::cutCorners(const std::vector<Vec3>& way) const {
    std::vector<float> along(way.size(), 0);
    for (size_t i = 1; i < way.size(); ++i) along[i] = along[i - 1] + flatDistance(way[i - 1], way[i]);
    std::vector<Vec3> out = {way.front()};
    float walked = 0;  // along the cut way, which comes to each place sooner
    size_t i = 0;
    while (i + 1 < way.size()) {
        size_t best = i + 1;
        float skipped = 0;
        for (size_t k = i + 1; k < way.size(); ++k) {
            // `skipped` grows with k and includes way[k] itself. The next point is accepted
            // unchecked, so the outer loop always advances. If the lines to points 2 and 3 pass
            // and the one to 4 fails, the way jumps to 3 and goes on from there.
            skipped = std::max(skipped, rules_.exposure(way[k], along[k] / rules_.pace));
            if (k == i + 1) continue;
            if (exposureAlong(way[i], way[k], walked) > skipped) break;
            best = k;
        }
        walked += flatDistance(way[i], way[best]);
        out.push_back(way[best]);
        i = best;
    }
    return out;
}

std::vector<Vec3> WayRound::stepBack(Vec3 at, const std::vector<Vec3>& spots,
                                     const OutOfReach& hidden, const ClearWay& clear) const {
    std::vector<Candidate> candidates;
    auto consider = [&](Vec3 spot, float bonus) {
        const float d = flatDistance(at, spot);
        if (d < 0.5f || d > kStepBackReach || !rules_.onGround(spot) || !hidden(spot)) return;
        std::vector<Vec3> way = rules_.ground(at, spot);
        // The length is read before the way is moved, because braced values are evaluated left to
        // right. The bonus lets a listed spot win over an open one that is up to that much nearer
        // on foot.
        if (way.size() >= 2) candidates.push_back({wayLength(way) - bonus, std::move(way)});
    };
    for (const Vec3 spot : spots) consider(spot, kGrassBonus);
    for (float r : {1.5f, 3.0f, 4.5f, 6.0f, 7.5f})
        for (int i = 0; i < kDirections; ++i) {
            // The 24 directions are 15 degrees apart: i = 0 points along +z and i = 6 along +x.
            const float a = 6.2831853f * static_cast<float>(i) / kDirections;
            consider({at.x + r * std::sin(a), at.y, at.z + r * std::cos(a)}, 0);
        }
    return firstPassing(candidates, clear);
}
