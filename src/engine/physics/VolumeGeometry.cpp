/*
 * Places collider shapes in the world and answers ray and overlap questions about them. A volume
 * is built once from its description and pose, which fixes its axes, scaled sizes and bounds; the
 * tests then read only those. Capsules are treated as a segment with a radius, so their overlap
 * tests reduce to squared distances to a segment, compared with a squared reach.
 */
#include "engine/physics/VolumeGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Entry distance of a ray into a sphere, or false (also when the ray starts inside).
bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
    Vec3 oc = o - c;
    // With unit d the hit solves t*t + 2*b*t + cc = 0. From 5 away, aimed at the centre of a
    // sphere of radius 1: b = -5, cc = 24, disc = 1, so t = 4.
    float b = Vec3::dot(oc, d);
    float cc = Vec3::dot(oc, oc) - r * r;
    if (cc < 0) return false;  // starts inside
    if (b > 0) return false;   // moving away
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t < 0) t = 0;
    return true;
}

float sqrDistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // The nearest point is clamped to the ends; a segment of no length counts as the point a,
    // which avoids dividing by zero.
    float s = len2 > 0 ? std::clamp(Vec3::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * s)).sqrMagnitude();
}

// Squared distance between segments p0-p1 and q0-q1: minimise over both parameters,
// clamping one, solving for the other, then clamping that one and solving back.
float sqrDistanceBetweenSegments(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1) {
    const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = Vec3::dot(d1, d1), e = Vec3::dot(d2, d2), f = Vec3::dot(d2, r);
    float s = 0, t = 0;
    // Lengths are compared squared. Segments too short to divide by are treated as points, here
    // both of them.
    if (a <= 1e-12f && e <= 1e-12f) return r.sqrMagnitude();
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Vec3::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Vec3::dot(d1, d2), denom = a * e - b * b;
            // For parallel segments denom is near zero and no single s is best, so s starts at 0
            // and the steps below settle t, and s again if t had to be clamped.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                // With t held at an end of the second segment, the s found before is no longer the
                // best, so it is solved again for that end point.
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).sqrMagnitude();
}

}  // namespace

// The return value says whether a test exists for the pair; the answer itself goes into
// `overlapping`. Spheres are taken first because every shape can be tested against one.
bool VolumeGeometry::overlapTest(const VolumeGeometry& a, const VolumeGeometry& b, float tolerance,
                                 bool& overlapping) {
    if (a.shape == ColliderShape::Sphere) {
        overlapping = b.overlapsSphere(a.center, a.radius, tolerance);
        return true;
    }
    if (b.shape == ColliderShape::Sphere) {
        overlapping = a.overlapsSphere(b.center, b.radius, tolerance);
        return true;
    }
    if (a.shape == ColliderShape::Capsule && b.shape == ColliderShape::Capsule) {
        const float reach = a.radius + b.radius + tolerance;
        overlapping = sqrDistanceBetweenSegments(a.segmentStart(), a.segmentEnd(), b.segmentStart(),
                                                 b.segmentEnd()) <= reach * reach;
        return true;
    }
    return false;
}

VolumeGeometry VolumeGeometry::make(const ColliderShapeDesc& desc, Vec3 position, Quat rotation,
                                    Vec3 scale) {
    VolumeGeometry g;
    g.shape = desc.shape;
    Quat q = rotation.normalized();
    g.axes[0] = q * Vec3{1, 0, 0};
    g.axes[1] = q * Vec3{0, 1, 0};
    g.axes[2] = q * Vec3{0, 0, 1};
    // The signed scale is used here, so a mirrored entity moves an off-centre volume to the other
    // side, while sizes below use magnitudes.
    g.center = position + q * Vec3::scale(scale, desc.center);
    Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    Vec3 ext{};  // half extent of the bounds along each world axis
    switch (desc.shape) {
        case ColliderShape::Box: {
            Vec3 size{std::fabs(desc.size.x), std::fabs(desc.size.y), std::fabs(desc.size.z)};
            g.halfExtents = Vec3::scale(size, s) * 0.5f;
            // Sums how far each box axis reaches along the world axis. A cube of half size 1
            // turned 45 degrees about Y reaches 0.707 + 0.707 = 1.414 along X and Z, and 1 along
            // Y.
            for (int w = 0; w < 3; ++w)
                ext[w] = std::fabs(g.axes[0][w]) * g.halfExtents.x +
                         std::fabs(g.axes[1][w]) * g.halfExtents.y +
                         std::fabs(g.axes[2][w]) * g.halfExtents.z;
            break;
        }
        case ColliderShape::Sphere: {
            g.radius = std::max(0.0f, desc.radius) * std::max({s.x, s.y, s.z});
            ext = {g.radius, g.radius, g.radius};
            break;
        }
        case ColliderShape::Capsule: {
            // A direction outside 0 to 2 falls back to the Y axis.
            int a = desc.direction >= 0 && desc.direction <= 2 ? desc.direction : 1;
            g.axis = a;
            float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            g.radius = std::max(0.0f, desc.radius) * across;
            float height = std::fabs(desc.height) * s[a];
            // The height includes both caps: height 2 with radius 0.5 leaves a half segment of
            // 0.5. A height below the diameter gives 0, which makes the capsule a sphere.
            g.halfSegment = std::max(0.0f, height * 0.5f - g.radius);
            for (int w = 0; w < 3; ++w) ext[w] = std::fabs(g.axes[a][w]) * g.halfSegment + g.radius;
            break;
        }
    }
    g.boundsMin = g.center - ext;
    g.boundsMax = g.center + ext;
    return g;
}

bool VolumeGeometry::rayRound(Vec3 origin, Vec3 dir, float maxDistance, float& distance,
                              Vec3& normal) const {
    switch (shape) {
        case ColliderShape::Box:
            return rayBox(origin, dir, maxDistance, distance, normal);
        case ColliderShape::Sphere: {
            float t;
            if (!raySphere(origin, dir, center, radius, t) || t > maxDistance) return false;
            distance = t;
            normal = (origin + dir * t - center).normalized();
            return true;
        }
        case ColliderShape::Capsule: {
            Vec3 a = segmentStart(), b = segmentEnd();
            // Checked against the whole capsule first, since the side and cap tests below each see
            // only a part of it.
            if (sqrDistanceToSegment(origin, a, b) < radius * radius)
                return false;  // starts inside
            float best = INFINITY;
            Vec3 ax = axes[axis];
            // Side: the ray against the infinite cylinder, kept where it lies between the caps.
            Vec3 oa = origin - a;
            float dAx = Vec3::dot(dir, ax), oAx = Vec3::dot(oa, ax);
            // Removing the part along the axis leaves a ray against a circle. dPerp is not unit
            // length, so unlike raySphere the quadratic keeps its leading term qa.
            Vec3 dPerp = dir - ax * dAx, oPerp = oa - ax * oAx;
            float qa = dPerp.sqrMagnitude();
            // A ray along the axis cannot enter through the side, and dividing by qa would fail;
            // only the caps can be hit.
            if (qa > 1e-12f) {
                float qb = Vec3::dot(oPerp, dPerp);
                float qc = oPerp.sqrMagnitude() - radius * radius;
                float disc = qb * qb - qa * qc;
                if (disc >= 0) {
                    float t = (-qb - std::sqrt(disc)) / qa;
                    float along = oAx + t * dAx;
                    // `along` is measured from the first cap centre, so the side spans 0 to 2 *
                    // halfSegment; hits beyond that are left to the caps.
                    if (t >= 0 && along >= 0 && along <= 2 * halfSegment) best = t;
                }
            }
            // Caps.
            float t;
            if (raySphere(origin, dir, a, radius, t) && t < best) best = t;
            if (raySphere(origin, dir, b, radius, t) && t < best) best = t;
            if (best == INFINITY || best > maxDistance) return false;
            distance = best;
            Vec3 p = origin + dir * best;
            // The normal points away from the nearest point of the segment, which serves side and
            // cap hits alike.
            float s = std::clamp(Vec3::dot(p - a, ax), 0.0f, 2 * halfSegment);
            normal = (p - (a + ax * s)).normalized();
            return true;
        }
    }
    return false;
}

bool VolumeGeometry::overlapsSphere(Vec3 p, float sphereRadius, float tolerance) const {
    float reach = sphereRadius + tolerance;
    switch (shape) {
        case ColliderShape::Box: {
            Vec3 rel = p - center;
            float d2 = 0;
            for (int i = 0; i < 3; ++i) {
                float o = Vec3::dot(rel, axes[i]);
                // Only the excess beyond a face counts, so a point inside adds nothing. With half
                // extents of 1, a point at (3, 0, 2) in box axes has excesses 2 and 1, giving d2 =
                // 5, which a reach of 2.5 covers (6.25).
                float out = std::fabs(o) - halfExtents[i];
                if (out > 0) d2 += out * out;
            }
            return d2 <= reach * reach;
        }
        case ColliderShape::Sphere: {
            float r = reach + radius;
            return (p - center).sqrMagnitude() <= r * r;
        }
        case ColliderShape::Capsule: {
            float r = reach + radius;
            return sqrDistanceToSegment(p, segmentStart(), segmentEnd()) <= r * r;
        }
    }
    return false;
}

}  // namespace engine
