/*
 * Starts up to two endless yoyo tweens from Start: one on the scale, and one on the image's alpha
 * when `arrow` is set and the entity has an image.
 */
#include "ui/TipsAnim.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

void TipsAnim::Start() {
    if (scaleVal == 0) scaleVal = 0.3f;
    if (huXiTime == 0) huXiTime = 0.5f;
    engine::Vec3 s = transform().localScale();
    // With the defaults, a scale of (1, 1, 1) swings to (0.7, 0.7, 0) and back.
    engine::Tweens::scale(transform(), {s.x - scaleVal, s.y - scaleVal, s.z - 1}, huXiTime)
        .setLoops(-1, engine::LoopType::Yoyo);
    auto* image = entity().getComponent<engine::ui::Image>();
    if (!arrow || !image) return;
    engine::Ref<engine::ui::Image> img(image);
    engine::Tweens::fade(
        image, [img] { return img ? img->colour.a : 0.0f; },
        [img](float a) {
            // The tween can outlive the image, so both accessors test the Ref.
            if (img) img->colour.a = a;
        },
        0, 1)
        .setLoops(-1, engine::LoopType::Yoyo);
}

TIPTOE_TYPE(TipsAnim) {
    t.base<engine::Behaviour>()
        .field("scaleVal", &TipsAnim::scaleVal).range(-100, 100)
        .field("huXiTime", &TipsAnim::huXiTime).range(0, 3600)
        .field("arrow", &TipsAnim::arrow);
}
