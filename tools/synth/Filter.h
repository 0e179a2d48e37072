#pragma once

namespace synth {

// State-variable filter (topology-preserving form): stable while the cutoff is
// swept every sample, with low-, band- and high-pass outputs at once.
class Filter {
  public:
    struct Output {
        double low;
        double band;
        double high;
    };

    // Filters one sample; q of about 0.7 is flat, higher values ring.
    Output process(double input, double cutoffHz, double q = 0.707);

    double lowPass(double input, double cutoffHz) { return process(input, cutoffHz).low; }
    double highPass(double input, double cutoffHz) { return process(input, cutoffHz).high; }

  private:
    double s1_ = 0.0;
    double s2_ = 0.0;
};

}  // namespace synth
