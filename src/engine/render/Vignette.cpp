/*
 * Draws the source through the "Vignette" shader into the destination and registers the effect's
 * four fields with the type registry.
 */
#include "engine/render/Vignette.h"

#include "engine/math/Mathf.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/ImageEffectContext.h"
#include "engine/render/ShaderSources.h"

namespace engine {

void Vignette::render(const RenderTarget& source, RenderTarget& destination,
                      ImageEffectContext& context) {
    Shader* s = context.shader("Vignette", shaders::kVignetteFrag);
    // Without the shader the picture is passed on unchanged, so the destination still gets its
    // content.
    if (!s) {
        context.copy(source, destination);
        return;
    }
    s->set("uIntensity", Mathf::Clamp01(intensity));
    // The lower bound keeps the fade width above zero: 0 is sent as 0.01. Saturation goes out
    // unclamped.
    s->set("uSmoothness", Mathf::Clamp(smoothness, 0.01f, 1.0f));
    s->set("uColour", Vec3{colour.r, colour.g, colour.b});
    s->set("uSaturation", saturation);
    context.draw(source, destination, *s);
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::Vignette, "Vignette") {
    t.base<engine::ImageEffect>()
        .field("intensity", &engine::Vignette::intensity)
        .field("smoothness", &engine::Vignette::smoothness)
        .field("colour", &engine::Vignette::colour)
        .field("saturation", &engine::Vignette::saturation);
}
