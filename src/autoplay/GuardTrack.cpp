#include "autoplay/GuardTrack.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTurnSeen = 25;        // degrees per second that count as turning
constexpr float kSteadyBeforePick = 0.3f;  // straight this long before a turn counts as a pick
constexpr double kTurnShows = 0.3;         // a pick's turn shows within this long
constexpr double kTurnHold = 0.2;          // a heading held this long ends a turn
constexpr int kSettledPicks = 5;           // picks let pass standing: settled
constexpr float kStanding = 0.15f;         // metres per second that count as standing

float headingChange(float from, float to) {
    return std::remainder(to - from, 360.0f);
}

}  // namespace

void GuardTrack::observe(double time, engine::Vec3 at, float heading) {
    if (!seen_) {
        seen_ = true;
        lastTime_ = time;
        steadySince_ = time;
        at_ = at;
        heading_ = heading;
        return;
    }
    const float dt = static_cast<float>(time - lastTime_);
    if (dt <= 1e-4f) return;
    const float rate = std::fabs(headingChange(heading_, heading)) / dt;
    const engine::Vec3 moved = at - at_;
    const engine::Vec3 velocity{moved.x / dt, 0, moved.z / dt};
    const bool started = velocity_.magnitude() < 0.05f && velocity.magnitude() > 0.2f;
    const bool turningNow = rate > kTurnSeen;
    // A turn (or a start from standing) after walking straight is a new pick.
    if ((turningNow || started) && time - steadySince_ >= kSteadyBeforePick) vote(lastTime_);
    if (turningNow || started) steadySince_ = time;
    // A turn goes on until the heading has held a while (it may pause a frame).
    turning_ = time - steadySince_ < kTurnHold;
    if (turningNow || started || velocity.magnitude() > kStanding) lastStir_ = time;
    judgePick(time);
    velocity_ = velocity;
    lastTime_ = time;
    at_ = at;
    heading_ = heading;
}

void GuardTrack::vote(double time) {
    const double within = std::fmod(time, static_cast<double>(period_));
    const int slot = static_cast<int>(within / period_ * kSlots) % kSlots;
    ++votes_[slot];
    ++voted_;
}

// The slot with the most votes, its neighbours counting too; its middle.
std::optional<double> GuardTrack::phase() const {
    if (voted_ == 0) return std::nullopt;
    int best = 0, bestScore = -1;
    for (int i = 0; i < kSlots; ++i) {
        const int score = 2 * votes_[i] + votes_[(i + 1) % kSlots] + votes_[(i + kSlots - 1) % kSlots];
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return (best + 0.5) * period_ / kSlots;
}

// Once a pick's turn would have shown: did the guard stir at it (turn, set off or
// walk)? A guard that lets pick after pick pass standing is settled.
void GuardTrack::judgePick(double time) {
    const std::optional<double> at = phase();
    if (!at) return;
    const double last = *at + std::floor((time - kTurnShows - *at) / period_) * period_;
    if (last <= judged_) return;
    judged_ = last;
    idlePicks_ = lastStir_ >= last - kTurnShows ? 0 : idlePicks_ + 1;
}

bool GuardTrack::settled() const {
    return idlePicks_ >= kSettledPicks && velocity_.magnitude() <= kStanding && !turning_;
}

// A settled guard is expected to let the next pick pass too: the one after is the
// first that may move it (if it stirs at the next, it is no longer settled).
std::optional<double> GuardTrack::nextPick() const {
    const std::optional<double> at = phase();
    if (!at) return std::nullopt;
    const double picks = std::floor((lastTime_ - *at) / period_) + 1 + (settled() ? 1 : 0);
    return *at + picks * period_;
}

GuardForecast GuardTrack::foresee(float ahead) const {
    GuardForecast f;
    f.heading = heading_;
    f.standing = at_;
    // Until the next pick it goes on as it goes; a turn under way may go on too.
    const std::optional<double> pick = nextPick();
    const float longest = settled() ? 2 * period_ : period_;  // a settled guard's skips one
    const float known =
        pick ? std::clamp(static_cast<float>(*pick - lastTime_) - 0.1f, 0.0f, longest) : 0.0f;
    const float straight = std::min(ahead, known);
    f.at = at_ + velocity_ * straight;
    // A turn under way, or one about to show just after a pick, ends anywhere.
    const bool justPicked = pick && !settled() && lastTime_ - (*pick - period_) < kTurnShows;
    if (turning_ || justPicked) f.turnSpread = turnRate_ * straight;
    const float beyond = ahead - straight;
    if (beyond > 0) {
        f.turnSpread += turnRate_ * beyond;
        f.drift = pace_ * beyond;
    }
    f.turnSpread = std::min(f.turnSpread, 180.0f);
    return f;
}
