#pragma once
// The keeper of the start-up scene (tagged "Main"): survives scene loads, starts
// the analytics and social services, shows the logo for 3.3 s, then loads the
// saved level ("Level" + the number under "关卡", 1 when absent) and reports its
// start. A keeper made while another is alive (the start-up scene loaded again)
// destroys itself at once. The preference store is kept as it is, so a player
// resumes at the level they reached.
//
// The logo's fade covers the graphics drawn under `LogoImg` too, each keeping
// its own opacity relative to the logo's, so a title built of several texts and
// shapes fades as one picture.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Graphic;
class Image;
}  // namespace engine::ui

class DontDestroy : public engine::Behaviour {
  public:
    void Awake() override;

    std::string levelName;
    engine::Ref<engine::ui::Image> LogoBack;
    engine::Ref<engine::ui::Image> LogoImg;

  private:
    engine::Routine ShowAnimAndLoad();
    void setLogoAlpha(float alpha);
    void fadeLogo(float to, float duration);

    float logoAlpha_ = 1;
    // Every graphic of the logo with the opacity it was drawn with.
    std::vector<std::pair<engine::Ref<engine::ui::Graphic>, float>> logoParts_;
};
