#pragma once
// Draws a coloured outline around an object and its children, or a silhouette of
// it, also where other geometry hides it. It gives every renderer below its entity
// two extra materials, its own copies of "Materials/OutlineMask" (marks the
// object's pixels) and "Materials/OutlineFill" (the object pushed out along its
// outline normals, drawn where the mask has not marked); the renderer's outline
// pass draws them (engine/render/OutlinePass.h).
//
// The outline normals are the mesh normals averaged over vertices at one position,
// so hard-edged meshes get a closed band; they go into texture-coordinate channel 3
// of each mesh, once per mesh per run for all outlines together. A mesh without
// them is outlined along its own normals.
//
//   - type: TheOutline
//     outlineMode: OutlineVisible     # see Mode
//     outlineColor: [1, 0.85, 0.2, 1]
//     outlineWidth: 3                 # pixels at a 960-pixel-high screen
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rgba.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/reflection/EnumNames.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

class TheOutline : public engine::Behaviour {
  public:
    // The mask's and the fill's depth tests and the band's width, by mode:
    // 8 always, 4 in front of what is drawn, 5 behind it.
    enum class Mode : int {
        OutlineAll = 0,            // mask 8, fill 8: the band everywhere
        OutlineVisible = 1,        // mask 8, fill 4: the band where it is in front
        OutlineHidden = 2,         // mask 8, fill 5: the band where it is hidden
        OutlineAndSilhouette = 3,  // mask 4, fill 8: the band, and hidden parts filled
        SilhouetteOnly = 4,        // mask 4, fill 5, width 0: hidden parts filled
    };

    // The baked outline normals of one mesh.
    struct ListVector3 {
        std::vector<engine::Vec3> data;
    };

    // Meshes (by id) whose outline normals were written in this run, by any outline.
    static inline std::set<std::uint64_t> registeredMeshes;

    Mode outlineMode = Mode::OutlineAll;
    engine::Rgba outlineColor = engine::Rgba::white();
    float outlineWidth = 2;
    bool precomputeOutline = false;
    std::vector<std::shared_ptr<engine::Mesh>> bakeKeys;
    std::vector<ListVector3> bakeValues;  // index-aligned with bakeKeys
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    std::shared_ptr<engine::Material> outlineMaskMaterial;
    std::shared_ptr<engine::Material> outlineFillMaterial;
    bool needsUpdate = false;
    engine::Rgba effectColor;     // declared; not used
    engine::Vec2 effectDistance;  // declared; not used

    Mode OutlineMode() const { return outlineMode; }
    void SetOutlineMode(Mode mode);
    engine::Rgba OutlineColor() const { return outlineColor; }
    void SetOutlineColor(engine::Rgba colour);
    float OutlineWidth() const { return outlineWidth; }
    void SetOutlineWidth(float width);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    // What an editor does when a value changes: refresh, drop stale baked lists,
    // and bake when `precomputeOutline` asks for it and nothing is baked.
    void OnValidate();

    // Each vertex's normal averaged (normalised sum) over the vertices at exactly
    // its position; same length and order as the mesh's vertices.
    static std::vector<engine::Vec3> SmoothNormals(const engine::Mesh& mesh);

  private:
    void LoadSmoothNormals();
    // The normals to write for `mesh`: its baked list when that fits it, else new.
    std::vector<engine::Vec3> OutlineNormalsOf(const engine::Mesh& mesh);
    void UpdateMaterialProperties();
    void Bake();
    std::vector<std::shared_ptr<engine::Mesh>> MeshesBelow() const;
};

template <>
struct engine::EnumNames<TheOutline::Mode> {
    static constexpr std::array names{"OutlineAll", "OutlineVisible", "OutlineHidden",
                                      "OutlineAndSilhouette", "SilhouetteOnly"};
};
