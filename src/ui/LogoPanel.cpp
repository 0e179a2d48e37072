/*
 * Plays a timed logo sequence and then hands over to the start panel. Start looks up the two
 * images and launches the ShowAnim routine, which drives the fades, sets the GameManager's flags
 * and finally swaps the panels through UIManager.
 */
#include "ui/LogoPanel.h"

#include "engine/core/Entity.h"
#include "engine/tween/Tweens.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "flow/GameManager.h"
#include "framework/ConstDefine.h"
#include "framework/UIManager.h"

void LogoPanel::Start() {
    LogoImg = GetControl<engine::ui::Image>("IogoImg");
    Img = GetControl<engine::ui::Image>("Img");
    startRoutine(ShowAnim());
}

void LogoPanel::ShowMe() {
    entity().setActive(true);
}

void LogoPanel::HideMe() {
    entity().setActive(false);
}

void LogoPanel::FadeImage(engine::ui::Image* image, float to, float duration) {
    if (!image) return;
    engine::Tweens::fade(
        image, [image] { return image->colour.a; }, [image](float a) { image->colour.a = a; }, to,
        duration);
}

engine::Routine LogoPanel::ShowAnim() {
    if (LogoImg) engine::Tweens::kill(LogoImg->transform());
    FadeImage(LogoImg.get(), 1, 2);
    co_await engine::WaitForSeconds{2};
    FadeImage(LogoImg.get(), 0, 1);
    // Both fades take 1 second but the wait below is 0.8, so the panel is swapped out when they
    // are about four fifths done.
    FadeImage(Img.get(), 0, 1);
    // IsloadingEnd is set as the fade-out begins, 0.8 seconds before GameType becomes Start.
    if (GameManager* gm = GameManager::Instance.get()) gm->IsloadingEnd = true;
    co_await engine::WaitForSeconds{0.8f};
    if (GameManager* gm = GameManager::Instance.get()) gm->GameType = E_GameType::Start;
    UIManager& ui = UIManager::GetInstance();
    ui.HidePanel(ConstDefine::UIStr::LogoPanel);
    ui.ShowPanel(ConstDefine::UIStr::StartPanel, E_UI_Layer::System);
}

TIPTOE_TYPE(LogoPanel) {
    t.base<BasePanel>();
}
