/*
 * Turns each step's list of overlaps into reports by comparing it with the pairs already known.
 * Live pairs are found through an index from serials to positions in the pair list, whose order
 * fixes the report order. Ended pairs are only flagged, and removed later in bulk.
 */
#include "engine/physics/TriggerPairTable.h"

#include <algorithm>

namespace engine {

void TriggerPairTable::update(std::vector<std::pair<Volume, Volume>>& overlapping,
                              std::vector<Report>& out) {
    ++step_;
    // Known pairs are marked seen; new ones are gathered, then created in serial order.
    fresh_.clear();
    for (auto& p : overlapping) {
        // Lower serial first, so (7, 3) and (3, 7) share one key. This reorders the caller's pairs
        // too.
        if (p.first.serial > p.second.serial) std::swap(p.first, p.second);
        const auto& [a, b] = p;
        if (a.serial == b.serial) continue;
        auto it = index_.find(key(a.serial, b.serial));
        if (it != index_.end() && !pairs_[it->second].dead) {
            Pair& known = pairs_[it->second];
            // The slot is refreshed with the mark, so reports carry the caller's current index.
            known.seen = step_;
            known.a.slot = a.slot;
            known.b.slot = b.slot;
            continue;
        }
        fresh_.push_back(p);
    }
    std::sort(fresh_.begin(), fresh_.end(), [](const auto& x, const auto& y) {
        return key(x.first.serial, x.second.serial) < key(y.first.serial, y.second.serial);
    });
    for (const auto& [a, b] : fresh_) {
        uint64_t k = key(a.serial, b.serial);
        auto it = index_.find(k);
        if (it != index_.end() && !pairs_[it->second].dead) continue;  // a duplicate
        index_[k] = pairs_.size();
        pairs_.push_back({a, b, step_, step_, false});
    }
    for (Pair& p : pairs_) {
        if (p.dead) continue;
        // Not marked in this step, so the overlap ended.
        if (p.seen != step_) {
            out.push_back({Event::Exit, p.a, p.b});
            kill(p);
            continue;
        }
        if (p.createdIn == step_) out.push_back({Event::Enter, p.a, p.b});
        out.push_back({Event::Stay, p.a, p.b});
    }
    // Compacts only when more than half the list is dead: 40 dead of 70 qualifies, 40 of 100 does
    // not.
    if (deadCount_ > 32 && deadCount_ * 2 > pairs_.size()) compact();
}

void TriggerPairTable::forget(uint32_t serial) {
    for (Pair& p : pairs_)
        if (!p.dead && (p.a.serial == serial || p.b.serial == serial)) kill(p);
}

// Leaves the element in place, so callers can go on looping over pairs_ and the stored positions
// stay right.
void TriggerPairTable::kill(Pair& p) {
    p.dead = true;
    ++deadCount_;
    index_.erase(key(p.a.serial, p.b.serial));
}

void TriggerPairTable::compact() {
    std::erase_if(pairs_, [](const Pair& p) { return p.dead; });
    deadCount_ = 0;
    // Removal keeps creation order but shifts positions, so the whole index is rebuilt.
    index_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i)
        index_[key(pairs_[i].a.serial, pairs_[i].b.serial)] = i;
}

}  // namespace engine
