#include "engine/render/MeshFactory.h"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Builds a mesh and keeps every triangle facing outwards: the corner order is
// chosen from the vertex normals, so shape code need not care about winding.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(n.normalized());
        mesh->uvs.push_back(uv);
        return static_cast<std::uint32_t>(mesh->positions.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& p = mesh->positions;
        const auto& n = mesh->normals;
        Vec3 face = Vec3::Cross(p[b] - p[a], p[c] - p[a]);
        if (face.sqrMagnitude() < 1e-14f) return;  // degenerate (poles)
        if (Vec3::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    std::shared_ptr<Mesh> done() {
        mesh->markDirty();
        return mesh;
    }
};

// Rings of a surface of revolution: (radius, y, normal) per ring, stitched in order.
struct Ring {
    float radius, y;
    float normalRadial, normalY;
    float v;
};

void revolve(Builder& b, const std::vector<Ring>& rings, int slices) {
    std::vector<std::uint32_t> prev;
    for (const Ring& r : rings) {
        std::vector<std::uint32_t> cur;
        for (int j = 0; j <= slices; ++j) {
            float phi = 2 * Mathf::PI * float(j) / float(slices);
            float c = std::cos(phi), s = std::sin(phi);
            cur.push_back(b.vertex({r.radius * c, r.y, r.radius * s},
                                   {r.normalRadial * c, r.normalY, r.normalRadial * s},
                                   {float(j) / float(slices), r.v}));
        }
        if (!prev.empty())
            for (int j = 0; j < slices; ++j) b.quad(prev[j], prev[j + 1], cur[j + 1], cur[j]);
        prev = std::move(cur);
    }
}

void disc(Builder& b, float radius, float y, float normalY, int slices) {
    std::uint32_t centre = b.vertex({0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int j = 0; j <= slices; ++j) {
        float phi = 2 * Mathf::PI * float(j) / float(slices);
        float c = std::cos(phi), s = std::sin(phi);
        rim.push_back(b.vertex({radius * c, y, radius * s}, {0, normalY, 0},
                               {0.5f + 0.5f * c, 0.5f + 0.5f * s}));
    }
    for (int j = 0; j < slices; ++j) b.triangle(centre, rim[j], rim[j + 1]);
}

using Key = std::tuple<int, float, float, float, float, float>;
std::map<Key, std::weak_ptr<Mesh>>& cache() {
    static std::map<Key, std::weak_ptr<Mesh>> c;
    return c;
}

}  // namespace

std::shared_ptr<Mesh> MeshFactory::box(Vec3 size) {
    Builder b;
    Vec3 h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3::Cross(Vec3::up(), n);
        Vec3 v = Vec3::Cross(n, u);
        Vec3 c = Vec3::scale(n, h);
        Vec3 su = Vec3::scale(u, h), sv = Vec3::scale(v, h);
        std::uint32_t a = b.vertex(c - su - sv, n, {0, 0});
        std::uint32_t bb = b.vertex(c + su - sv, n, {1, 0});
        std::uint32_t cc = b.vertex(c + su + sv, n, {1, 1});
        std::uint32_t d = b.vertex(c - su + sv, n, {0, 1});
        b.quad(a, bb, cc, d);
    }
    return b.done();
}

std::shared_ptr<Mesh> MeshFactory::sphere(float radius, int slices, int stacks) {
    Builder b;
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float theta = Mathf::PI * float(i) / float(stacks);
        float s = std::sin(theta), c = std::cos(theta);
        rings.push_back({radius * s, radius * c, s, c, 1.0f - float(i) / float(stacks)});
    }
    revolve(b, rings, slices);
    return b.done();
}

std::shared_ptr<Mesh> MeshFactory::capsule(float radius, float height, int slices, int rings) {
    Builder b;
    float half = std::max(0.0f, height * 0.5f - radius);
    float total = 2 * (half + radius);
    std::vector<Ring> rs;
    for (int i = 0; i <= rings; ++i) {  // top cap, pole to equator
        float theta = 0.5f * Mathf::PI * float(i) / float(rings);
        float s = std::sin(theta), c = std::cos(theta);
        float y = half + radius * c;
        rs.push_back({radius * s, y, s, c, 0.5f + y / total});
    }
    for (int i = 0; i <= rings; ++i) {  // bottom cap, equator to pole
        float theta = 0.5f * Mathf::PI + 0.5f * Mathf::PI * float(i) / float(rings);
        float s = std::sin(theta), c = std::cos(theta);
        float y = -half + radius * c;
        rs.push_back({radius * s, y, s, c, 0.5f + y / total});
    }
    revolve(b, rs, slices);
    return b.done();
}

std::shared_ptr<Mesh> MeshFactory::cylinder(float radius, float height, int slices) {
    Builder b;
    float h = height * 0.5f;
    revolve(b, {{radius, h, 1, 0, 1}, {radius, -h, 1, 0, 0}}, slices);
    disc(b, radius, h, 1, slices);
    disc(b, radius, -h, -1, slices);
    return b.done();
}

std::shared_ptr<Mesh> MeshFactory::cone(float radius, float height, int slices) {
    Builder b;
    float h = height * 0.5f;
    Vec3 slope = Vec3{height, radius, 0}.normalized();
    // The tip is a ring of zero radius so each slice keeps its own normal.
    revolve(b, {{0, h, slope.x, slope.y, 1}, {radius, -h, slope.x, slope.y, 0}}, slices);
    disc(b, radius, -h, -1, slices);
    return b.done();
}

std::shared_ptr<Mesh> MeshFactory::quad(float width, float height) {
    Builder b;
    float x = width * 0.5f, y = height * 0.5f;
    Vec3 n{0, 0, -1};
    b.quad(b.vertex({-x, -y, 0}, n, {0, 0}), b.vertex({x, -y, 0}, n, {1, 0}),
           b.vertex({x, y, 0}, n, {1, 1}), b.vertex({-x, y, 0}, n, {0, 1}));
    return b.done();
}

std::shared_ptr<Mesh> MeshFactory::plane(float width, float depth) {
    Builder b;
    float x = width * 0.5f, z = depth * 0.5f;
    Vec3 n{0, 1, 0};
    b.quad(b.vertex({-x, 0, -z}, n, {0, 0}), b.vertex({x, 0, -z}, n, {1, 0}),
           b.vertex({x, 0, z}, n, {1, 1}), b.vertex({-x, 0, z}, n, {0, 1}));
    return b.done();
}

std::shared_ptr<Mesh> MeshFactory::get(MeshShape shape, Vec3 size, float radius, float height,
                                       MeshDetail detail) {
    if (shape == MeshShape::None) return nullptr;
    const bool round = shape == MeshShape::Sphere || shape == MeshShape::Capsule ||
                       shape == MeshShape::Cylinder || shape == MeshShape::Cone;
    const bool coarse = round && detail == MeshDetail::Coarse;
    // Only the dimensions a shape uses are part of its key.
    Key key{int(shape), 0, 0, 0, 0, 0};
    switch (shape) {
        case MeshShape::Box:
            key = {int(shape), size.x, size.y, size.z, 0, 0};
            break;
        case MeshShape::Quad:
            key = {int(shape), size.x, size.y, 0, 0, 0};
            break;
        case MeshShape::Plane:
            key = {int(shape), size.x, 0, size.z, 0, 0};
            break;
        case MeshShape::Sphere:
            key = {int(shape), 0, 0, 0, radius, 0};
            break;
        default:
            key = {int(shape), 0, 0, 0, radius, height};
            break;
    }
    if (coarse) std::get<0>(key) += 100;
    auto& c = cache();
    if (auto it = c.find(key); it != c.end())
        if (auto m = it->second.lock()) return m;
    std::shared_ptr<Mesh> m;
    switch (shape) {
        case MeshShape::Box:
            m = box(size);
            break;
        case MeshShape::Sphere:
            m = coarse ? sphere(radius, 8, 4) : sphere(radius);
            break;
        case MeshShape::Capsule:
            m = coarse ? capsule(radius, height, 8, 2) : capsule(radius, height);
            break;
        case MeshShape::Cylinder:
            m = coarse ? cylinder(radius, height, 8) : cylinder(radius, height);
            break;
        case MeshShape::Cone:
            m = coarse ? cone(radius, height, 8) : cone(radius, height);
            break;
        case MeshShape::Quad:
            m = quad(size.x, size.y);
            break;
        case MeshShape::Plane:
            m = plane(size.x, size.z);
            break;
        case MeshShape::None:
            break;
    }
    c[key] = m;
    return m;
}

}  // namespace engine
