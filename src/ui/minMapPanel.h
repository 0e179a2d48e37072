#pragma once
// The panel of the live minimap view: its "CameraRawImage" shows a camera's
// picture. The puzzles hide it by name when solved; a level that wants the view
// places it.
#include "engine/core/Ref.h"
#include "engine/ui/RawImage.h"
#include "framework/BasePanel.h"

class minMapPanel : public BasePanel {
  public:
    engine::Ref<engine::ui::RawImage> rawImage;

    void Start() override;
    void ShowMe() override;
    void HideMe() override;
};
