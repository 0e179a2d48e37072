#pragma once
// A tile of tall grass. The tile entity carries a trigger volume tagged "Grass"
// and this behaviour; its drawn parts are the renderers on it and below it (a
// base and blades). While the player's grass probe ("PlayerGrassBox") is inside,
// the tile fades to 20 % over 0.3 s and back when the probe leaves, so what hides
// in it still shows. A "Blade" that touches the tile cuts it: the tile goes and
// `alarmSmall` is left where it stood.
//
// Fading one tile never fades another: when `material` is given, the tile's
// renderers all draw one copy of it that belongs to this tile; without it each
// renderer fades its own copy of what it draws. Either way the copies go with the
// tile.
//
//   - type: HideForMove
//     alarmSmall: GrassCut
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class EntityTemplate;
class Material;
class MeshRenderer;
}  // namespace engine

class HideForMove : public engine::Behaviour {
  public:
    static constexpr float kFadedAlpha = 0.2f;
    static constexpr float kFadeSeconds = 0.3f;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The alpha the tile's parts are drawn with now.
    float alpha() const;

    engine::Ref<engine::MeshRenderer> _mesh;
    bool _hided = false;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::EntityTemplate> alarmSmall;

  private:
    void fadeTo(float alpha);
    void setAlpha(float alpha);

    // The copies that fade: the tile's one copy of `material`, or each part's own.
    std::vector<std::shared_ptr<engine::Material>> faded_;
};
