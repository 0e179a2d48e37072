/*
 * Fades a piece of grass while the player's probe overlaps it and removes it when a blade touches
 * it. Awake gathers the materials to fade into faded_; the trigger callbacks flip _hided and start
 * tweens that read and write alpha through that list.
 */
#include "level/HideForMove.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/data/EntityTemplate.h"
#include "engine/physics/Collider.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"
#include "engine/tween/Tweens.h"

namespace {
constexpr const char* kProbeTag = "PlayerGrassBox";
constexpr const char* kBladeTag = "Blade";
}  // namespace

void HideForMove::Awake() {
    _hided = false;
    std::vector<engine::MeshRenderer*> parts =
        entity().getComponentsInChildren<engine::MeshRenderer>(true);
    _mesh = parts.empty() ? nullptr : parts.front();
    faded_.clear();
    if (!_mesh) return;
    if (material) {
        // One clone is shared by all parts, so a fade changes this entity alone and a single entry
        // in faded_ is enough.
        std::shared_ptr<engine::Material> own = material->clone();
        for (engine::MeshRenderer* part : parts) part->setMaterial(own);
        faded_.push_back(own);
    } else {
        for (engine::MeshRenderer* part : parts) faded_.push_back(part->material());
    }
}

// Reads the first material only, while setAlpha writes them all, so differing alphas become equal
// once a fade runs.
float HideForMove::alpha() const {
    return faded_.empty() ? 1.0f : faded_.front()->colour.a;
}

void HideForMove::setAlpha(float a) {
    for (const auto& m : faded_) m->colour.a = a;
}

void HideForMove::fadeTo(float a) {
    engine::Tweens::fade(
        this, [this] { return alpha(); }, [this](float v) { setAlpha(v); }, a, kFadeSeconds);
}

void HideForMove::OnTriggerEnter(engine::Collider& other) {
    const engine::Entity& e = other.entity();
    if (e.compareTag(kProbeTag)) {
        // _hided keeps a second probe contact from starting the same fade again.
        if (_mesh && !_hided) {
            _hided = true;
            fadeTo(kFadedAlpha);
        }
    } else if (e.compareTag(kBladeTag)) {
        engine::Log::info("Blade cut");
        if (alarmSmall)
            if (engine::Entity* effect = alarmSmall->instantiate(world()))
                effect->transform().setPosition(transform().position());
        // Done after the effect is placed; the effect is created in the world, not under this
        // entity, so it stays visible.
        entity().setActive(false);
    }
}

void HideForMove::OnTriggerExit(engine::Collider& other) {
    if (!other.entity().compareTag(kProbeTag)) return;
    if (_mesh && _hided) {
        _hided = false;
        fadeTo(1);
    }
}

TIPTOE_TYPE(HideForMove) {
    t.base<engine::Behaviour>()
        .field("_mesh", &HideForMove::_mesh)
        .field("_hided", &HideForMove::_hided)
        .field("material", &HideForMove::material)
        .field("alarmSmall", &HideForMove::alarmSmall)
        .readOnly("alpha", &HideForMove::alpha);
}
