#pragma once
// Guards as the autoplay's lookout has come to know them, for the tests of what
// it foresees and of the ways it takes.
#include "autoplay/ConeForecast.h"

// A guard standing at (0.35, 0, 0) facing `heading` (degrees, 0 along +z) with its
// rhythm known: it walked along +x, picked 0.55 s in and turned; last looked at
// 1.1 s, so its next pick is about 1.45 s ahead.
inline WatchedGuard standingGuard(float heading = 0, float radius = 4.5f) {
    GuardTrack track(2, 200, 0.7f);
    for (int i = 0; i <= 30; ++i) track.observe(i / 60.0, {i * 0.7f / 60, 0, 0}, 90);  // walking +x
    track.observe(0.55, {0.35f, 0, 0}, (90 + heading) / 2);  // turning: the pick
    for (double t : {0.9, 1.0, 1.1}) track.observe(t, {0.35f, 0, 0}, heading);
    return WatchedGuard{track, {radius, 90}, true};
}
