#pragma once
// An image that shows what a camera with a target size draws (a live minimap
// view). Without such a camera, or before it has drawn, it is an ordinary Image.
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

namespace engine::ui {

class RawImage : public Image {
  public:
    Ref<Camera> camera;

    void populate(const DrawContext& context, CanvasDrawList& out) override;
};

}  // namespace engine::ui
