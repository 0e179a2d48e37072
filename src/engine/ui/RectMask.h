#pragma once
// Clips what is drawn (and hit) below its element to the element's rectangle
// while it is enabled: the window of a minimap over its larger picture.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class RectMask : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Ref<RectTransform> clipping_;
};

}  // namespace engine::ui
