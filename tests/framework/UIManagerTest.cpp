// The panel manager: canvases made once, panels made on first show and kept,
// shows while a load is under way, and the control lookup of panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/services/Log.h"
#include "engine/services/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/PointerEventDispatcher.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/UIManager.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

// Panels are created by the manager from templates, so a test cannot hand them a recorder of its
// own; they and the show callbacks write here in the order they run. The list outlives each test,
// so SetUp clears it.
std::vector<std::string> g_events;

// A panel that only records which of its hooks were called and with what, so the tests can check
// their order relative to the show callbacks.
class ProbePanel : public BasePanel {
  public:
    void ShowMe() override { g_events.push_back("ShowMe"); }
    void HideMe() override { g_events.push_back("HideMe"); }
    void OnClick(const std::string& name) override { g_events.push_back("click " + name); }
    void OnValueChanged(const std::string& name, bool value) override {
        g_events.push_back("value " + name + (value ? " on" : " off"));
    }
};

TIPTOE_TYPE(ProbePanel) {
    t.base<BasePanel>();
}

// Sets up a fixed screen and an empty scene, and records each panel trace line as its name
// followed by shown or hidden. That record is separate from g_events: one tells what the manager
// reported, the other what the panel was told.
class UIManagerTest : public SceneWorld {
  protected:
    void SetUp() override {
        g_events.clear();
        // The size of a filled layer and the tap positions further down are worked out from this
        // screen size.
        Screen::width = 1080;
        Screen::height = 1920;
        useAssets("ui", {kShippedResources});
        load("Empty");
        traceId = Trace::addListener([this](const nlohmann::json& line) {
            if (line["kind"] == "panel")
                trace.push_back(line["name"].get<std::string>() +
                                (line["shown"].get<bool>() ? " shown" : " hidden"));
        });
    }
    void TearDown() override { Trace::removeListener(traceId); }

    // Three frames by default, enough for a panel load to finish and its callback to run in these
    // tests.
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60);
    }
    // Shows a panel, waits for the load and returns the filed panel, or null if none was filed.
    // The label is captured by value because the callback may run in a later frame; it would add a
    // note if it were ever given no panel.
    ProbePanel* show(const std::string& name = "ProbePanel", E_UI_Layer layer = E_UI_Layer::System,
                     const std::string& label = "callback") {
        UIManager::GetInstance().ShowPanel<ProbePanel>(name, layer, [label](ProbePanel* p) {
            g_events.push_back(label + (p ? "" : " without panel"));
        });
        frames();
        return UIManager::GetInstance().GetPanel<ProbePanel>(name);
    }
    int entitiesNamed(const std::string& name) const {
        int n = 0;
        for (auto& e : world.entities())
            if (e->name() == name && !e->destroyRequested()) ++n;
        return n;
    }

    std::vector<std::string> trace;
    int traceId = 0;
};

}  // namespace

TEST_F(UIManagerTest, FirstUseBuildsTheCanvasesLayersAndEventSystemKeptAcrossScenes) {
    UIManager& ui = UIManager::GetInstance();
    ASSERT_TRUE(ui.canvas && ui.joycanvas);
    // Two members differing only in the case of one letter refer to the same canvas entity.
    EXPECT_EQ(ui.joyCanvas.get(), ui.joycanvas.get());
    // The layers by their fixed numbers: 0 to 3 under the main canvas, 4 the joystick's.
    const char* names[] = {"Bot", "Mid", "Top", "System"};
    for (int i = 0; i < 4; ++i) {
        Transform* father = ui.GetLayerFather(static_cast<E_UI_Layer>(i));
        ASSERT_NE(father, nullptr) << names[i];
        EXPECT_EQ(father->entity().name(), names[i]);
        EXPECT_EQ(father->parent(), &ui.canvas->transform());
    }
    EXPECT_EQ(ui.GetLayerFather(static_cast<E_UI_Layer>(4)), &ui.joycanvas->transform());
    // A number that stands for no layer gives null instead of some default parent.
    EXPECT_EQ(ui.GetLayerFather(static_cast<E_UI_Layer>(9)), nullptr);
    ASSERT_NE(world.find("EventSystem"), nullptr);
    EXPECT_NE(world.find("EventSystem")->getComponent<ui::InputModule>(), nullptr);

    world.loadScene("Other");
    frames();
    EXPECT_EQ(world.activeScene().name(), "Other");
    // The scene changed, yet the references still hold, so the canvases and layers do not belong
    // to the scene that was active when they were made.
    EXPECT_TRUE(ui.canvas && ui.joycanvas && ui.system);
    EXPECT_NE(world.find("EventSystem"), nullptr);
    EXPECT_EQ(entitiesNamed("Canvas"), 1);
}

TEST_F(UIManagerTest, AFirstShowLoadsOnALaterFramePlacesTheCallbackBeforeShowMe) {
    UIManager& ui = UIManager::GetInstance();
    ui.ShowPanel<ProbePanel>("ProbePanel", E_UI_Layer::System,
                             [](ProbePanel*) { g_events.push_back("callback"); });
    // The request only starts a load: until it is done the name is marked as loading and no panel
    // can be fetched.
    EXPECT_EQ(ui.GetPanel<ProbePanel>("ProbePanel"), nullptr);
    EXPECT_TRUE(ui.IsLoading("ProbePanel"));
    ui.HidePanel("ProbePanel");  // not filed yet: does nothing
    frames();
    ProbePanel* panel = ui.GetPanel<ProbePanel>("ProbePanel");
    ASSERT_NE(panel, nullptr);
    // On a first show the callback runs before ShowMe, so a caller can prepare the panel before it
    // appears. On a repeated show the order is the other way round.
    EXPECT_EQ(g_events, (std::vector<std::string>{"callback", "ShowMe"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"ProbePanel shown"}));

    Entity& e = panel->entity();
    EXPECT_EQ(e.name(), "ProbePanel");
    EXPECT_EQ(e.transform().parent(), &ui.system->transform());
    // The panel is added as the last child of its layer.
    EXPECT_EQ(e.transform().parent()->children().back(), &e.transform());
    // The template's root was placed off (see its file): the panel fills its layer.
    EXPECT_EQ(e.transform().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(e.transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(e.transform().localEulerAngles(), (Vec3{0, 0, 0}));
    auto* rt = ui::RectTransform::of(e);
    // Anchors at opposite corners of the parent with zero offsets tie all four edges to the layer,
    // so the panel takes the full 1080 by 1920 checked below.
    EXPECT_EQ(rt->anchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(rt->anchorMax(), (Vec2{1, 1}));
    EXPECT_EQ(rt->offsetMin(), (Vec2{0, 0}));
    EXPECT_EQ(rt->offsetMax(), (Vec2{0, 0}));
    engine::Rect r = rt->screenRect();
    EXPECT_NEAR(r.width, 1080, 0.01f);
    EXPECT_NEAR(r.height, 1920, 0.01f);
}

TEST_F(UIManagerTest, ASecondShowWhileLoadingOrAfterShowsAgainAndNeverMakesASecondPanel) {
    UIManager& ui = UIManager::GetInstance();
    ui.ShowPanel<ProbePanel>("ProbePanel", E_UI_Layer::System,
                             [](ProbePanel*) { g_events.push_back("first"); });
    // Asks for another layer while the load for System is under way. The pending load is joined,
    // not repeated, and the layer of the first request stands.
    ui.ShowPanel<ProbePanel>("ProbePanel", E_UI_Layer::Bot, [](ProbePanel* p) {
        g_events.push_back(p ? "second" : "second empty");
    });
    frames();
    // The finished load serves the first request as a first show, callback then ShowMe, and then
    // the waiting one as a repeated show, ShowMe then callback.
    EXPECT_EQ(g_events, (std::vector<std::string>{"first", "ShowMe", "ShowMe", "second"}));
    EXPECT_EQ(entitiesNamed("ProbePanel"), 1);
    EXPECT_FALSE(ui.IsLoading("ProbePanel"));

    ProbePanel* panel = ui.GetPanel<ProbePanel>("ProbePanel");
    g_events.clear();
    ui.ShowPanel<ProbePanel>("ProbePanel", E_UI_Layer::Top,
                             [](ProbePanel*) { g_events.push_back("third"); });
    EXPECT_EQ(g_events, (std::vector<std::string>{"ShowMe", "third"}));  // at once, no load
    EXPECT_EQ(panel->transform().parent(), &ui.system->transform());     // stays on its layer
    frames();
    EXPECT_EQ(entitiesNamed("ProbePanel"), 1);

    ui.HidePanel("ProbePanel");
    EXPECT_EQ(g_events.back(), "HideMe");
    EXPECT_EQ(trace.back(), "ProbePanel hidden");
    // Hiding calls HideMe but keeps the panel on file, so the next show needs no load and returns
    // the same object.
    EXPECT_EQ(ui.GetPanel<ProbePanel>("ProbePanel"), panel);  // still filed
    // The panel can also be fetched through its base class, with the same result.
    EXPECT_EQ(ui.GetPanel<BasePanel>("ProbePanel"), panel);
}

TEST_F(UIManagerTest, HidingOrGettingAnUnknownNameDoesNothing) {
    UIManager& ui = UIManager::GetInstance();
    LogCapture log;
    ui.HidePanel("minMapPanel");
    EXPECT_EQ(ui.GetPanel<ProbePanel>("minMapPanel"), nullptr);
    frames();
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(trace.empty());
    // Not even a warning: hiding or asking for a panel that was never shown is an ordinary case.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(UIManagerTest, APanelSurvivesASceneLoadAndIsShownAgainAsTheSameObject) {
    ProbePanel* panel = show();
    ASSERT_NE(panel, nullptr);
    world.loadScene("Other");
    frames();
    EXPECT_EQ(show(), panel);
    // The first pair comes from the load and the second from the repeated show after the scene
    // change, hence the swapped order.
    EXPECT_EQ(g_events, (std::vector<std::string>{"callback", "ShowMe", "ShowMe", "callback"}));
}

TEST_F(UIManagerTest, MissingTemplatesOrPanelClassesAreReportedOnceAndFileNothing) {
    UIManager& ui = UIManager::GetInstance();
    LogCapture log;
    show("Missing");
    EXPECT_EQ(log.count("nothing loaded from \"UI/Missing\""), 1);
    EXPECT_EQ(ui.GetPanel<ProbePanel>("Missing"), nullptr);
    // A failed load must also clear the loading mark, or the name would look busy for good.
    EXPECT_FALSE(ui.IsLoading("Missing"));

    show("NoPanel");
    EXPECT_EQ(log.count("\"UI/NoPanel\" has no panel of the class asked for"), 1);
    // Here the template does load, but it lacks the panel class, so the instance that was made
    // must be removed again.
    EXPECT_EQ(entitiesNamed("NoPanel"), 0);
    // The helper's callback would write its label even if it were given null, so an empty list
    // shows that it was not called at all.
    EXPECT_TRUE(g_events.empty());  // no callback, no ShowMe
}

TEST_F(UIManagerTest, ControlsAreFoundByNameAndKindButNotUnderSwitchedOffEntities) {
    ProbePanel* panel = show();
    ASSERT_NE(panel, nullptr);
    auto* button = panel->GetControl<ui::Button>("ExitButton");
    auto* image = panel->GetControl<ui::Image>("ExitButton");
    ASSERT_TRUE(button && image);
    EXPECT_EQ(&button->entity(), &image->entity());
    // Collected kind by kind: the button before the image.
    ASSERT_EQ(panel->controlDic["ExitButton"].size(), 2u);
    EXPECT_EQ(panel->controlDic["ExitButton"][0].get(), button);
    EXPECT_NE(panel->GetControl<ui::Text>("Title"), nullptr);
    EXPECT_NE(panel->GetControl<ui::Slider>("Volume"), nullptr);
    EXPECT_NE(panel->GetControl<ui::ScrollRect>("List"), nullptr);
    EXPECT_NE(panel->GetControl<ui::InputField>("Name"), nullptr);
    // The panel's own image, filed under the name its entity had when it was made.
    EXPECT_NE(panel->GetControl<ui::Image>("ProbePanelRoot"), nullptr);

    LogCapture log;
    EXPECT_EQ(panel->GetControl<ui::Toggle>("ExitButton"), nullptr);
    // Later was off when the panel gathered its controls. Switching it on now does not add its
    // button, so the lookup below still fails.
    panel->transform().find("Later")->entity().setActive(true);  // collected at creation only
    EXPECT_EQ(panel->GetControl<ui::Button>("LaterButton"), nullptr);
    // Two different failed lookups, one for a wrong kind and one for an uncollected name, give one
    // message each.
    EXPECT_EQ(log.lines.size(), 2u);

    // Buttons and toggles report through the panel.
    g_events.clear();
    button->click();
    // The toggle starts on, so setting it to off is a change and reaches OnValueChanged with
    // false.
    panel->GetControl<ui::Toggle>("Sound")->setIsOn(false);
    EXPECT_EQ(g_events, (std::vector<std::string>{"click ExitButton", "value Sound off"}));
}

TEST_F(UIManagerTest, ATemplateWithoutTheNamedControlsGivesOneClearMessage) {
    ProbePanel* panel = show("BarePanel");
    ASSERT_NE(panel, nullptr);
    LogCapture log;
    // The same lookup fails three times but is reported only the first time, so code that asks
    // every frame does not flood the log.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->GetControl<ui::Button>("StartButton"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Panel \"BarePanel\" has no Button named \"StartButton\""),
              std::string::npos)
        << log.lines[0];
}

TEST_F(UIManagerTest, CustomPointerListenersShareOneDispatcherAndHearTaps) {
    ProbePanel* panel = show();
    auto* button = panel->GetControl<ui::Button>("ExitButton");
    std::vector<std::string> heard;
    // The listeners write to a local list by reference, so the taps they hear must all come before
    // the test ends.
    UIManager::AddCustomEventListener(button, ui::PointerEventKind::PointerDown,
                                      [&](ui::PointerEventData&) { heard.push_back("a"); });
    UIManager::AddCustomEventListener(button, ui::PointerEventKind::PointerDown,
                                      [&](ui::PointerEventData&) { heard.push_back("b"); });
    // The second listener reuses the dispatcher that the first one added to the entity; each
    // listener is an entry of its own in it.
    EXPECT_EQ(button->entity().getComponents<ui::PointerEventDispatcher>().size(), 1u);
    EXPECT_EQ(button->entity().getComponent<ui::PointerEventDispatcher>()->entries.size(), 2u);

    g_events.clear();
    // The button sits 400 units above the middle of the screen, on the main canvas.
    world.input().queuePointer({PointerPhase::Down, {540, 1360}});
    // Half of 1080 is 540, and 960 + 400 gives 1360. Press and release are queued together and
    // both handled in the one frame that follows.
    world.input().queuePointer({PointerPhase::Up, {540, 1360}});
    frames(1);
    // Listeners of one kind are called in the order they were added, and they do not keep the tap
    // from the button, which still reports its click.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g_events, (std::vector<std::string>{"click ExitButton"}));

    // With the main canvas's ray caster off, taps pass through it.
    UIManager::GetInstance().canvas->getComponent<ui::GraphicRaycaster>()->setEnabled(false);
    world.input().queuePointer({PointerPhase::Down, {540, 1360}});
    world.input().queuePointer({PointerPhase::Up, {540, 1360}});
    frames(1);
    // The same tap again adds nothing: the count is still the two entries from before the ray
    // caster was switched off.
    EXPECT_EQ(heard.size(), 2u);
}
