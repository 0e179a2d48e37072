/*
 * Fills, empties and moves single lanes of a four-box block. Each operation writes every per-lane
 * field, so a reused lane keeps nothing of its former box.
 */
#include "engine/physics/BoxLanes.h"

namespace engine {

BoxLanes::BoxLanes() {
    cx = cy = cz = F4{};
    for (int i = 0; i < 3; ++i) ax[i] = ay[i] = az[i] = half[i] = F4{};
    layerBit = trigger = I4{};
    // Subtracting the scalar 1 from a zero vector puts -1, the id of an empty lane, in all four
    // lanes.
    id = I4{} - 1;
    order = U4{};
}

void BoxLanes::setLane(int l, int volumeId, const VolumeGeometry& g, uint32_t bit, bool trig,
                       uint32_t volumeOrder) {
    cx[l] = g.center.x;
    cy[l] = g.center.y;
    cz[l] = g.center.z;
    for (int i = 0; i < 3; ++i) {
        ax[i][l] = g.axes[i].x;
        ay[i][l] = g.axes[i].y;
        az[i][l] = g.axes[i].z;
        half[i][l] = g.halfExtents[i];
    }
    layerBit[l] = static_cast<int32_t>(bit);
    // A full-width mask rather than 1, because raycast ANDs it with `blockedTriggers`, which is
    // also -1 or 0 per lane.
    trigger[l] = trig ? -1 : 0;
    id[l] = volumeId;
    order[l] = volumeOrder;
}

void BoxLanes::clearLane(int l) {
    cx[l] = cy[l] = cz[l] = 0;
    for (int i = 0; i < 3; ++i) ax[i][l] = ay[i][l] = az[i][l] = half[i][l] = 0;
    // The zero `layerBit` keeps the lane out of raycast results, since zero ANDed with any mask is
    // zero.
    layerBit[l] = trigger[l] = 0;
    id[l] = -1;
    order[l] = 0;
}

// Only copies: the source lane stays filled until the caller clears or overwrites it.
void BoxLanes::moveLane(BoxLanes& to, int t, const BoxLanes& from, int f) {
    to.cx[t] = from.cx[f];
    to.cy[t] = from.cy[f];
    to.cz[t] = from.cz[f];
    for (int i = 0; i < 3; ++i) {
        to.ax[i][t] = from.ax[i][f];
        to.ay[i][t] = from.ay[i][f];
        to.az[i][t] = from.az[i][f];
        to.half[i][t] = from.half[i][f];
    }
    to.layerBit[t] = from.layerBit[f];
    to.trigger[t] = from.trigger[f];
    to.id[t] = from.id[f];
    to.order[t] = from.order[f];
}

}  // namespace engine
