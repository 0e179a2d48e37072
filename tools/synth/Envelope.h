#pragma once

namespace synth {

// Attack / decay / sustain / release amplitude curve, evaluated at a time since
// the note started. The note is held for `gate` seconds, then released.
class Envelope {
  public:
    Envelope(double attack, double decay, double sustain, double release);

    // Amplitude in [0, 1]; zero before the start and after the release ends.
    double at(double t, double gate) const;

    // Time from the start until the release has faded out completely.
    double length(double gate) const { return gate + release_; }

  private:
    double attack_;
    double decay_;
    double sustain_;
    double release_;

    double held(double t) const;
};

}  // namespace synth
