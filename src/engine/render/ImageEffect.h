#pragma once
// Base of image effects: components on a camera's entity that change the
// camera's finished picture. A camera with enabled effects draws into a
// temporary target; each effect, in component order, reads the previous picture
// (`source`) and writes `destination`; the last one writes the frame. Effects
// draw with the helpers of ImageEffectContext and may borrow extra targets from
// its pool. They are only called while a GL context exists.
#include "engine/core/Component.h"

namespace engine {

class RenderTarget;
class ImageEffectContext;

class ImageEffect : public Component {
  public:
    virtual void render(const RenderTarget& source, RenderTarget& destination,
                        ImageEffectContext& context) = 0;
};

}  // namespace engine
