#pragma once
// Lets a canvas take pointers: put one on the canvas's entity. While it is
// disabled (or absent) pointers pass through the canvas to the canvases below.
#include "engine/core/Component.h"

namespace engine::ui {

class GraphicRaycaster : public Component {
  public:
    // The enabled flag under a name data files can set.
    bool isEnabled() const { return enabled(); }
    void setIsEnabled(bool value) { setEnabled(value); }
};

}  // namespace engine::ui
