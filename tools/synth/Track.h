#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace synth {

// A mono sample buffer that voices are mixed into. A looping track wraps
// whatever runs past its end back onto its start, so the loop joins seamlessly.
class Track {
  public:
    static constexpr int kSampleRate = 44100;

    // A signal is called once per sample, in order, with the time since its start.
    using Signal = std::function<double(double t)>;

    explicit Track(double seconds, bool loops = false);

    bool loops() const { return loops_; }
    std::size_t size() const { return samples_.size(); }
    double seconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }
    const std::vector<float>& samples() const { return samples_; }

    // Mixes `signal` in from `start` for `duration` seconds.
    void add(double start, double duration, const Signal& signal);

    // Mixes another track in from the start, scaled by `gain` (wrapping if this one loops).
    void mix(const Track& other, double gain);

    // Adds decaying copies of the whole track `delay` seconds apart (a light echo).
    void echo(double delay, double gain, int repeats);

    // Short fades at both ends (for one-shot effects).
    void fade(double in, double out);

    double peak() const;

    // Scales so that the loudest sample sits at `peakDb` dB below full scale.
    void normalise(double peakDb);

  private:
    std::vector<float> samples_;
    bool loops_;
};

}  // namespace synth
