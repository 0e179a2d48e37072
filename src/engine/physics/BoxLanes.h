#pragma once
// Four boxes side by side, one per SIMD lane, and the ray-box test run on all four at
// once. The query grid files a cell's boxes in these so that a short ray tests them
// without a branch per box and without reading each volume's full record. The lane
// arithmetic is VolumeGeometry::rayBox step for step (same operations in the same
// order), so both give the same distances to the bit.
//
// Written with the compiler's generic vector types: SSE on x86, NEON on ARM.
#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/physics/VolumeGeometry.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine {

// Blocks start on a cache line: five lines per block rather than six for most.
struct alignas(64) BoxLanes {
    using F4 = float __attribute__((vector_size(16)));
    using I4 = int32_t __attribute__((vector_size(16)));
    using U4 = uint32_t __attribute__((vector_size(16)));
    static constexpr int kLanes = 4;

    // A ray (unit direction) and its filters, copied into every lane.
    struct Ray {
        F4 ox, oy, oz, dx, dy, dz;
        I4 layerMask;
        I4 blockedTriggers;  // all bits set when triggers are left out
    };
    static Ray makeRay(Vec3 origin, Vec3 dir, uint32_t layerMask, bool triggers);

    // Starts with every lane empty (no layer mask selects an empty lane).
    BoxLanes();
    void setLane(int lane, int volumeId, const VolumeGeometry& box, uint32_t layerBit, bool trigger,
                 uint32_t volumeOrder);
    void clearLane(int lane);
    static void moveLane(BoxLanes& to, int toLane, const BoxLanes& from, int fromLane);

    // Bit i is set when lane i passes the ray's filters and the ray enters its box within
    // [0, limit]; `entry`, `axis` and `sign` then give the distance and the face entered
    // (the normal is the box's axis `axis` times `sign`).
    int raycast(const Ray& r, float limit, F4& entry, I4& axis, F4& sign) const;

    F4 cx, cy, cz;           // centres
    F4 ax[3], ay[3], az[3];  // world x, y, z components of each box's local axes
    F4 half[3];              // half sizes along those axes
    I4 layerBit;             // 0 in an empty lane
    I4 trigger;              // all bits set for a trigger
    I4 id;
    U4 order;

  private:
    static int laneBits(I4 m) {
#if defined(__SSE__)
        return _mm_movemask_ps(reinterpret_cast<__m128>(m));
#else
        return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
    }
};

inline BoxLanes::Ray BoxLanes::makeRay(Vec3 o, Vec3 d, uint32_t layerMask, bool triggers) {
    Ray r;
    r.ox = F4{} + o.x;
    r.oy = F4{} + o.y;
    r.oz = F4{} + o.z;
    r.dx = F4{} + d.x;
    r.dy = F4{} + d.y;
    r.dz = F4{} + d.z;
    r.layerMask = I4{} + static_cast<int32_t>(layerMask);
    r.blockedTriggers = I4{} + (triggers ? 0 : -1);
    return r;
}

inline int BoxLanes::raycast(const Ray& r, float limit, F4& entry, I4& axisOut, F4& signOut) const {
    const F4 relx = r.ox - cx, rely = r.oy - cy, relz = r.oz - cz;
    F4 tEnter = F4{} - INFINITY, tExit = F4{} + INFINITY, sign = F4{};
    I4 axis = I4{};
    for (int i = 0; i < 3; ++i) {
        const F4 o = relx * ax[i] + rely * ay[i] + relz * az[i];
        F4 d = r.dx * ax[i] + r.dy * ay[i] + r.dz * az[i];
        d = d == F4{} ? F4{} + 1e-30f : d;  // parallel: the slab is all or nothing, no NaN
        const F4 inv = 1.0f / d;
        const F4 a = (-half[i] - o) * inv, b = (half[i] - o) * inv;
        const F4 tNear = b < a ? b : a, tFar = a < b ? b : a;
        const I4 later = tNear > tEnter;
        tEnter = later ? tNear : tEnter;
        axis = later ? I4{} + i : axis;
        sign = later ? (d > F4{} ? F4{} - 1.0f : F4{} + 1.0f) : sign;
        tExit = tFar < tExit ? tFar : tExit;
    }
    const I4 pass = ((layerBit & r.layerMask) != I4{}) & ((trigger & r.blockedTriggers) == I4{});
    const I4 hit = pass & (tEnter <= tExit) & (tEnter >= F4{}) & (tEnter <= F4{} + limit);
    entry = tEnter;
    axisOut = axis;
    signOut = sign;
    return laneBits(hit);
}

}  // namespace engine
