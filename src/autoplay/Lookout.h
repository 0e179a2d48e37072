#pragma once
// Watches the guards of a level every frame, as a player keeps an eye on them:
// feeds each one's GuardTrack with where it stands and faces, notes whether it is
// calm (its cone pale, no "!" over its head), and counts the times a guard's cone
// registered the player (the "!" coming up over it).
#include <map>
#include <vector>

#include "autoplay/ConeForecast.h"
#include "autoplay/LevelView.h"

class Lookout {
  public:
    explicit Lookout(const LevelView& view) : view_(view) {}

    void look(double time);
    const std::vector<WatchedGuard>& guards() const { return watched_; }
    int registrations() const { return registrations_; }

  private:
    static bool redCone(const GuardSight& g);
    struct Seen {
        WatchedGuard guard;
        bool playerSeen = false;
    };
    const LevelView& view_;
    std::map<int, Seen> byId_;
    std::vector<WatchedGuard> watched_;
    int registrations_ = 0;
};
