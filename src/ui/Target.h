#pragma once
// A thing the off-screen indicators mark: it tells the indicator manager when it
// is enabled or disabled, and holds the marker it currently has.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rgba.h"
#include "engine/math/Vec3.h"
#include "ui/Indicator.h"
#include "ui/IndicatorImgType.h"

class Target : public engine::Behaviour {
  public:
    engine::Rgba arrowTargetColor = engine::Rgba{1, 0, 0, 1};
    engine::Rgba boxTargetColor = engine::Rgba{1, 0, 0, 1};
    bool needBoxIndicator = true;
    bool needArrowIndicator = true;
    bool needDistanceText = true;
    IndicatorImgType imgType = IndicatorImgType::Enemy;
    float curDis = 0;
    engine::Ref<Indicator> indicator;  // the marker it has now, or none

    IndicatorImgType ImgType() const { return imgType; }
    engine::Rgba ArrowTargetColor() const { return arrowTargetColor; }
    engine::Rgba BoxTargetColor() const { return boxTargetColor; }
    bool NeedBoxIndicator() const { return needBoxIndicator; }
    bool NeedArrowIndicator() const { return needArrowIndicator; }
    bool NeedDistanceText() const { return needDistanceText; }

    void OnEnable() override;
    void OnDisable() override;
    float GetDistanceFromCamera(engine::Vec3 cameraPosition) const;
};
