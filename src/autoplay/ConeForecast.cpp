#include "autoplay/ConeForecast.h"

#include <algorithm>
#include <cmath>

namespace {
using engine::Vec3;
constexpr float kDeg = 57.29578f;
constexpr float kTimeStep = 0.05f;
constexpr float kPastPick = 0.35f;
constexpr float kCloseQuarters = 1.5f;
constexpr float kKeepClear = 3;  // metres round a guard a way round keeps out of
constexpr float kBendAhead = 1.0f;  // metres beyond its walk a wall makes it turn
}  // namespace

float flatDistance(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

std::vector<std::pair<float, engine::Vec3>> sampleWay(const std::vector<engine::Vec3>& way,
                                                      float spacing) {
    std::vector<std::pair<float, engine::Vec3>> out;
    if (way.empty()) return out;
    float along = 0;
    out.push_back({0, way.front()});
    for (size_t i = 1; i < way.size(); ++i) {
        const engine::Vec3 a = way[i - 1], b = way[i];
        const float len = flatDistance(a, b);
        for (float s = spacing; s < len; s += spacing)
            out.push_back({along + s, a + (b - a) * (s / len)});
        along += len;
        out.push_back({along, b});
    }
    return out;
}

bool ConeForecast::seesFrom(engine::Vec3 from, float heading, const ConeShape& cone,
                            engine::Vec3 p, float rangeMargin, float angleMargin,
                            float beside) const {
    const float dx = p.x - from.x, dz = p.z - from.z;
    const float d = std::hypot(dx, dz);
    if (d > cone.radius + rangeMargin) return false;
    // Right beside a guard the angle does not save anyone.
    if (d > beside && angleMargin < 180) {
        const float off = std::fabs(std::remainder(std::atan2(dx, dz) * kDeg - heading, 360.0f));
        if (off >= cone.angle / 2 + angleMargin) return false;
    }
    return !(blocked_ && blocked_(from, p));
}

bool ConeForecast::mayReach(const WatchedGuard& g, float ahead, engine::Vec3 p,
                            float rangeMargin, float angleMargin) const {
    const GuardForecast f = g.track.foresee(ahead);
    float spread = angleMargin + f.turnSpread;
    // A wall ahead of its walk turns its way (the path bends round it) before it.
    const Vec3 walked = f.at - f.standing;
    if (walked.magnitude() > 0.05f && blocked_ &&
        blocked_(f.standing, f.at + walked.normalized() * kBendAhead))
        spread = std::max(spread, angleMargin + g.track.turnRate() * ahead);
    const float range = rangeMargin + f.drift;
    // A settled guard that stays as it stands is judged by its opening right
    // beside it too (its cone does not turn).
    const bool still = g.track.settled() && f.turnSpread <= 0 && f.drift <= 0;
    const float beside = still ? 0.0f : beside_;
    // Anywhere between stopping here and walking on.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        const engine::Vec3 from = f.standing + (f.at - f.standing) * t;
        if (seesFrom(from, f.heading, g.cone, p, range, spread, beside)) return true;
    }
    return false;
}

bool ConeForecast::waySafe(const std::vector<WatchedGuard>& guards,
                           const std::vector<engine::Vec3>& way, const WayTiming& timing,
                           bool whole) const {
    if (way.empty()) return true;
    const auto points = sampleWay(way, 0.2f);
    const float length = points.back().first;
    const float total = length / timing.pace + timing.settle + timing.paceSlack + timing.extra;
    for (const WatchedGuard& g : guards) {
        if (!g.calm) return false;
        const std::optional<double> pick = g.track.nextPick();
        const float known = pick ? static_cast<float>(*pick - g.track.lastLook()) - 0.1f : 0.0f;
        const bool nearEnd = flatDistance(g.track.position(), way.back()) <
                             g.cone.radius + timing.rangeMargin + 0.7f * total + 1.0f;
        for (float tau = 0; tau <= total; tau += kTimeStep) {
            // Close by, a little past the next pick too: a turn there shows too
            // late for the watch on the way to lift the thumb in time.
            const bool followed = whole && nearEnd;
            const bool pastPick = tau > known && !followed;
            if (tau > known + kPastPick && !followed) break;
            const float lo = timing.pace * (tau - timing.paceSlack);
            const float hi = timing.pace * (tau + timing.paceSlack);
            for (const auto& [s, p] : points) {
                const bool standing = s == length && tau * timing.pace > length;
                if ((s < lo || s > hi) && !standing) continue;
                if (pastPick && flatDistance(p, g.track.position()) > kCloseQuarters) continue;
                if (mayReach(g, tau, p, timing.rangeMargin, timing.angleMargin)) return false;
            }
        }
    }
    return true;
}

bool ConeForecast::threatened(const std::vector<WatchedGuard>& guards, engine::Vec3 at,
                              engine::Vec3 direction, float pace, float react) const {
    for (const WatchedGuard& g : guards) {
        if (!g.calm && flatDistance(g.track.position(), at) < g.cone.radius + 3) return true;
        // Walking on, or stopped here: a thumb lifted in a moment leaves the
        // walker about where it stands, nearer a guard than walking on would.
        for (float tau = 0; tau <= react; tau += kTimeStep) {
            const engine::Vec3 walkedOn = at + direction * (pace * tau);
            if (mayReach(g, tau, walkedOn, 0.6f, 10) || mayReach(g, tau, at, 0.6f, 10))
                return true;
        }
    }
    return false;
}

float ConeForecast::exposure(const std::vector<WatchedGuard>& guards, engine::Vec3 p, float ahead,
                             float slack) const {
    float extra = 0;
    for (const WatchedGuard& g : guards) {
        const std::optional<double> pick = g.track.nextPick();
        const float known = pick ? static_cast<float>(*pick - g.track.lastLook()) : 0.0f;
        // As a way is judged: up to the pick, and close by a little past it.
        const float early = std::max(0.0f, ahead - slack), late = ahead + slack;
        const float d = flatDistance(p, g.track.position());
        // A turn of a guard this near shows too late to crouch: kept clear of always.
        if (d < kKeepClear) {
            extra += kInCone;
            continue;
        }
        const bool close = d <= kCloseQuarters;
        const float until = close ? known + kPastPick : known;
        if (early <= until && (mayReach(g, early, p, 0.9f, 15) ||
                               mayReach(g, std::min(late, until), p, 0.9f, 15)))
            extra += kInCone;
        else if (mayReach(g, ahead, p, 0.9f, 15))
            // The nearer the guard, the sooner a turn of its takes the place in.
            extra += kInReach * std::min(4.0f, (g.cone.radius + 0.9f) / d);
    }
    return extra;
}

bool outrunsEveryGuard(const std::vector<WatchedGuard>& guards,
                       const std::vector<engine::Vec3>& way, const DashTiming& timing) {
    const auto points = sampleWay(way, 0.2f);
    if (points.empty()) return true;
    const float seconds = points.back().first / timing.pace + timing.slack;
    const float safe = timing.strikeReach + timing.chasePace * seconds;
    for (const WatchedGuard& g : guards)
        for (const auto& [s, p] : points)
            if (flatDistance(g.track.position(), p) < safe) return false;
    return true;
}
