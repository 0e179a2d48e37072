// The shipped panel templates: each holds the controls its panel looks up, and
// every button is big enough for a thumb.
#include <gtest/gtest.h>

#include <algorithm>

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
