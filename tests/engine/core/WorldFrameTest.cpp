// Frame order, first-frame timing, lifecycle and destruction contracts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/services/Log.h"
#include "engine/core/Time.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// One list shared by all behaviours of a test, written as "label.Call", so the order of calls
// across several behaviours can be checked as well as those of one. Being global it outlives each
// world, and it has to be cleared before a part of a test is looked at alone.
std::vector<std::string> g_calls;

// Writes each callback down as it happens. The label is read at the moment of the call, so setting
// it changes later entries only.
class Recorder : public Behaviour {
  public:
    std::string label = "r";
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(label + ".Fixed"); }
    void LateUpdate() override { g_calls.push_back(label + ".Late"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
    // Adds the frame number, so a test can tell in which frame a delayed call ran and not just
    // that it did.
    void Ping() { g_calls.push_back(label + ".Ping@" + std::to_string(Time::frameCount)); }
};

TIPTOE_TYPE(Recorder) {
    // `op` gives the method the name by which `invoke("Ping", ...)` finds it.
    t.base<Behaviour>().field("label", &Recorder::label).op("Ping", &Recorder::Ping);
}

// Uses one string for the entity's name and the label, so `world.find` and `only` can be asked
// with the same word.
Recorder* makeRecorder(World& w, const std::string& label, Transform* parent = nullptr) {
    Entity* e = w.createEntity(label, parent);
    auto* r = e->addComponent<Recorder>();
    r->label = label;
    return r;
}

class WorldFrame : public ::testing::Test {
  protected:
    // Drops what an earlier test left behind, including calls made while its world was torn down.
    void SetUp() override { g_calls.clear(); }
    World world;
};

// Picks the calls of one label in order and cuts the label off: "dc.Late" becomes "Late" for "dc".
// The dot is part of the comparison, so asking for "d" does not return the entries of "dc".
std::vector<std::string> only(const std::string& label) {
    std::vector<std::string> out;
    for (auto& c : g_calls)
        if (c.rfind(label + ".", 0) == 0) out.push_back(c.substr(label.size() + 1));
    return out;
}

}  // namespace

TEST_F(WorldFrame, FirstFrameRunsStartBeforeUpdateAndFixedStepsBeforeBoth) {
    Recorder* r = makeRecorder(world, "a");
    // Awake and OnEnable ran on addComponent (label set after, so they carry "r").
    EXPECT_EQ(only("r"), (std::vector<std::string>{"Awake", "OnEnable"}));
    g_calls.clear();
    world.step(0.02f);  // one fixed step is due, but a behaviour gets fixed steps only once started
    EXPECT_EQ(only("a"), (std::vector<std::string>{"Start", "Update", "Late"}));
    g_calls.clear();
    world.step(0.02f);
    // The same step length as before now brings a fixed step, because `Start` ran in the frame
    // before; it comes ahead of `Update`.
    EXPECT_EQ(only("a"), (std::vector<std::string>{"Fixed", "Update", "Late"}));
    EXPECT_TRUE(r->started());
}

TEST_F(WorldFrame, UpdatesRunInCreationOrderAndNewBehavioursWaitForTheNextFrame) {
    class Spawner : public Behaviour {
      public:
        World* w = nullptr;
        bool done = false;
        void Update() override {
            g_calls.push_back("spawner.Update");
            // Adds a behaviour while the updates of the frame are running. `done` keeps it to one,
            // otherwise each frame would add another.
            if (!done) makeRecorder(*w, "late");
            done = true;
        }
    };
    makeRecorder(world, "first");
    auto* s = world.createEntity("s")->addComponent<Spawner>();
    // Has to be set before the first step, since `Update` uses the pointer without a check.
    s->w = &world;
    makeRecorder(world, "second");
    world.step(0.001f);
    std::vector<std::string> updates;
    for (auto& c : g_calls)
        if (c.find(".Update") != std::string::npos || c.find(".Start") != std::string::npos)
            updates.push_back(c);
    // All starts come before the first update, and "late" is absent although it already existed
    // when "second" was updated.
    EXPECT_EQ(updates, (std::vector<std::string>{"first.Start", "second.Start", "first.Update",
                                                 "spawner.Update", "second.Update"}));
    g_calls.clear();
    world.step(0.001f);
    EXPECT_EQ(only("late"), (std::vector<std::string>{"Start", "Update", "Late"}));
}

TEST_F(WorldFrame, DeactivationDisablesSubtreeAndReactivationDoesNotAwakeAgain) {
    Recorder* parent = makeRecorder(world, "p");
    parent->label = "p";
    Recorder* child = makeRecorder(world, "c", &parent->transform());
    // Gets `Start` out of the way, so the lists below hold only what the switching causes.
    world.step(0.01f);
    g_calls.clear();
    parent->entity().setActive(false);
    // No step lies between `setActive` and this check: the callbacks run within the call itself,
    // for the child as well.
    EXPECT_EQ(only("p"), (std::vector<std::string>{"OnDisable"}));
    EXPECT_EQ(only("c"), (std::vector<std::string>{"OnDisable"}));
    EXPECT_FALSE(child->entity().activeInHierarchy());
    // The child's own flag is untouched; it is inactive only through its parent, which is why it
    // comes back with it.
    EXPECT_TRUE(child->entity().activeSelf());
    world.step(0.01f);
    EXPECT_EQ(only("c"), (std::vector<std::string>{"OnDisable"}));  // no updates while inactive
    g_calls.clear();
    parent->entity().setActive(true);
    EXPECT_EQ(only("c"), (std::vector<std::string>{"OnEnable"}));
}

TEST_F(WorldFrame, BehaviourUnderInactiveEntityIsCreatedOnFirstActivation) {
    Entity* e = world.createEntity("hidden");
    e->setActive(false);
    auto* r = e->addComponent<Recorder>();
    // Set before the entity is activated, so here even `Awake` and `OnEnable` carry the final
    // label.
    r->label = "h";
    EXPECT_TRUE(g_calls.empty());
    e->setActive(true);
    EXPECT_EQ(only("h"), (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST_F(WorldFrame, DestructionIsDeferredToFrameEndAndEmptiesReferences) {
    Recorder* r = makeRecorder(world, "d");
    Recorder* child = makeRecorder(world, "dc", &r->transform());
    Ref<Entity> ref(&r->entity());
    // Only the parent is destroyed below; this reference shows that the child goes with it.
    Ref<Recorder> childRef(child);
    world.step(0.001f);
    g_calls.clear();
    world.destroy(&r->entity());
    EXPECT_TRUE(ref);  // still there until the end of the frame
    world.step(0.001f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // A destroyed entity still lives through the frame: `Update` and `LateUpdate` run as usual,
    // and `OnDisable` comes before `OnDestroy` at its end.
    EXPECT_EQ(only("d"), (std::vector<std::string>{"Update", "Late", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(only("dc"), (std::vector<std::string>{"Update", "Late", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(world.find("d"), nullptr);
}

TEST_F(WorldFrame, DelayedCallsRunOnInactiveEntitiesTwiceWhenScheduledTwiceAndStopOnDestroy) {
    Recorder* r = makeRecorder(world, "i");
    r->label = "i";
    ASSERT_TRUE(r->invoke("Ping", 0.05f));
    // The same operation with the same delay is a second call of its own and does not replace the
    // first.
    ASSERT_TRUE(r->invoke("Ping", 0.05f));
    r->entity().setActive(false);
    for (int i = 0; i < 6; ++i) world.step(0.01f);
    // Five steps of 0.01 s reach the delay of 0.05 s, and the sixth shows that the calls do not
    // repeat. There is no `Start` or `Update`, because the entity was inactive before the first
    // step.
    EXPECT_EQ(only("i"), (std::vector<std::string>{"OnDisable", "Ping@5", "Ping@5"}));
    g_calls.clear();
    r->invoke("Ping", 0.02f);
    world.destroy(&r->entity());
    for (int i = 0; i < 5; ++i) world.step(0.01f);
    // Either result is accepted, because only the missing `Ping` matters here, not whether
    // `OnDestroy` runs on an inactive entity.
    EXPECT_TRUE(only("i").empty() || only("i") == (std::vector<std::string>{"OnDestroy"}));
}

TEST_F(WorldFrame, DelayedCallOfUnknownOperationIsAnErrorAtSchedulingTime) {
    LogCapture log;
    Recorder* r = makeRecorder(world, "u");
    // Fails at the call itself, with no step taken, long before the delay of one second would have
    // passed.
    EXPECT_FALSE(r->invoke("NoSuchThing", 1.0f));
    EXPECT_TRUE(log.contains("unknown operation \"NoSuchThing\" on Recorder"));
}

// A stall (window dragged, machine busy) counts as at most a third of a second of
// game time: fixed steps, the frame time updates see, the clock and what waits on it.
TEST_F(WorldFrame, ALongFrameCountsAsAtMostAThirdOfASecond) {
    class FrameTime : public Behaviour {
      public:
        float seen = -1;
        void Update() override { seen = Time::deltaTime; }
    };
    Recorder* r = makeRecorder(world, "f");
    auto* frameTime = r->entity().addComponent<FrameTime>();
    // Starts the behaviours, since fixed steps go only to started ones. The 0.001 s it leaves over
    // does not alter the count below: 0.334 / 0.02 still gives 16 whole steps.
    world.step(0.001f);
    const double before = Time::time;
    ASSERT_TRUE(r->invoke("Ping", 0.5f));
    g_calls.clear();
    world.step(1.0f);  // a long hitch
    int fixed = 0;
    for (auto& c : only("f")) fixed += c == "Fixed";
    EXPECT_EQ(fixed, 16);  // 0.333 s / 0.02 s
    EXPECT_FLOAT_EQ(frameTime->seen, Time::maximumDeltaTime);
    EXPECT_NEAR(Time::time - before, Time::maximumDeltaTime, 1e-6);
    // Matches the beginning only, because the entry ends in a frame number that does not matter
    // here.
    auto pinged = [] {
        return std::count_if(g_calls.begin(), g_calls.end(),
                             [](const std::string& c) { return c.starts_with("f.Ping@"); });
    };
    EXPECT_EQ(pinged(), 0) << "the call due in 0.5 s waits";
    world.step(0.2f);
    // The long frame counted 0.333 s, and 0.2 s more makes 0.533 s, which passes the delay of 0.5
    // s.
    EXPECT_EQ(pinged(), 1);
    // Ordinary frames keep their time.
    world.step(0.05f);
    EXPECT_FLOAT_EQ(frameTime->seen, 0.05f);
}
