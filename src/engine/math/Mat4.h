#pragma once
// 4 x 4 matrix for drawing: column-major (ready for glUniformMatrix4fv), acting on
// column vectors. Projections follow the engine's left-handed space: the camera
// looks along +z, and clip space is OpenGL's (depth -1..1).
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 identity() { return Mat4{}; }
    static Mat4 translation(Vec3 t);
    static Mat4 scale(Vec3 s);
    static Mat4 rotation(Quat q);
    // Translation * rotation * scale.
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    // Vertical field of view in degrees; aspect = width / height.
    static Mat4 perspective(float fovDegrees, float aspect, float nearClip, float farClip);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearClip,
                             float farClip);
    // The view matrix of an eye at `position` with `rotation` (inverse of its pose).
    static Mat4 view(Vec3 position, Quat rotation);

    Mat4 operator*(const Mat4& o) const;
    // Point with the perspective divide.
    Vec3 transformPoint(Vec3 p) const;
    // Point without the divide (affine matrices).
    Vec3 transformAffine(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    // Full clip-space result (x, y, z, w).
    void transform4(Vec3 p, float out[4]) const;
    Mat4 inverse() const;
    Mat4 transposed() const;
};

}  // namespace engine
