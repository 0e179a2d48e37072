#pragma once

#include "Track.h"

namespace synth {

// The one-shot effects; each is short, soft and normalised.
class Recipes {
  public:
    static Track alarm();
    static Track collect();
    static Track dead();
    static Track door2();
    static Track findPlayer();
    static Track hit();
    static Track lose3();
    static Track openDoor();
    static Track stoneDrop();
    static Track win();
    static Track slotClick();

    // Peak level every clip is normalised to.
    static constexpr double kPeakDb = -3.0;
};

}  // namespace synth
