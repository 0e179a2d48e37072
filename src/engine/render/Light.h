#pragma once
// A directional light: it shines along its entity's forward axis. The brightest
// enabled light is the scene's main light, the one that lights surfaces and casts
// the shadows (soft: filtered over several shadow-map samples).
#include <array>

#include "engine/core/Component.h"
#include "engine/reflection/EnumNames.h"
#include "engine/math/Rgba.h"
#include "engine/math/Vec3.h"

namespace engine {

enum class LightShadows { None, Hard, Soft };

template <>
struct EnumNames<LightShadows> {
    static constexpr std::array names{"None", "Hard", "Soft"};
};

class Light : public Component {
  public:
    Rgba colour = Rgba::white();
    float intensity = 1;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.75f;  // 0 = no darkening, 1 = only ambient light in shadow

    // The direction the light travels (the entity's forward axis).
    Vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
