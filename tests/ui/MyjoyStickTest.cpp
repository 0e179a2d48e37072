// The joystick: input in ring radii with the edge, twice the distance and the
// dead zone; the three modes; hiding; the keyboard finger; the canvas binding.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraJoyCanvasInit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "support/FlowWorld.h"
#include "ui/MyjoyStick.h"

using namespace engine;

namespace {

// At the shipped window of 540 x 960 px the canvas halves its 1080 x 1920
// reference: the ring, 380 units across and resting 560 units below the panel's
// centre, is 95 px in radius around (270, 200) on the screen.
constexpr float kRadius = 95;
// Half the 540 px width, and 480 - 560 / 2 = 200 px up from the bottom edge, since two canvas
// units make one pixel and y grows upwards.
const Vec2 kRest{270, 200};

// Drives the panel's pointer handlers directly, so most checks need no frame between a touch and
// its result; only the event system test goes through queued input.
class MyjoyStickTest : public FlowWorld {
  protected:
    // The window size is set before the scene loads, because the kRadius and kRest pixels hold
    // only at 540 x 960. Showing the panel is what fills MyjoyStick::Instance. A failed assertion
    // here makes the test framework skip the test body, so the tests may use stick without a null
    // check.
    void SetUp() override {
        FlowWorld::SetUp();
        Screen::width = 540;
        Screen::height = 960;
        load("Level3");
        frames(2);
        gm().IsloadingEnd = true;
        gm().GameType = E_GameType::Starting;
        UIManager::GetInstance().ShowPanel<MyjoyStick>("JoyStickPanel", E_UI_Layer::JoyCanvas);
        frames(2);
        stick = MyjoyStick::Instance.get();
        ASSERT_NE(stick, nullptr);
    }
    // Setting the field is not enough: SetMode applies the mode, and the tests look at the ring
    // straight afterwards without running a frame.
    void use(JoystickType type) {
        stick->joystickType = type;
        stick->SetMode();
    }
    static ui::PointerEventData at(Vec2 p) {
        ui::PointerEventData e;
        e.position = p;
        return e;
    }
    void down(Vec2 p) {
        auto e = at(p);
        stick->OnPointerDown(e);
    }
    void drag(Vec2 p) {
        auto e = at(p);
        stick->OnDrag(e);
    }
    // The position may be left out, because the outcomes checked after a release do not depend on
    // where the finger was lifted.
    void up(Vec2 p = {}) {
        auto e = at(p);
        stick->OnPointerUp(e);
    }
    // The ring is read in screen pixels but the knob in canvas units relative to its anchor, so
    // the same offset is twice as large in knob().
    Vec2 ringCentre() { return stick->background->screenPivot(); }
    Vec2 knob() { return stick->handle->anchoredPosition(); }
    bool ringShown() { return active(stick->background.get()); }
    static void expectNear(Vec2 a, Vec2 b, float tolerance = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
    }

    MyjoyStick* stick = nullptr;
};

}  // namespace

TEST_F(MyjoyStickTest, InputIsTheOffsetInRingRadiiClampedToTheEdgeWithTheKnobUnderTheFinger) {
    use(JoystickType::Fixed);
    stick->SetDeadZone(0);
    expectNear(ringCentre(), kRest, 0.01f);
    // (57, 76) is 95 px long, exactly one radius, so the input is (57 / 95, 76 / 95) = (0.6, 0.8).
    // (114, 152) is two radii long and is cut back to the same input and knob place.
    struct Case {
        Vec2 finger;  // offset from the ring's centre, screen px
        Vec2 input;
        Vec2 knob;  // in canvas units, twice the pixels
    } cases[] = {
        {{57, 76}, {0.6f, 0.8f}, {114, 152}},    // on the edge: length 1 as it is
        {{114, 152}, {0.6f, 0.8f}, {114, 152}},  // twice as far: the unit vector, knob on edge
        {{-47.5f, 0}, {-0.5f, 0}, {-95, 0}},     // inside
        {{0, -1}, {0, -1 / kRadius}, {0, -2}},   // dead zone 0: any offset steers
    };
    for (const Case& c : cases) {
        down(kRest + c.finger);
        expectNear(stick->input, c.input);
        expectNear(knob(), c.knob, 0.01f);
        // The small allowance covers float rounding when a long offset is scaled back to length 1.
        EXPECT_LE(stick->input.magnitude(), 1.0f + 1e-5f);
        up();
    }
}

TEST_F(MyjoyStickTest, OffsetsWithinTheDeadZoneGiveNoInput) {
    use(JoystickType::Fixed);
    // The sign is dropped, so -0.2 reads back as 0.2, a share of the ring's radius.
    stick->SetDeadZone(-0.2f);
    EXPECT_FLOAT_EQ(stick->DeadZone(), 0.2f);
    down(kRest + Vec2{0.15f * kRadius, 0});
    EXPECT_EQ(stick->input, (Vec2{0, 0}));
    // Past the dead zone the offset counts in full: 0.3 radii give 0.3, not the 0.1 beyond the
    // zone, so the input jumps from 0 to at least 0.2 when the finger leaves it.
    drag(kRest + Vec2{0, 0.3f * kRadius});
    expectNear(stick->input, {0, 0.3f});
}

TEST_F(MyjoyStickTest, FixedRingNeverMovesOrHidesAndPressAndReleaseTellTheLevel) {
    use(JoystickType::Fixed);
    // The player must be crouching first, or the later check that a touch makes it stand would
    // prove nothing.
    PlayerControllor::Instance->HideMyself(true);
    frames(2);
    ASSERT_TRUE(PlayerControllor::Instance->HandleCrouch());
    // Cleared so that the press is seen to set it; the release then has to clear it again.
    gm().IsShowStartPanel = false;
    // Far from the ring, at an offset of (-220, 550) px: a ring that jumped to the finger would
    // show up in the centre check.
    down({50, 750});
    EXPECT_TRUE(gm().IsShowStartPanel);
    frames(2);
    EXPECT_FALSE(PlayerControllor::Instance->HandleCrouch()) << "a touch makes the player stand";
    expectNear(ringCentre(), kRest, 0.01f);
    up();
    EXPECT_FALSE(gm().IsShowStartPanel);
    EXPECT_TRUE(ringShown());
    EXPECT_EQ(stick->input, (Vec2{0, 0}));
    EXPECT_EQ(knob(), (Vec2{0, 0}));
}

TEST_F(MyjoyStickTest, FloatingAndDynamicRingsAppearUnderTheFingerAndHideOnRelease) {
    for (JoystickType type : {JoystickType::Floating, JoystickType::Dynamic}) {
        use(type);
        EXPECT_FALSE(ringShown());
        down({300, 700});
        EXPECT_TRUE(ringShown());
        // The ring's centre lands on the finger itself, so the press alone has no offset and gives
        // no input until a drag.
        expectNear(ringCentre(), {300, 700}, 0.01f);
        EXPECT_EQ(stick->input, (Vec2{0, 0}));
        up();
        EXPECT_FALSE(ringShown());
    }
}

TEST_F(MyjoyStickTest, ADynamicRingFollowsAFingerBeyondItsThreshold) {
    use(JoystickType::Dynamic);
    // The threshold is in ring radii. A finger at 1.5 radii is 0.5 beyond it, so the ring moves by
    // that 0.5 and the finger ends up on its edge, with input 1.
    stick->MoveThreshold = 1;
    Vec2 press{200, 500};
    down(press);
    drag(press + Vec2{1.5f * kRadius, 0});
    expectNear(ringCentre(), press + Vec2{0.5f * kRadius, 0}, 0.01f);
    expectNear(stick->input, {1, 0});
    // The finger is 1.0 radii from the press but only 0.5 from the ring, which has moved by 0.5.
    // The ring does not slide back when the finger returns within the threshold.
    drag(press + Vec2{1.0f * kRadius, 0});  // measured from the moved ring
    expectNear(stick->input, {0.5f, 0});
    expectNear(ringCentre(), press + Vec2{0.5f * kRadius, 0}, 0.01f);

    use(JoystickType::Floating);  // a floating ring never follows
    down(press);
    drag(press + Vec2{1.5f * kRadius, 0});
    expectNear(ringCentre(), press, 0.01f);
}

TEST_F(MyjoyStickTest, HidingWhileHeldResetsEverythingAndShowingAgainRestoresAFixedRing) {
    use(JoystickType::Fixed);
    Entity& joyCanvas = *UIManager::GetInstance().joycanvas;
    Entity& mainCanvas = *UIManager::GetInstance().canvas;
    frames(1);
    EXPECT_TRUE(gm().IsCanvas);
    EXPECT_FALSE(mainCanvas.getComponent<ui::GraphicRaycaster>()->isEnabled())
        << "the in-game panel keeps the main canvas deaf while the joystick shows";
    down(kRest + Vec2{100, 0});
    // Without a live input here, the zero checks after hiding would pass even if nothing were
    // reset.
    ASSERT_NE(stick->input, (Vec2{0, 0}));

    UIManager::GetInstance().HidePanel("JoyStickPanel");
    EXPECT_EQ(stick->input, (Vec2{0, 0}));
    EXPECT_EQ(knob(), (Vec2{0, 0}));
    // Asks for the ring's own flag, since a hidden parent panel would make the ring invisible in
    // any case.
    EXPECT_FALSE(stick->background->entity().activeSelf()) << "the ring itself is hidden";
    EXPECT_FALSE(shown("JoyStickPanel"));
    EXPECT_FALSE(gm().IsCanvas);
    // Hiding leaves this flag true, whereas an ordinary release leaves it false.
    EXPECT_TRUE(gm().IsShowStartPanel);
    EXPECT_FALSE(joyCanvas.getComponent<ui::GraphicRaycaster>()->isEnabled());
    // The joystick's own changes are checked right after hiding, but the main canvas is given a
    // frame before it must take touches again.
    frames(1);
    EXPECT_TRUE(mainCanvas.getComponent<ui::GraphicRaycaster>()->isEnabled());

    UIManager::GetInstance().ShowPanel<MyjoyStick>("JoyStickPanel", E_UI_Layer::JoyCanvas);
    EXPECT_TRUE(ringShown());
    expectNear(ringCentre(), kRest, 0.01f);
    EXPECT_TRUE(joyCanvas.getComponent<ui::GraphicRaycaster>()->isEnabled());
}

TEST_F(MyjoyStickTest, TouchesAndTheKeyboardReachItThroughTheEventSystem) {
    use(JoystickType::Dynamic);
    world.input().queuePointer({PointerPhase::Down, {200, 500}});
    frames(1);
    EXPECT_TRUE(ringShown());
    // Two radii to the right, so the input is held at length 1.
    world.input().queuePointer({PointerPhase::Move, {200 + kRadius * 2, 500}});
    frames(1);
    expectNear(stick->input, {1, 0});
    world.input().queuePointer({PointerPhase::Up, {200 + kRadius * 2, 500}});
    frames(1);
    EXPECT_EQ(stick->input, (Vec2{0, 0}));

    world.input().queueKey(KeyCode::W, true);
    // Holding W acts as a finger pushed straight up. Two frames are allowed here where each
    // pointer event above has one.
    frames(2);
    EXPECT_TRUE(ringShown());
    expectNear(stick->input, {0, 1}, 0.01f);
    world.input().queueKey(KeyCode::W, false);
    frames(2);
    EXPECT_EQ(stick->input, (Vec2{0, 0}));
}

TEST_F(MyjoyStickTest, ShowingBindsTheJoystickCanvasToTheScenesMainCamera) {
    // This pointer is used again after the scene change, so the test relies on the joystick canvas
    // outliving the scene that first showed it.
    auto* canvas = UIManager::GetInstance().joycanvas->getComponent<ui::Canvas>();
    EXPECT_EQ(canvas->renderMode, ui::RenderMode::Camera);
    EXPECT_EQ(canvas->worldCamera.get(), world.find("Main Camera"));

    world.loadScene("Bare");  // no camera there
    frames(2);
    // Binding is done anew at each showing: with no camera to find, the canvas must fall back to
    // Overlay and drop the old scene's camera.
    UIManager::GetInstance().ShowPanel<MyjoyStick>("JoyStickPanel", E_UI_Layer::JoyCanvas);
    EXPECT_EQ(canvas->renderMode, ui::RenderMode::Overlay);
    EXPECT_FALSE(canvas->worldCamera);
}
