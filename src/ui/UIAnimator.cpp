/*
 * Runs one yoyo slide per enabling and remembers the x it began from, so that stopSlide can put
 * the image back.
 */
#include "ui/UIAnimator.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/tween/Tweens.h"

void UIAnimator::Awake() {
    image = entity().getComponent<engine::ui::Image>();
}

void UIAnimator::OnEnable() {
    if (!image) return;
    // Stopping comes first: startX_ must be read from the resting place, not from somewhere along
    // an unfinished slide.
    stopSlide();
    engine::Transform& t = image->transform();
    startX_ = t.localPosition().x;
    started_ = true;
    slide_ = engine::Tweens::localMoveX(t, moveX, 0.6f).setLoops(-1, engine::LoopType::Yoyo);
}

void UIAnimator::OnDisable() {
    stopSlide();
}

void UIAnimator::stopSlide() {
    slide_.kill();
    slide_ = {};
    if (!started_ || !image) return;
    engine::Transform& t = image->transform();
    engine::Vec3 p = t.localPosition();
    // Only x is restored; y and z keep their current values.
    t.setLocalPosition({startX_, p.y, p.z});
    started_ = false;
}

TIPTOE_TYPE(UIAnimator) {
    t.base<engine::Behaviour>()
        .field("image", &UIAnimator::image)
        .field("moveX", &UIAnimator::moveX).range(-100000, 100000);
}
