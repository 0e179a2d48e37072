// The shipped panel templates: each holds the controls its panel looks up,
// every button is big enough for a thumb, and the puzzle's exit button leaves
// the minimap in view.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/data/EntityTemplate.h"
#include "engine/data/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "support/FlowWorld.h"

using namespace engine;

TEST_F(FlowWorld, EveryPanelTemplateHasItsNamedControlsAndThumbSizedButtons) {
    load("Level3");
    frames(3);
    const char* names[] = {"LogoPanel", "StartPanel", "TeachPanel",    "GamePanel",     "ExitPanel",
                           "WinPanel",  "LosePanel",  "JoyStickPanel", "PuzzleTipPanel"};
    UIManager& ui = UIManager::GetInstance();
    for (const char* name : names)
        ui.ShowPanel<BasePanel>(name, name == std::string("JoyStickPanel") ? E_UI_Layer::JoyCanvas
                                                                           : E_UI_Layer::System);
    run(0.5);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        BasePanel* p = panel<BasePanel>(name);
        ASSERT_NE(p, nullptr);
        for (ui::Button* button : p->entity().getComponentsInChildren<ui::Button>(true)) {
            engine::Rect r = button->rectTransform().screenRect();
            EXPECT_GE(std::min(r.width, r.height), 130.0f) << button->entity().name();
        }
    }
    EXPECT_EQ(log.count(" has no "), 0) << "a panel missed a control it looks up";
    EXPECT_EQ(log.count("nothing loaded"), 0);
}

// While a puzzle is open the exit button, the minimap and its live view are all
// on screen: none covers another.
TEST_F(FlowWorld, TheExitButtonKeepsClearOfTheMinimapAndItsLiveView) {
    load("Level3");
    frames(3);
    for (const char* name : {"HUD/MiniMap", "HUD/MiniMapView"}) {
        std::string error;
        auto tmpl = Resources::load<EntityTemplate>(name, &error);
        ASSERT_TRUE(tmpl) << error;
        tmpl->instantiate(world, nullptr);
    }
    UIManager::GetInstance().ShowPanel<BasePanel>("ExitPanel", E_UI_Layer::System);
    frames(3);
    auto rectOf = [&](const std::string& path) {
        Entity* e = world.find(path);
        EXPECT_NE(e, nullptr) << path;
        return e ? ui::RectTransform::of(*e)->screenRect() : Rect{};
    };
    BasePanel* exitPanel = panel<BasePanel>("ExitPanel");
    ASSERT_NE(exitPanel, nullptr);
    auto* button = exitPanel->GetControl<ui::Button>("ExitButton");
    ASSERT_NE(button, nullptr);
    const Rect exit = button->rectTransform().screenRect();
    for (const char* path : {"MiniMap/GameMap", "MiniMap/GameMap/ZoomIn", "MiniMap/GameMap/ZoomOut",
                             "MiniMapView/minMapPanel"}) {
        const Rect overlap = Rect::intersect(exit, rectOf(path));
        EXPECT_EQ(overlap.width * overlap.height, 0) << path;
    }
}
