// Toggles, sliders, scroll views and text fields driven by the pointer.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using namespace engine::ui;
using canvastest::Box;

namespace {

class Widgets : public canvastest::CanvasTest {
  protected:
    // Each event gets a frame of its own, so a press and its release are never handled in the same
    // step.
    void pointer(PointerPhase phase, float x, float y) {
        world.input().queuePointer({phase, {x, y}});
        world.step(1.0f / 60);
    }
    void tap(float x, float y) {
        pointer(PointerPhase::Down, x, y);
        pointer(PointerPhase::Up, x, y);
    }
    // The single Move covers the whole distance, so a widget sees just two distinct positions, the
    // start and the end. The Up repeats the end point.
    void drag(Vec2 from, Vec2 to) {
        pointer(PointerPhase::Down, from.x, from.y);
        pointer(PointerPhase::Move, to.x, to.y);
        pointer(PointerPhase::Up, to.x, to.y);
    }
    Entity* c = nullptr;
    void SetUp() override {
        CanvasTest::SetUp();
        c = canvas("C", 0);
    }
};

// Anchors and pivot all sit at the bottom-left, so x and y are the box's lower-left corner within
// its parent. For a direct child of the canvas these are the same numbers the tests pass to tap
// and drag.
Box at(float x, float y, float w, float h) {
    return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}};
}

}  // namespace

TEST_F(Widgets, AToggleFlipsOnClickAndShowsItsCheckMark) {
    Entity* e = box(c, "Sound", at(0, 0, 200, 200));
    auto* toggle = e->addComponent<Toggle>();
    // The mark covers only the corner up to (50, 50), so the taps at (100, 100) land on the
    // toggle's own box.
    auto* check = box(e, "Check", at(0, 0, 50, 50))->getComponent<ui::Image>();
    toggle->graphic = check;
    std::vector<bool> values;
    toggle->onValueChanged.addListener([&](bool v) { values.push_back(v); });
    tap(100, 100);
    tap(100, 100);
    // A new toggle starts on, which is why the first click reports false.
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
    // The setter notifies like a click, adding a third value. The variant without notify still
    // updates the check mark but leaves the count at three.
    toggle->setIsOn(false);
    EXPECT_FALSE(check->enabled());
    toggle->setIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(Widgets, ASliderTakesItsValueFromWhereItIsPressedAndDragged) {
    Entity* e = box(c, "Volume", at(0, 0, 1000, 100));
    auto* slider = e->addComponent<Slider>();
    // The fill starts with no size of its own. Its width comes from the slider, 0.75 of the
    // 1000-wide track here.
    Entity* fill = box(e, "Fill", at(0, 0, 0, 0));
    slider->fillRect = RectTransform::of(*fill);
    std::vector<float> values;
    slider->onValueChanged.addListener([&](float v) { values.push_back(v); });

    drag({250, 50}, {750, 50});
    // The press alone sets 250 / 1000 = 0.25 and the move sets 0.75. The release at the same spot
    // changes nothing, so it reports nothing.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_NEAR(screenRect(fill).width, 750, 0.01f);  // the fill stretches to the value
    drag({900, 50}, {2000, 50});                      // beyond the end: clamped
    EXPECT_FLOAT_EQ(slider->value(), 1);

    slider->setMaxValue(10);
    slider->wholeNumbers = true;
    tap(333, 50);
    // 333 / 1000 of a range of 10 is 3.33, which whole numbers round to 3.
    EXPECT_FLOAT_EQ(slider->value(), 3);
    slider->setInteractable(false);
    // This press would give 8 if the slider still listened.
    tap(800, 50);
    EXPECT_FLOAT_EQ(slider->value(), 3);
}

TEST_F(Widgets, AScrollViewMovesItsContentWithinBoundsAndClipsIt) {
    // A 400-unit-high view on content 1000 high, pinned to the view's top.
    Entity* view = box(c, "View", at(0, 0, 400, 400));
    auto* scroll = view->addComponent<ScrollRect>();
    Entity* content = box(view, "Content", {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {400, 1000}});
    scroll->content = RectTransform::of(*content);
    Entity* row = box(content, "LastRow", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 100}});
    auto* rt = RectTransform::of(*content);

    // The content hangs from the view's top at 400 down to -600, so it covers this point while the
    // last row lies at -600 to -500.
    EXPECT_EQ(hitAt(200, 50), content);  // the last row is below the view: clipped
    drag({200, 100}, {200, 400});        // drag up by 300
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 300);
    // The drag asks for 300 + 950 = 1250, but the content can travel only 1000 - 400 = 600. At
    // that offset the last row sits at 0 to 100, under the point tested next.
    drag({200, 50}, {300, 1000});  // far up and sideways: stops at the end, no sideways move
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 600);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 0);
    EXPECT_EQ(hitAt(200, 50), row);
    drag({200, 350}, {200, -2000});
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 0);
}

TEST_F(Widgets, ATextFieldTakesTypingWhileFocusedAndEndsItsEditOnAPressElsewhere) {
    Entity* e = box(c, "Name", at(0, 0, 400, 100));
    auto* field = e->addComponent<InputField>();
    Entity* label = world.createEntity("Label", &e->transform());
    label->addComponent<RectTransform>()->fillParent();
    field->textComponent = label->addComponent<Text>();
    // The limit counts characters, not bytes: the accented e takes two bytes, so the five
    // characters kept below are six bytes long.
    field->characterLimit = 5;
    std::vector<std::string> ended;
    field->onEndEdit.addListener([&](const std::string& s) { ended.push_back(s); });
    EventSystem& es = EventSystem::of(world);

    es.textInput("ignored");  // nothing focused
    tap(100, 50);
    ASSERT_TRUE(field->isFocused());
    es.textInput("h\xc3\xa9llo!!");  // five characters kept, the e with its accent whole
    EXPECT_EQ(field->text(), "h\xc3\xa9llo");
    // Backspace arrives through the input queue and needs a frame to act, while textInput takes
    // effect at once.
    world.input().queueKey(KeyCode::Backspace, true);
    world.step(1.0f / 60);
    EXPECT_EQ(field->text(), "h\xc3\xa9ll");
    EXPECT_EQ(label->getComponent<Text>()->text, "h\xc3\xa9ll");

    tap(800, 800);  // a press elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    // The listener hears one call with the final text, not one for each change.
    EXPECT_EQ(ended, (std::vector<std::string>{"h\xc3\xa9ll"}));
    es.textInput("x");
    EXPECT_EQ(field->text(), "h\xc3\xa9ll");
}

namespace {
struct Pinger : Behaviour {
    int pings = 0;
    void Ping() { ++pings; }
};
}  // namespace
// Registering the operation under a name is what lets a string such as "Pinger.Ping" find the
// method.
TIPTOE_TYPE(Pinger) {
    t.base<Behaviour>().op("Ping", &Pinger::Ping);
}

TEST_F(Widgets, AButtonRunsTheOperationsItsDataNamesOnItselfOrAnAncestor) {
    // The component sits on the canvas, not on the button, so the call has to climb to an ancestor
    // to find it.
    auto* pinger = c->addComponent<Pinger>();
    Entity* e = box(c, "Go", at(0, 0, 200, 200));
    auto* button = e->addComponent<Button>();
    // One call works, one names an operation the component lacks, and one names a component type
    // that does not exist. Each bad call logs its own message, and the good one still runs.
    button->onClickCalls = {"Pinger.Ping", "Pinger.Pong", "Nobody.Ping"};
    LogCapture log;
    tap(100, 100);
    EXPECT_EQ(pinger->pings, 1);
    EXPECT_EQ(log.count("Pinger has no operation \"Pong\""), 1);
    EXPECT_EQ(log.count("unknown component \"Nobody\""), 1);
}
