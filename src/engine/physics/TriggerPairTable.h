#pragma once
// Which trigger pairs overlap from one physics step to the next, turned into enter / stay
// / exit reports. Volumes are named by their registration serial (never reused), so a
// volume that leaves and comes back is a new volume and its pairs start with a fresh
// enter. Reports come in pair creation order; pairs that begin in the same step are
// created in order of their serials.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class TriggerPairTable {
  public:
    enum class Event : uint8_t { Enter, Stay, Exit };
    struct Volume {
        uint32_t serial = 0;
        int slot = -1;  // the caller's index for the volume, handed back in reports
    };
    struct Report {
        Event event;
        Volume a, b;  // a.serial < b.serial
    };

    // `overlapping`: this step's overlapping pairs (any order; duplicates allowed). Appends
    // the step's reports to `out`: a pair that began gives Enter then Stay, one that goes on
    // gives Stay, one that ended gives Exit and is dropped.
    void update(std::vector<std::pair<Volume, Volume>>& overlapping, std::vector<Report>& out);
    // Drops the pairs of a volume that left, with no report.
    void forget(uint32_t serial);
    size_t size() const { return pairs_.size() - deadCount_; }

  private:
    struct Pair {
        Volume a, b;
        uint32_t seen = 0;       // step in which it was last found overlapping
        uint32_t createdIn = 0;  // step in which it began
        bool dead = false;       // ended or forgotten; dropped at the next compaction
    };
    static uint64_t key(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }
    void kill(Pair& p);
    void compact();

    std::vector<Pair> pairs_;                     // creation order
    std::unordered_map<uint64_t, size_t> index_;  // live pairs only
    std::vector<std::pair<Volume, Volume>> fresh_;
    size_t deadCount_ = 0;
    uint32_t step_ = 0;
};

}  // namespace engine
