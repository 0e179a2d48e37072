#pragma once
// An image effect that darkens (or tints) the picture towards its edges and can
// lift or lower the colour saturation: a soft frame that keeps the eye on the
// middle of the screen.
//
//   - type: Vignette
//     intensity: 0.35     # 0 = none, 1 = edges fully `colour`
//     smoothness: 0.5     # width of the fade, 0..1
//     colour: [0.05, 0.05, 0.15]
//     saturation: 1.1     # 1 = unchanged
#include "engine/math/Rgba.h"
#include "engine/render/ImageEffect.h"

namespace engine {

class Vignette : public ImageEffect {
  public:
    float intensity = 0.35f;
    float smoothness = 0.5f;
    Rgba colour{0.05f, 0.05f, 0.12f, 1};
    float saturation = 1.0f;

    void render(const RenderTarget& source, RenderTarget& destination,
                ImageEffectContext& context) override;
};

}  // namespace engine
