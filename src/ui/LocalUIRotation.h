#pragma once
// The icon of an off-screen indicator: stays upright while the arrow it sits on
// turns (its world rotation is put back to none after the frame's updates, when
// the indicators have been turned), and shows the picture of its target's kind.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/data/Bitmap.h"
#include "engine/ui/Image.h"
#include "ui/IndicatorImgType.h"

class LocalUIRotation : public engine::Behaviour {
  public:
    std::shared_ptr<engine::Bitmap> enemySp, houseSp, coinSp, keySp, chiliSp, magnetSp, headSp,
        cageSp;
    engine::Ref<engine::ui::Image> imoji;
    engine::Ref<engine::ui::Image> arrow;  // optional
    std::shared_ptr<engine::Bitmap> enemyArrowSp, collectArrowSp;

    void Awake() override;
    void LateUpdate() override;
    // The arrow's picture (enemy or collect) and the icon of that kind; a value
    // outside the kinds changes only the arrow.
    void SetTheSp(IndicatorImgType indicatorImgType);
};
