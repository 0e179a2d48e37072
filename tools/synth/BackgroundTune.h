#pragma once

#include "Track.h"

namespace synth {

// The level music: a bouncy 12-bar tune in C major at 120 beats per minute,
// rendered as a loop so its end runs straight into its start.
class BackgroundTune {
  public:
    static constexpr double kBeat = 0.5;  // seconds
    static constexpr int kBars = 12;
    static constexpr double kLength = kBars * 4 * kBeat;

    static Track make();

  private:
    static void melody(Track& track);
    static void chords(Track& track);
    static void bass(Track& track);
    static void drums(Track& track);
};

}  // namespace synth
