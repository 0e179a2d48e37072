/*
 * Lets one keeper live on across scenes and runs the start-up sequence as a coroutine: logo in,
 * logo out, saved level. The fades drive a single opacity, logoAlpha_, which setLogoAlpha spreads
 * over the recorded logo parts.
 */
#include "flow/DontDestroy.h"

#include "engine/core/Entity.h"
#include "engine/tween/Tweens.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "flow/LevelProgress.h"
#include "flow/MySdkClass.h"

void DontDestroy::Awake() {
    // The count takes in this keeper as well, so two or more means another one is alive. Those
    // already marked for destruction don't count.
    int keepers = 0;
    for (engine::Entity* e : world().findAllWithTag("Main"))
        if (!e->destroyRequested()) ++keepers;
    if (keepers >= 2) {
        world().destroy(&entity());
        return;
    }
    world().dontDestroyOnLoad(&entity());
    startRoutine(ShowAnimAndLoad());
}

void DontDestroy::setLogoAlpha(float alpha) {
    logoAlpha_ = alpha;
    for (auto& [graphic, base] : logoParts_)
        if (graphic) graphic->colour.a = base * alpha;
}

void DontDestroy::fadeLogo(float to, float duration) {
    engine::ui::Image* logo = LogoImg.get();
    if (!logo) return;
    engine::Tweens::fade(
        logo, [this] { return logoAlpha_; }, [this](float a) { setLogoAlpha(a); }, to, duration);
}

engine::Routine DontDestroy::ShowAnimAndLoad() {
    Utility::MySdkClass::Init();
    if (LogoBack) LogoBack->entity().setActive(true);
    if (LogoImg) {
        LogoImg->entity().setActive(true);
        logoParts_.clear();
        // The opacities must be recorded before setLogoAlpha(0) below, or each part would keep 0
        // as its own and stay invisible.
        for (engine::ui::Graphic* g :
             LogoImg->entity().getComponentsInChildren<engine::ui::Graphic>(true))
            logoParts_.emplace_back(g, g->colour.a);
        setLogoAlpha(0);
    }
    fadeLogo(1, 2);
    co_await engine::WaitForSeconds{2.5f};

    if (LogoBack) LogoBack->entity().setActive(false);
    fadeLogo(0, 1);
    // Shorter than the 1 s fade, so the logo is switched off 0.2 s before the fade would end; the
    // kill below stops the rest.
    co_await engine::WaitForSeconds{0.8f};

    if (LogoImg) {
        engine::Tweens::kill(LogoImg.get());
        LogoImg->entity().setActive(false);
    }
    int level = LevelProgress::SavedLevel();
    levelName = LevelProgress::SceneNameOf(level);
    world().loadScene(levelName);
    Utility::MySdkClass::LevelStartEvent(level);
}

TIPTOE_TYPE(DontDestroy) {
    t.base<engine::Behaviour>()
        .field("levelName", &DontDestroy::levelName)
        .field("LogoBack", &DontDestroy::LogoBack)
        .field("LogoImg", &DontDestroy::LogoImg);
}
