#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {

std::shared_ptr<Mesh> MeshRenderer::mesh() {
    if (custom_) return custom_;
    if (shape != builtShape_ || !(size == builtSize_) || radius != builtRadius_ ||
        height != builtHeight_ || (!shapeMesh_ && shape != MeshShape::None)) {
        builtShape_ = shape;
        builtSize_ = size;
        builtRadius_ = radius;
        builtHeight_ = height;
        shapeMesh_ = MeshFactory::get(shape, size, radius, height);
        coarseMesh_ = MeshFactory::get(shape, size, radius, height, MeshDetail::Coarse);
    }
    return shapeMesh_;
}

std::shared_ptr<Mesh> MeshRenderer::coarseMesh() {
    auto full = mesh();
    return custom_ ? custom_ : coarseMesh_ ? coarseMesh_ : full;
}

void MeshRenderer::setMesh(std::shared_ptr<Mesh> m) {
    custom_ = std::move(m);
    if (custom_) shape = MeshShape::None;
}

void MeshRenderer::addExtraMaterial(std::shared_ptr<Material> material) {
    if (material) extra_.push_back(std::move(material));
}

bool MeshRenderer::removeExtraMaterial(const Material* material) {
    auto it = std::find_if(extra_.begin(), extra_.end(),
                           [&](const std::shared_ptr<Material>& m) { return m.get() == material; });
    if (it == extra_.end()) return false;
    extra_.erase(it);
    return true;
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
    shared_ = std::move(m);
    // An inline colour stays on top of whatever material is named.
    if (inlineColour_) {
        own_ = shared_ ? shared_->clone() : std::make_shared<Material>();
        own_->colour = *inlineColour_;
    } else {
        own_.reset();
    }
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (!own_) own_ = shared_ ? shared_->clone() : std::make_shared<Material>();
    return own_;
}

Rgba MeshRenderer::colour() const {
    const Material* m = drawnMaterial();
    return m ? m->colour : Rgba::white();
}

void MeshRenderer::setColour(Rgba c) {
    inlineColour_ = c;
    material()->colour = c;
}

void MeshRenderer::OnEnable() {
    world().systemOrAdd<Renderer>().add(this);
}
void MeshRenderer::OnDisable() {
    if (Renderer* r = world().system<Renderer>()) r->remove(this);
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::MeshRenderer, "MeshRenderer") {
    t.base<engine::Component>()
        .field("shape", &engine::MeshRenderer::shape)
        .field("size", &engine::MeshRenderer::size).range(0, 10000)
        .field("radius", &engine::MeshRenderer::radius).range(0, 10000)
        .field("height", &engine::MeshRenderer::height).range(0, 10000)
        .property("material", &engine::MeshRenderer::sharedMaterial,
                  &engine::MeshRenderer::setSharedMaterial)
        .property("colour", &engine::MeshRenderer::colour, &engine::MeshRenderer::setColour)
        .field("castShadows", &engine::MeshRenderer::castShadows)
        .field("receiveShadows", &engine::MeshRenderer::receiveShadows);
}
