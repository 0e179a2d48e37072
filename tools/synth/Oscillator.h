#pragma once

namespace synth {

enum class Waveform { Sine, Triangle, Square, Saw };

// Phase-accumulating oscillator; square and saw are band-limited (PolyBLEP) so
// they stay soft instead of buzzing with aliases.
class Oscillator {
  public:
    explicit Oscillator(Waveform wave, double phase = 0.0);

    // Advances one sample at the given frequency and returns a value in [-1, 1].
    double next(double frequencyHz);

  private:
    Waveform wave_;
    double phase_;  // in cycles, [0, 1)
};

}  // namespace synth
