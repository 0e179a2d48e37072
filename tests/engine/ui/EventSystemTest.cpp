// Pointer routing: the topmost element across canvases, clicks, drags, handlers
// found on ancestors, and the keyboard as a finger.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventDispatcher.h"
#include "engine/ui/PointerHandler.h"

using namespace engine;
using namespace engine::ui;
using canvastest::Box;
using canvastest::CanvasTest;

namespace {

// Records every kind of pointer event it takes as "kind@x,y".
struct Recorder {
    std::vector<std::string> calls;
    void attach(PointerHandler& h, bool drags = true) {
        auto rec = [this](const char* kind) {
            return [this, kind](PointerEventData& e) {
                calls.push_back(std::string(kind) + "@" + std::to_string(int(e.position.x)) + "," +
                                std::to_string(int(e.position.y)));
            };
        };
        h.onPointerDown = rec("down");
        h.onPointerUp = rec("up");
        h.onPointerClick = rec("click");
        if (drags) {
            h.onBeginDrag = rec("begin");
            h.onDrag = rec("drag");
            h.onEndDrag = rec("end");
        }
    }
};

class Routing : public CanvasTest {
  protected:
    void pointer(PointerPhase phase, float x, float y) {
        world.input().queuePointer({phase, {x, y}});
        world.step(1.0f / 60);
    }
    void tap(float x, float y) {
        pointer(PointerPhase::Down, x, y);
        pointer(PointerPhase::Up, x, y);
    }
};

const Box kLeft{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {500, 500}};     // (0,0)-(500,500)
const Box kRight{{0, 0}, {0, 0}, {0, 0}, {500, 0}, {500, 500}};  // (500,0)-(1000,500)

}  // namespace

TEST_F(Routing, TheTopmostElementWinsBySortOrderThenDrawingOrder) {
    // Registered in the opposite order to their sort orders.
    Entity* high = canvas("High", 5);
    Entity* low = canvas("Low", 0);
    Entity* lowBox = box(low, "LowBox", kLeft);
    Entity* highBox = box(high, "HighBox", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}});
    Entity* parent = box(low, "Parent", kRight);
    Entity* child = box(parent, "Child", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
    Entity* later = box(low, "Later", {{0, 0}, {0, 0}, {0, 0}, {900, 0}, {200, 200}});

    EXPECT_EQ(hitAt(100, 100), highBox);  // the higher canvas, though made first
    EXPECT_EQ(hitAt(300, 300), lowBox);   // only the lower canvas is there
    EXPECT_EQ(hitAt(550, 50), child);     // a child is drawn over its parent
    EXPECT_EQ(hitAt(700, 300), parent);
    EXPECT_EQ(hitAt(950, 100), later);  // a later sibling over an earlier one
    EXPECT_EQ(hitAt(1050, 1000), nullptr);

    high->getComponent<Canvas>()->sortOrder = -1;  // now below
    EXPECT_EQ(hitAt(100, 100), lowBox);

    // Elements that take no pointers, are switched off or are not drawn let it through.
    lowBox->getComponent<ui::Image>()->raycastTarget = false;
    EXPECT_EQ(hitAt(100, 100), highBox);
    highBox->setActive(false);
    EXPECT_EQ(hitAt(100, 100), nullptr);
}

TEST_F(Routing, ADisabledRayCasterLetsPointersThroughToTheCanvasBelow) {
    Entity* top = canvas("Top", 1);
    Entity* below = canvas("Below", 0);
    Recorder upper, lower;
    upper.attach(*box(top, "Upper", kLeft)->addComponent<PointerHandler>());
    lower.attach(*box(below, "Lower", kLeft)->addComponent<PointerHandler>());

    tap(100, 100);
    EXPECT_EQ(upper.calls,
              (std::vector<std::string>{"down@100,100", "up@100,100", "click@100,100"}));
    EXPECT_TRUE(lower.calls.empty());

    top->getComponent<GraphicRaycaster>()->setEnabled(false);
    tap(100, 100);
    EXPECT_EQ(upper.calls.size(), 3u);
    EXPECT_EQ(lower.calls.size(), 3u);

    top->getComponent<GraphicRaycaster>()->setEnabled(true);
    below->getComponent<GraphicRaycaster>()->setEnabled(false);
    top->setActive(false);  // an inactive canvas takes nothing either
    tap(100, 100);
    EXPECT_EQ(upper.calls.size(), 3u);
    EXPECT_EQ(lower.calls.size(), 3u);
}

TEST_F(Routing, AClickIsADownAndAnUpOnTheSameElement) {
    Entity* c = canvas("C", 0);
    auto* left = box(c, "Left", kLeft)->addComponent<Button>();
    auto* right = box(c, "Right", kRight)->addComponent<Button>();
    int leftClicks = 0, rightClicks = 0;
    left->onClick.addListener([&] { ++leftClicks; });
    right->onClick.addListener([&] { ++rightClicks; });

    pointer(PointerPhase::Down, 100, 100);
    EXPECT_TRUE(left->isPressed());
    pointer(PointerPhase::Move, 600, 100);
    pointer(PointerPhase::Up, 600, 100);  // released over the other button
    EXPECT_EQ(leftClicks + rightClicks, 0);
    EXPECT_FALSE(left->isPressed());  // the up went to the button pressed

    pointer(PointerPhase::Down, 600, 100);
    pointer(PointerPhase::Move, 100, 100);
    pointer(PointerPhase::Move, 700, 200);  // wandering off and back still counts
    pointer(PointerPhase::Up, 700, 200);
    EXPECT_EQ(rightClicks, 1);

    // Both in one frame, as a quick tap arrives.
    world.input().queuePointer({PointerPhase::Down, {50, 50}});
    world.input().queuePointer({PointerPhase::Up, {50, 50}});
    world.step(1.0f / 60);
    EXPECT_EQ(leftClicks, 1);

    left->setInteractable(false);
    tap(50, 50);
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(Routing, HandlersAreFoundOnTheNearestAncestorThatTakesTheKind) {
    Entity* c = canvas("C", 0);
    Entity* panel = box(c, "Panel", kLeft);
    Entity* icon = box(panel, "Icon", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
    Recorder panelCalls;
    panelCalls.attach(*panel->addComponent<PointerHandler>(), false);
    // The icon's own handler takes only the down; its dispatcher only the click.
    std::vector<std::string> iconCalls;
    icon->addComponent<PointerHandler>()->onPointerDown = [&](PointerEventData& e) {
        iconCalls.push_back("down");
        EXPECT_EQ(e.pointerPress.get(), icon);
    };
    auto* dispatcher = icon->addComponent<PointerEventDispatcher>();
    dispatcher->addListener(PointerEventKind::PointerClick,
                            [&](PointerEventData&) { iconCalls.push_back("click1"); });
    dispatcher->addListener(PointerEventKind::PointerClick,
                            [&](PointerEventData&) { iconCalls.push_back("click2"); });

    tap(50, 50);
    EXPECT_EQ(iconCalls, (std::vector<std::string>{"down", "click1", "click2"}));
    EXPECT_EQ(panelCalls.calls, (std::vector<std::string>{"up@50,50"}));
}

TEST_F(Routing, ADragBeginsPastTheThresholdAndIsNoClick) {
    Entity* c = canvas("C", 0);
    Recorder r;
    r.attach(*box(c, "Pad", kLeft)->addComponent<PointerHandler>());
    EventSystem::of(world).dragThreshold = 10;

    pointer(PointerPhase::Down, 100, 100);
    pointer(PointerPhase::Move, 105, 100);  // within the threshold: no drag yet
    pointer(PointerPhase::Move, 130, 100);
    pointer(PointerPhase::Move, 900, 900);  // drags keep going outside the element
    pointer(PointerPhase::Up, 900, 900);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"down@100,100", "begin@130,100", "drag@130,100",
                                                 "drag@900,900", "up@900,900", "end@900,900"}));
}

TEST_F(Routing, AnElementDestroyedWhilePressedGetsNothingMore) {
    Entity* c = canvas("C", 0);
    Recorder r;
    Entity* pad = box(c, "Pad", kLeft);
    r.attach(*pad->addComponent<PointerHandler>());
    pointer(PointerPhase::Down, 100, 100);
    world.destroy(pad);
    world.step(1.0f / 60);  // gone at the end of this frame
    pointer(PointerPhase::Move, 300, 300);
    pointer(PointerPhase::Up, 300, 300);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"down@100,100"}));
}

// ---------------------------------------------------------------- keyboard finger

class KeyboardAsFinger : public Routing {
  protected:
    void SetUp() override {
        Routing::SetUp();
        joy = canvas("Joy", 0);
        // A 200-pixel ring centred at (300, 300).
        ring = box(joy, "Ring", {{0, 0}, {0, 0}, {.5f, .5f}, {300, 300}, {200, 200}});
        r.attach(*ring->addComponent<PointerHandler>());
        EventSystem::of(world).keyboardFinger().setAnchor(*RectTransform::of(*ring));
    }
    void key(KeyCode k, bool down) {
        world.input().queueKey(k, down);
        world.step(1.0f / 60);
    }
    Entity* joy = nullptr;
    Entity* ring = nullptr;
    Recorder r;
};

TEST_F(KeyboardAsFinger, PressesAtTheRingMovesTowardsTheKeysAndLiftsOnRelease) {
    key(KeyCode::Right, true);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"down@300,300", "begin@400,300", "drag@400,300"}));
    key(KeyCode::W, true);  // right and up: the diagonal, one reach from the press
    EXPECT_EQ(r.calls.back(), "drag@370,370");
    key(KeyCode::Right, false);
    EXPECT_EQ(r.calls.back(), "drag@300,400");
    key(KeyCode::W, false);
    EXPECT_EQ(r.calls.back(), "end@300,400");
    EXPECT_EQ(r.calls[r.calls.size() - 2], "up@300,400");
    r.calls.clear();
    world.step(1.0f / 60);
    EXPECT_TRUE(r.calls.empty());  // nothing while no key is held
}

TEST_F(KeyboardAsFinger, OpposingKeysLiftAndAHiddenJoystickTakesNothing) {
    key(KeyCode::A, true);
    key(KeyCode::D, true);  // left and right cancel out: the finger lifts
    EXPECT_EQ(r.calls.back(), "end@200,300");
    r.calls.clear();
    key(KeyCode::A, false);
    EXPECT_EQ(r.calls.front(), "down@300,300");
    KeyboardFinger& finger = EventSystem::of(world).keyboardFinger();

    joy->setActive(false);  // the joystick hidden while held: lifted, and no new press
    world.step(1.0f / 60);
    EXPECT_FALSE(finger.isDown());
    key(KeyCode::S, true);
    EXPECT_FALSE(finger.isDown());

    // A ring hidden on its own (a floating joystick between touches) still takes the key.
    joy->setActive(true);
    ring->setActive(false);
    world.step(1.0f / 60);
    EXPECT_TRUE(finger.isDown());
    key(KeyCode::S, false);

    finger.clearAnchor(*RectTransform::of(*ring));
    key(KeyCode::Up, true);
    EXPECT_FALSE(finger.isDown());
}

TEST_F(KeyboardAsFinger, KeysTypedIntoAFocusedTextFieldDoNotSteer) {
    Entity* e = box(joy, "Name", {{0, 0}, {0, 0}, {0, 0}, {600, 600}, {300, 100}});
    auto* field = e->addComponent<InputField>();
    field->activateInputField();
    key(KeyCode::W, true);
    EXPECT_TRUE(r.calls.empty());
    key(KeyCode::Return, true);  // the edit ends; the held key now steers
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(r.calls.front(), "down@300,300");
}
