#pragma once
// One marker of the off-screen indicators (a template with an image, a text
// below it, and optionally a child "imoji" with a LocalUIRotation). Pools hand
// markers out and take them back: a marker is either in use (it belongs to one
// target, shown or switched off while that target is out of range) or free.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Rgba.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/IndicatorImgType.h"
#include "ui/IndicatorType.h"
#include "ui/LocalUIRotation.h"

class Indicator : public engine::Behaviour {
  public:
    IndicatorType indicatorType = IndicatorType::BOX;
    engine::Ref<engine::ui::Image> indicatorImage;
    engine::Ref<engine::ui::Text> distanceText;
    engine::Ref<LocalUIRotation> localUIRotation;

    // The marker's entity is active in the hierarchy.
    bool Active() const;
    IndicatorType Type() const { return indicatorType; }

    void Awake() override;
    void SetImageColor(engine::Rgba color);
    // "10 m" for 10.7; an empty text for a negative value.
    void SetDistanceText(float value);
    void SetTextRotation(engine::Quat rotation);
    void SetImgType(IndicatorImgType imgType);
    void Activate(bool value);

    // Pool bookkeeping (handed out to a target or free).
    bool inUse() const { return inUse_; }
    void setInUse(bool used) { inUse_ = used; }

  private:
    bool inUse_ = false;
};
