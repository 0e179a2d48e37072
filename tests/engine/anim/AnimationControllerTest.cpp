/*
 * Plays fixture controllers on a small hierarchy (a hero with an arm and a body) and checks
 * states, poses, events and log lines after an exact number of frames. A controller asset is
 * loaded by path and put on an entity; tests then set parameters, step the world and read back the
 * state names and local transforms. Parameters are acted on by the next step, so the order set,
 * run, check matters, while play() switches at once. Most expected numbers follow from the fixed
 * frame length and from the keys in the fixture files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/services/Log.h"
#include "engine/data/Resources.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/anim/AnimationSystem.h"
#include "support/SceneWorld.h"

using namespace engine;

// Receives the animation event "OnStep".
class AnimTestStepCounter : public Behaviour {
  public:
    int steps = 0;
    void OnStep() { ++steps; }
};
// Registers the method under the name the clips' events carry. The event is dispatched by that
// string, so without this entry the counter would not move.
TIPTOE_TYPE(AnimTestStepCounter) {
    t.base<Behaviour>().op("OnStep", &AnimTestStepCounter::OnStep);
}

namespace {

// A blend of 0.5 s takes four frames and one of 0.25 s takes two; the frame counts passed to run()
// rest on this.
constexpr float kDt = 0.125f;  // exact in binary, so blend ends land on whole frames

// The members are initialised in the order they are declared: the world first, then the hero, then
// the two children that need the hero's transform. Keep that order when adding entities.
class AnimationControllerTest : public ::testing::Test {
  protected:
    AnimationControllerTest() { useFixtureAssets("anim"); }

    World world;
    Entity* hero = world.createEntity("Hero");
    Entity* arm = world.createEntity("Arm", &hero->transform());
    Entity* body = world.createEntity("Body", &hero->transform());

    // Uses EXPECT and not ASSERT because a fatal assertion can't be used in a function that
    // returns a value. A failed load is therefore reported, and the test goes on.
    AnimationController* animate(Entity* e, const std::string& controllerPath) {
        std::string error;
        auto asset = Resources::load<AnimationControllerAsset>(controllerPath, &error);
        EXPECT_TRUE(asset) << error;
        auto* c = e->addComponent<AnimationController>();
        c->setController(asset);
        return c;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.step(kDt);
    }
    Vec3 armAt() const { return arm->transform().localPosition(); }
};

// Checks each component on its own, so a failure names the axis that is off.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(AnimationControllerTest, TriggerWaitsForATransitionAndIsConsumedByExactlyOne) {
    // Base: A -(Go and GateA)-> B -(Go)-> C. Second layer: X -(Go and GateX)-> Y.
    auto* ctl = animate(hero, "Anim/Test/Triggers.controller");
    ctl->setTrigger("Go");
    run(3);
    EXPECT_EQ(ctl->getCurrentStateName(0), "A");
    // getBool reads triggers too, which is how the tests see whether one is still pending.
    EXPECT_TRUE(ctl->getBool("Go")) << "no transition could take it, so it stays set";

    ctl->setBool("GateA", true);
    // Both gates open in the same frame, so both layers could take the one pending trigger. Only
    // the base layer may.
    ctl->setBool("GateX", true);
    run(1);
    EXPECT_EQ(ctl->getCurrentStateName(0), "B");
    EXPECT_EQ(ctl->getCurrentStateName(1), "X") << "the base layer took the trigger first";
    EXPECT_FALSE(ctl->getBool("Go"));
    // B could leave on Go as well, so a trigger that was not cleared would carry the base layer on
    // to C within these frames.
    run(3);
    EXPECT_EQ(ctl->getCurrentStateName(0), "B") << "one trigger, one transition";

    ctl->setTrigger("Go");
    run(1);
    EXPECT_EQ(ctl->getCurrentStateName(0), "C");
    EXPECT_EQ(ctl->getCurrentStateName(1), "X");

    ctl->setTrigger("Go");  // C has no way out: the second layer gets it
    run(1);
    EXPECT_EQ(ctl->getCurrentStateName(1), "Y");
    EXPECT_FALSE(ctl->getBool("Go"));

    ctl->setTrigger("Go");
    // Set and reset with no frame between, so no transition gets to see it.
    ctl->resetTrigger("Go");
    EXPECT_FALSE(ctl->getBool("Go"));
}

TEST_F(AnimationControllerTest, CurrentClipIsTheSourceUntilTheBlendEnds) {
    auto* ctl =
        animate(hero, "Anim/Test/Rig.controller");  // Idle keys arm (0,1,0), Walk keys (2,0,0)
    run(1);
    expectNear(armAt(), {0, 1, 0});
    ctl->setFloat("WalkSpeed", 2);  // Idle -> Walk over 0.5 s; Walk plays at WalkSpeed
    for (int frame = 1; frame <= 3; ++frame) {
        run(1);
        // The weight of Walk: 0.125 / 0.5 = 0.25 after the first frame, which puts the arm at
        // (0.5, 0.75, 0), and 0.75 after the third, at (1.5, 0.25, 0).
        const float w = frame * kDt / 0.5f;
        EXPECT_TRUE(ctl->isInTransition()) << frame;
        EXPECT_EQ(ctl->getCurrentClipName(0), "Idle") << frame;
        EXPECT_EQ(ctl->getNextStateName(0), "Walk") << frame;
        expectNear(armAt(), {2 * w, 1 - w, 0});
    }
    // The fourth frame brings the weight to 1. The blend ends in that same frame, and only now do
    // the current getters name Walk.
    run(1);
    EXPECT_FALSE(ctl->isInTransition());
    EXPECT_EQ(ctl->getCurrentClipName(0), "Walk");
    expectNear(armAt(), {2, 0, 0});
    // Walk entered four frames ago and runs at twice its speed: one whole play.
    EXPECT_NEAR(ctl->getCurrentNormalizedTime(0), 1.0f, 1e-5f);

    ctl->setFloat("WalkSpeed", 0);  // no blend back
    run(1);
    EXPECT_EQ(ctl->getCurrentClipName(0), "Idle");
    EXPECT_FALSE(ctl->isInTransition());
}

TEST_F(AnimationControllerTest, BoolTransitionsBothWaysAndAnyStateDoesNotRestartItsState) {
    // Sets the body's rest pose before the controller touches it; the last check expects it back.
    body->transform().setLocalPosition({0, 1, 0});
    auto* ctl = animate(hero, "Anim/Test/Rig.controller");
    ctl->setBool("Crouch", true);  // any state -> Hide (clip "Crouch") over 0.25 s
    // Two frames are the whole 0.25 s blend, so Hide is already the current state.
    run(2);
    EXPECT_EQ(ctl->getCurrentStateName(0), "Hide");
    EXPECT_EQ(ctl->getCurrentClipName(0), "Crouch");
    run(4);  // Crouch stays true: no fresh any-state transition back into Hide
    EXPECT_FALSE(ctl->isInTransition());
    // Time counts from the start of the blend, so all six frames are in it: 0.75 s of a 0.5 s clip
    // is 1.5. It runs on past 1 although the clip does not loop and its pose is held.
    EXPECT_NEAR(ctl->getCurrentNormalizedTime(0), 6 * kDt / 0.5f, 1e-5f);
    expectNear(body->transform().localPosition(), {0, -0.5f, 0});

    ctl->setBool("Crouch", false);
    run(1);
    EXPECT_TRUE(ctl->isInTransition());
    EXPECT_EQ(ctl->getCurrentClipName(0), "Crouch");
    run(1);
    EXPECT_EQ(ctl->getCurrentClipName(0), "Idle");
    // Idle does not key the body: it returns to where it stood before it was animated.
    expectNear(body->transform().localPosition(), {0, 1, 0});
}

TEST_F(AnimationControllerTest, AnyStateTriggerPlaysOnceThenExitTimeLeadsBack) {
    auto* ctl = animate(hero, "Anim/Test/Rig.controller");
    ctl->setTrigger("Jump");  // any -> Jump at once; Jump -> Idle at exit time 1 (0.5 s)
    run(1);
    EXPECT_EQ(ctl->getCurrentClipName(0), "Leap");
    EXPECT_FALSE(ctl->getBool("Jump"));
    // With the frame above this makes four, so the clip stands exactly at its end. The state is
    // still Jump, with the body on the last key.
    run(3);  // the clip's 0.5 s have played out
    EXPECT_EQ(ctl->getCurrentStateName(0), "Jump");
    expectNear(body->transform().localPosition(), {0, 2, 0});
    // The exit is taken on the frame after the one that reached the exit time, the fifth in all.
    run(1);
    EXPECT_EQ(ctl->getCurrentStateName(0), "Idle");

    // No frame is run before the check: play() changes the state immediately.
    ctl->play("Hide");
    EXPECT_EQ(ctl->getCurrentClipName(0), "Crouch");
}

TEST_F(AnimationControllerTest, ALetGoPartReturnsToRestOnceAndIsThenLeftToCode) {
    body->transform().setLocalPosition({0, 0, 3});
    auto* ctl = animate(hero, "Anim/Test/Rig.controller");  // only Jump keys the body
    ctl->setTrigger("Jump");
    // Four frames play the 0.5 s jump and the fifth leaves it.
    run(5);  // jumps and is back in Idle
    EXPECT_EQ(ctl->getCurrentStateName(0), "Idle");
    expectNear(body->transform().localPosition(), {0, 0, 3});

    body->transform().setLocalPosition({5, 0, 0});  // moved by game code
    // Idle does not key the body. If the rest pose were written on every frame, the body would be
    // pulled back to (0, 0, 3) here.
    run(2);
    expectNear(body->transform().localPosition(), {5, 0, 0});
    ctl->setTrigger("Jump");
    run(1);
    // Keys are absolute local positions: the jump replaces the x of 5 instead of adding to it.
    expectNear(body->transform().localPosition(), {0, 1.25f, 0});
    run(4);
    // The rest pose is taken anew when the part is animated again, so it is (5, 0, 0) and no
    // longer the (0, 0, 3) of the first jump.
    expectNear(body->transform().localPosition(), {5, 0, 0});  // rest: where code left it
}

TEST_F(AnimationControllerTest, LaterLayersOverrideOnlyWhatTheirClipsKeyByWeight) {
    auto* ctl = animate(hero, "Anim/Test/Layers.controller");  // base keys arm and body
    run(1);
    expectNear(armAt(), {0, 1, 0});
    ctl->setBool("Reach", true);  // the upper layer (weight 0.5) keys the arm at (2, 0, 0)
    run(1);
    // Halfway from the base layer's (0, 1, 0) to the upper layer's (2, 0, 0), as the weight is
    // 0.5.
    expectNear(armAt(), {1, 0.5f, 0});
    // The upper clip has no track for the body, so the base layer's value stays whole whatever the
    // weight.
    expectNear(body->transform().localPosition(), {0, 0, 1});
    ctl->setLayerWeight(1, 1);
    run(1);
    expectNear(armAt(), {2, 0, 0});
    EXPECT_EQ(ctl->getCurrentClipName(1), "Walk");
}

TEST_F(AnimationControllerTest, EventsCallTheNamedOperationOnLiveBehaviours) {
    LogCapture cap;
    auto* counter = hero->addComponent<AnimTestStepCounter>();
    auto* idle = hero->addComponent<AnimTestStepCounter>();
    // A second receiver on the same entity, disabled, to show that events skip it.
    idle->setEnabled(false);
    auto* ctl = animate(
        hero, "Anim/Test/Events.controller");  // looping 1 s; OnStep at 0.25, Unheard at 0.75
    // Two frames end exactly on 0.25 s. An event on the end of a frame's span is left to the frame
    // that starts there, so the count is still 0.
    run(2);
    EXPECT_EQ(counter->steps, 0);
    EXPECT_NEAR(Quat::angle(hero->transform().localRotation(), Quat::euler(0, 22.5f, 0)), 0, 0.05f);
    run(1);
    EXPECT_EQ(counter->steps, 1);
    // Sixteen frames in all make 2 s, with OnStep crossed at 0.25 and 1.25.
    run(13);  // to 2 s
    EXPECT_EQ(counter->steps, 2);
    {
        // One long frame crosses two more loops (the world counts frames of up to
        // maximumDeltaTime; raised here so one frame spans two loops).
        const float cap = Time::maximumDeltaTime;
        // The limit is static and so outlives this test; it is put back right after the step. The
        // step goes from 2 s to 4 s and crosses OnStep at 2.25 and 3.25. Within this block cap is
        // the saved limit, not the log capture.
        Time::maximumDeltaTime = 2.0f;
        world.step(2.0f);
        Time::maximumDeltaTime = cap;
    }
    EXPECT_EQ(counter->steps, 4);
    EXPECT_EQ(idle->steps, 0);
    // Unheard is crossed four times by now, at 0.75, 1.75, 2.75 and 3.75, yet reported once.
    EXPECT_EQ(cap.count("resources/Anim/Test/Wave.yaml:11: animation event \"Unheard\""), 1);

    ctl->setEnabled(false);
    // Eight frames are a full loop, so an enabled controller would have counted one more step.
    run(8);
    EXPECT_EQ(counter->steps, 4);
}

TEST_F(AnimationControllerTest, EventOnTheLastMomentFiresBeforeAnExitTimeTransitionLeaves) {
    auto* counter = hero->addComponent<AnimTestStepCounter>();
    // Swing (0.5 s, events at 0 and 0.5) -> Rest at exit time 1; 0.5 s is four whole frames.
    auto* ctl = animate(hero, "Anim/Test/SwingOnce.controller");
    // The first frame covers 0 to 0.125 s and takes the event at 0.
    run(1);
    EXPECT_EQ(counter->steps, 1);
    // The third of these frames reaches 0.5 s and takes the event there; the fourth leaves for
    // Rest. A total of 2 shows that the last event is neither lost nor sent twice.
    run(4);
    EXPECT_EQ(ctl->getCurrentStateName(0), "Rest");
    EXPECT_EQ(counter->steps, 2);
}

TEST_F(AnimationControllerTest, UnknownParameterNamesAreReportedOncePerControllerAssetAndName) {
    LogCapture cap;
    auto* ctl = animate(hero, "Anim/Test/Rig.controller");
    // Three different setters and a getter use the same wrong name, and share one report.
    ctl->setFloat("Nope", 1);
    ctl->setBool("Nope", true);
    ctl->setTrigger("Nope");
    EXPECT_EQ(ctl->getFloat("Nope"), 0);
    EXPECT_EQ(cap.count("unknown parameter \"Nope\""), 1);
    EXPECT_TRUE(cap.contains("AnimationController on \"Hero\""));

    ctl->setFloat("Crouch", 1);  // a bool
    ctl->setFloat("Crouch", 2);
    EXPECT_EQ(cap.count("parameter \"Crouch\" is a bool, not a float"), 1);
    // The mismatched writes changed nothing: the bool keeps its value.
    EXPECT_FALSE(ctl->getBool("Crouch"));
    ctl->play("Nowhere");
    ctl->play("Nowhere");
    EXPECT_EQ(cap.count("unknown state \"Nowhere\""), 1);

    // Nothing has set this parameter yet, so the 2 is the default from the controller file.
    EXPECT_EQ(ctl->getInteger("CamPosId"), 2);
    ctl->setInteger("CamPosId", 3);
    EXPECT_EQ(ctl->getInteger("CamPosId"), 3);

    auto* sameAsset = animate(body, "Anim/Test/Rig.controller");
    sameAsset->setFloat("Nope", 1);  // a second entity sharing the asset adds no line
    EXPECT_EQ(cap.count("unknown parameter \"Nope\""), 1);
    auto* otherAsset = animate(arm, "Anim/Test/Triggers.controller");
    otherAsset->setFloat("Nope", 1);
    EXPECT_EQ(cap.count("unknown parameter \"Nope\""), 2);
    // The four lines are Nope for the first asset, the type mismatch on Crouch, the unknown state,
    // and Nope for the second asset.
    EXPECT_EQ(cap.lines.size(), 4u);

    auto* bare = world.createEntity("Bare")->addComponent<AnimationController>();
    bare->setFloat("WalkSpeed", 1);
    bare->setFloat("WalkSpeed", 1);
    EXPECT_EQ(cap.count("has no controller"), 1);
    // Also steps the world while one component has no controller, which must not stop the others.
    run(2);
}

TEST_F(AnimationControllerTest, BadControllerAndClipFilesFailWithFileAndLine) {
    LogCapture cap;
    struct Case {
        std::string path;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases{
        {"Anim/Bad/UnknownState.controller",
         {"resources/Anim/Bad/UnknownState.controller.yaml:11: unknown state \"Wlak\" in layer "
          "\"Base\""}},
        {"Anim/Bad/UnknownParameter.controller",
         {"resources/Anim/Bad/UnknownParameter.controller.yaml:8: unknown parameter \"Speed\"",
          "resources/Anim/Bad/UnknownParameter.controller.yaml:13: unknown parameter \"WalkSped\"",
          "resources/Anim/Bad/UnknownParameter.controller.yaml:14: a condition on trigger \"Dead\" "
          "takes no comparison"}},
        {"Anim/Bad/UsesBadClip.controller",
         {"resources/Anim/Bad/UsesBadClip.controller.yaml:3: state \"Idle\": ",
          "resources/Anim/Bad/BadClip.yaml:4: unknown property \"localColour\"",
          "resources/Anim/Bad/BadClip.yaml:11: key times must not decrease",
          "resources/Anim/Bad/BadClip.yaml:11: unknown ease \"Wobbly\""}},
    };
    // Each message is searched for in one error string, so loading must gather every problem
    // instead of stopping at the first. The last case also needs the clip's own errors passed up
    // through the controller that uses it.
    for (const Case& c : cases) {
        std::string error;
        auto asset = Resources::load<AnimationControllerAsset>(c.path, &error);
        EXPECT_FALSE(asset) << c.path;
        for (auto& m : c.messages)
            EXPECT_NE(error.find(m), std::string::npos) << error << "\nwanted: " << m;
    }

    // Unreadable data in a scene field is refused, the component keeps nothing.
    auto* ctl = hero->addComponent<AnimationController>();
    const auto* field = ctl->typeRecord()->findField("controller");
    ASSERT_TRUE(field);
    // The field setter returns the error text, with an empty string for success, so the line
    // number is looked for in its result.
    EXPECT_NE(field->set(*ctl, "Anim/Bad/UnknownState.controller", world).find(":11:"),
              std::string::npos);
    EXPECT_FALSE(ctl->controller());
    EXPECT_EQ(field->set(*ctl, "Anim/Test/Rig.controller", world), "");
    EXPECT_EQ(ctl->controller()->path(), "Anim/Test/Rig.controller");
    EXPECT_EQ(field->get(*ctl), "Anim/Test/Rig.controller");
    // Nothing was logged: these failures reach the caller only through the returned text.
    EXPECT_TRUE(cap.lines.empty());
}

TEST_F(AnimationControllerTest, TrackOfAMissingPartIsReportedOnceAndPicksUpThePartLater) {
    LogCapture cap;
    animate(hero, "Anim/Bad/MissingPart.controller");  // keys Arm and Ghost/Hand
    // The missing part is looked up over three frames but reported once, and it does not keep the
    // arm's track from playing.
    run(3);
    EXPECT_EQ(
        cap.count("resources/Anim/Bad/MissingPart.yaml:7: no part \"Ghost/Hand\" under \"Hero\""),
        1);
    expectNear(armAt(), {0, 3, 0});

    Entity* ghost = world.createEntity("Ghost", &hero->transform());
    Entity* hand = world.createEntity("Hand", &ghost->transform());
    // The new part is picked up by the next frame, without setting the controller again.
    run(1);
    expectNear(hand->transform().localScale(), {2, 2, 2});

    world.destroy(hand);  // the part goes; a new one of that name takes its place
    // A frame with the part gone: the controller must let go of the destroyed entity and, as the
    // last check shows, not report the path a second time.
    run(1);
    Entity* again = world.createEntity("Hand", &ghost->transform());
    run(1);
    expectNear(again->transform().localScale(), {2, 2, 2});
    EXPECT_EQ(cap.lines.size(), 1u);
}

TEST_F(AnimationControllerTest, SystemEvaluatesOnlyLiveControllers) {
    auto* a = animate(hero, "Anim/Test/Rig.controller");
    auto* b = animate(body, "Anim/Test/Rig.controller");
    auto* system = world.system<AnimationSystem>();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->controllers().size(), 2u);
    // The list follows the active state at once; no frame is run before the check.
    body->setActive(false);
    EXPECT_EQ(system->controllers(), std::vector<AnimationController*>{a});
    body->setActive(true);
    // The body is a child of the hero, so its controller goes too. The list is read after a frame
    // has run.
    world.destroy(hero);  // takes both
    run(1);
    EXPECT_TRUE(system->controllers().empty());
    (void)b;
}

}  // namespace
