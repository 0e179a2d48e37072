#pragma once

#include <filesystem>
#include <ostream>

namespace synth {

// Verifies generated clips: present, valid 16-bit mono 44.1 kHz PCM, plausible
// length, levelled peak without clipping, clean ends, and a click-free loop.
class SoundCheck {
  public:
    // Prints one line per clip to `report`; true when every clip passes.
    static bool run(const std::filesystem::path& out, std::ostream& report);
};

}  // namespace synth
