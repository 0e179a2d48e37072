/*
 * Awake collects the renderers below the entity, makes this outline's own mask and fill materials
 * and writes averaged normals into the meshes. OnEnable and OnDisable then add and remove those
 * two materials, so they rely on Awake having run. The setters only store a value and raise
 * needsUpdate; the next Update copies the values into the materials. Normals come from the baked
 * lists where these fit the mesh, else from SmoothNormals, and a static set of mesh ids keeps
 * several outlines from writing the same mesh twice.
 */
#include "effects/TheOutline.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "engine/core/Entity.h"
#include "engine/data/Resources.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"

namespace {

constexpr const char* kMaskPath = "Materials/OutlineMask";
constexpr const char* kFillPath = "Materials/OutlineFill";

// A position's exact bits (+0 and -0 alike, as == sees them).
struct PositionKey {
    std::uint32_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};
struct PositionHash {
    // Different positions may share a hash; the map still compares whole keys, so a collision
    // costs time but never merges two vertices.
    size_t operator()(const PositionKey& k) const {
        return (size_t(k.x) * 73856093u) ^ (size_t(k.y) * 19349663u) ^ (size_t(k.z) * 83492791u);
    }
};
PositionKey keyOf(engine::Vec3 p) {
    // Adding +0 turns -0 into +0, whose bits differ; without it, vertices at x = 0 and x = -0
    // would land in separate groups and leave a gap in the band.
    return {std::bit_cast<std::uint32_t>(p.x + 0.0f), std::bit_cast<std::uint32_t>(p.y + 0.0f),
            std::bit_cast<std::uint32_t>(p.z + 0.0f)};
}

std::shared_ptr<engine::Material> ownCopy(const char* path, const char* name,
                                          const engine::Entity& on) {
    std::string error;
    auto shared = engine::Resources::load<engine::Material>(path, &error);
    if (!shared) {
        engine::Log::error("TheOutline on \"" + on.name() + "\": " + error);
        return nullptr;
    }
    // Colour, width and depth test are set per outline, so they go into a clone and leave the
    // loaded material as it was.
    auto copy = shared->clone();
    copy->name = name;
    return copy;
}

}  // namespace

// ------------------------------------------------------------------ properties

void TheOutline::SetOutlineMode(Mode mode) {
    outlineMode = mode;
    needsUpdate = true;
}

void TheOutline::SetOutlineColor(engine::Rgba colour) {
    outlineColor = colour;
    needsUpdate = true;
}

void TheOutline::SetOutlineWidth(float width) {
    outlineWidth = width;
    needsUpdate = true;
}

// ------------------------------------------------------------------ lifecycle

void TheOutline::Awake() {
    // Cleared first, so that a repeated call does not list a renderer twice.
    renderers.clear();
    for (engine::MeshRenderer* r : entity().getComponentsInChildren<engine::MeshRenderer>(false))
        renderers.emplace_back(r);
    outlineMaskMaterial = ownCopy(kMaskPath, "OutlineMask (Instance)", entity());
    outlineFillMaterial = ownCopy(kFillPath, "OutlineFill (Instance)", entity());
    LoadSmoothNormals();
    needsUpdate = true;
}

void TheOutline::OnEnable() {
    for (const auto& r : renderers) {
        if (!r) continue;
        // Both pointers may be null here if ownCopy failed in Awake.
        r->addExtraMaterial(outlineMaskMaterial);
        r->addExtraMaterial(outlineFillMaterial);
    }
}

void TheOutline::OnDisable() {
    for (const auto& r : renderers) {
        if (!r) continue;
        // Removal goes by the copy's address, so another outline's materials on the same renderer
        // stay. The copies must still be held here, hence before OnDestroy lets them go.
        r->removeExtraMaterial(outlineMaskMaterial.get());
        r->removeExtraMaterial(outlineFillMaterial.get());
    }
}

void TheOutline::OnDestroy() {
    outlineMaskMaterial.reset();
    outlineFillMaterial.reset();
}

void TheOutline::Update() {
    // Several changes between two updates cost a single write to the materials.
    if (!needsUpdate) return;
    needsUpdate = false;
    UpdateMaterialProperties();
}

// ------------------------------------------------------------------ materials

void TheOutline::UpdateMaterialProperties() {
    // With either material missing nothing is written. Update has already lowered the flag, so
    // this is not tried again until the next change.
    if (!outlineMaskMaterial || !outlineFillMaterial) return;
    outlineFillMaterial->setColor("_OutlineColor", outlineColor);
    float mask = 0, fill = 0, width = outlineWidth;
    switch (outlineMode) {
        case Mode::OutlineAll:
            mask = 8, fill = 8;
            break;
        case Mode::OutlineVisible:
            mask = 8, fill = 4;
            break;
        case Mode::OutlineHidden:
            mask = 8, fill = 5;
            break;
        case Mode::OutlineAndSilhouette:
            mask = 4, fill = 8;
            break;
        case Mode::SilhouetteOnly:
            // Width 0 goes to the material only; outlineWidth keeps its value. With a width of 3,
            // going from SilhouetteOnly back to OutlineAll writes 3 again.
            mask = 4, fill = 5, width = 0;
            break;
        default:
            return;  // only the colour changes
    }
    outlineMaskMaterial->setFloat("_ZTest", mask);
    outlineFillMaterial->setFloat("_ZTest", fill);
    outlineFillMaterial->setFloat("_OutlineWidth", width);
}

// ------------------------------------------------------------------ outline normals

std::vector<std::shared_ptr<engine::Mesh>> TheOutline::MeshesBelow() const {
    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    // Compares by pointer and keeps the order found: two renderers sharing mesh A and coarse mesh
    // B give the list A, B.
    auto addOnce = [&](std::shared_ptr<engine::Mesh> m) {
        if (m && std::find(meshes.begin(), meshes.end(), m) == meshes.end())
            meshes.push_back(std::move(m));
    };
    for (engine::MeshRenderer* r : entity().getComponentsInChildren<engine::MeshRenderer>(false)) {
        addOnce(r->mesh());
        // Small on screen a shape draws its coarse mesh, which is outlined too.
        addOnce(r->coarseMesh());
    }
    return meshes;
}

// Engine meshes are all static; there are no skinned renderers to give zeros.
void TheOutline::LoadSmoothNormals() {
    for (const std::shared_ptr<engine::Mesh>& mesh : MeshesBelow()) {
        // The insert fails for an id already in the set, so the first outline to reach a mesh
        // decides its normals; a baked list held by a later one is not consulted.
        if (!registeredMeshes.insert(mesh->id()).second) continue;
        mesh->uv3 = OutlineNormalsOf(*mesh);
        mesh->markDirty();
    }
}

std::vector<engine::Vec3> TheOutline::OutlineNormalsOf(const engine::Mesh& mesh) {
    // A baked entry belongs to a mesh by address, not by name or id.
    auto it =
        std::find_if(bakeKeys.begin(), bakeKeys.end(),
                     [&](const std::shared_ptr<engine::Mesh>& k) { return k.get() == &mesh; });
    if (it == bakeKeys.end()) return SmoothNormals(mesh);
    size_t index = size_t(it - bakeKeys.begin());
    // A baked list counts only with one normal per vertex: 20 normals for a mesh of 24 vertices
    // are turned down, reported and computed anew.
    if (index < bakeValues.size() && bakeValues[index].data.size() == mesh.positions.size())
        return bakeValues[index].data;
    size_t baked = index < bakeValues.size() ? bakeValues[index].data.size() : 0;
    engine::Log::warn("TheOutline on \"" + entity().name() +
                      "\": the baked outline normals of mesh \"" + mesh.name + "\" are " +
                      std::to_string(baked) + " for " + std::to_string(mesh.positions.size()) +
                      " vertices; computed again");
    return SmoothNormals(mesh);
}

std::vector<engine::Vec3> TheOutline::SmoothNormals(const engine::Mesh& mesh) {
    const size_t n = mesh.positions.size();
    // Starts from the mesh's own normals, with "up" wherever it has fewer normals than positions:
    // of 4 vertices with 3 normals, the last gets "up".
    std::vector<engine::Vec3> result(n, engine::Vec3::up());
    std::copy_n(mesh.normals.begin(), std::min(n, mesh.normals.size()), result.begin());
    std::unordered_map<PositionKey, std::vector<std::uint32_t>, PositionHash> groups;
    groups.reserve(n);
    for (size_t i = 0; i < n; ++i) groups[keyOf(mesh.positions[i])].push_back(std::uint32_t(i));
    std::vector<engine::Vec3> own = result;
    for (const auto& [key, indices] : groups) {
        // A vertex alone at its position keeps its normal exactly, without being normalised.
        if (indices.size() < 2) continue;
        engine::Vec3 sum;
        for (std::uint32_t i : indices) sum += own[i];
        // At a cube's corner the normals (1,0,0), (0,1,0) and (0,0,1) add up to (1,1,1), and the
        // three vertices each get about (0.577, 0.577, 0.577).
        sum = sum.normalized();
        for (std::uint32_t i : indices) result[i] = sum;
    }
    return result;
}

// ------------------------------------------------------------------ baking

void TheOutline::OnValidate() {
    needsUpdate = true;
    // The two lists are matched by index, so unequal lengths, say 3 keys and 2 values, make both
    // worthless. They also go when baking is switched off.
    if ((!precomputeOutline && !bakeKeys.empty()) || bakeKeys.size() != bakeValues.size()) {
        bakeKeys.clear();
        bakeValues.clear();
    }
    // Bake appends without looking for existing entries, so it is called only on empty lists.
    if (precomputeOutline && bakeKeys.empty()) Bake();
}

void TheOutline::Bake() {
    for (const std::shared_ptr<engine::Mesh>& mesh : MeshesBelow()) {
        bakeKeys.push_back(mesh);
        bakeValues.push_back({SmoothNormals(*mesh)});
    }
}

TIPTOE_TYPE(TheOutline) {
    // The first three values go through their setters, so writing them by name raises needsUpdate
    // too.
    t.base<engine::Behaviour>()
        .property("outlineMode", &TheOutline::OutlineMode, &TheOutline::SetOutlineMode)
        .property("outlineColor", &TheOutline::OutlineColor, &TheOutline::SetOutlineColor)
        .property("outlineWidth", &TheOutline::OutlineWidth, &TheOutline::SetOutlineWidth)
        .range(0, 64)
        .field("precomputeOutline", &TheOutline::precomputeOutline)
        .field("effectColor", &TheOutline::effectColor)
        .field("effectDistance", &TheOutline::effectDistance)
        .op("OnValidate", &TheOutline::OnValidate);
}
