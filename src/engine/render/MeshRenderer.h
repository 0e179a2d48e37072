#pragma once
// Draws a mesh with a material at its entity's transform. The mesh is either a
// procedural shape chosen by `shape` with its dimensions (see MeshFactory), or a
// mesh set by code (setMesh; dynamic meshes such as vision cones).
//
// Materials: `sharedMaterial()` is the asset named in the data (shared by every
// renderer that names it); `material()` gives this renderer its own copy on first
// call, so changing it changes only this entity. Data may also give an inline
// `colour` instead of (or on top of) a material asset; that makes an own copy
// with that colour. Without any material the surface is white.
//
//   - type: MeshRenderer
//     shape: Box
//     size: [1, 2, 1]
//     material: Materials/Stone
//     colour: [0.9, 0.4, 0.3]
//     castShadows: true
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Rgba.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFactory.h"

namespace engine {

class MeshRenderer : public Component {
  public:
    MeshShape shape = MeshShape::None;
    Vec3 size{1, 1, 1};   // Box; Quad uses x, y; Plane uses x, z
    float radius = 0.5f;  // Sphere, Capsule, Cylinder, Cone
    float height = 2.0f;  // Capsule, Cylinder, Cone
    bool castShadows = true;
    bool receiveShadows = true;

    // The mesh drawn: the one set by code, else the shape's shared mesh.
    std::shared_ptr<Mesh> mesh();
    // The shape's coarse mesh (see MeshDetail); a mesh set by code is its own.
    std::shared_ptr<Mesh> coarseMesh();
    // A mesh owned by code; the shape is set to None. nullptr clears it.
    void setMesh(std::shared_ptr<Mesh> mesh);

    std::shared_ptr<Material> sharedMaterial() const { return shared_; }
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy (made from the shared material on first call).
    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> material) { own_ = std::move(material); }
    bool hasOwnMaterial() const { return own_ != nullptr; }
    // What is drawn: the own copy, else the shared material (may be nullptr: white).
    const Material* drawnMaterial() const { return own_ ? own_.get() : shared_.get(); }

    // Materials drawn after the one above, each by the pass its `shader` names (the
    // outline's mask and fill). Adding appends; removing takes out one occurrence.
    const std::vector<std::shared_ptr<Material>>& extraMaterials() const { return extra_; }
    void addExtraMaterial(std::shared_ptr<Material> material);
    bool removeExtraMaterial(const Material* material);

    // The drawn colour; setting it gives this renderer its own material.
    Rgba colour() const;
    void setColour(Rgba c);

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<Mesh> custom_;
    std::shared_ptr<Mesh> shapeMesh_, coarseMesh_;
    MeshShape builtShape_ = MeshShape::None;
    Vec3 builtSize_{};
    float builtRadius_ = 0, builtHeight_ = 0;
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> own_;
    std::vector<std::shared_ptr<Material>> extra_;
    std::optional<Rgba> inlineColour_;
};

}  // namespace engine
