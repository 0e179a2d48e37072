// The per-frame host, scene switching with callbacks, and the singleton holders.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/reflection/TypeRegistry.h"
#include "framework/EventCenter.h"
#include "framework/MonoMgr.h"
#include "framework/SceneSingleton.h"
#include "framework/ScenesMgr.h"
#include "framework/SingletonAutoMono.h"
#include "framework/SingletonMono.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

class Marker : public SceneSingleton<Marker> {
  public:
    // Stays 0 unless the scene file sets it, which tells a loaded marker from one made in code.
    int id = 0;
};

// The two holders differ in what happens when there is no object yet: Keeper makes its own, Solo
// stays null until a component is added.
class Keeper : public SingletonAutoMono<Keeper> {};
class Solo : public SingletonMono<Solo> {};

struct Counter {
    int calls = 0;
    std::vector<float> progress;
    void Tick() { ++calls; }
    void Progress(float p) { progress.push_back(p); }
};

}  // namespace

// Registers the type and its field by name, which lets the scene loader create a Marker and fill
// in id from the scene data.
TIPTOE_TYPE(Marker) {
    t.base<Behaviour>().field("id", &Marker::id);
}

class MonoAndScenes : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("framework");
        load("WithMarker");
    }
};

TEST_F(MonoAndScenes, UpdateListenersRunEveryFrameAndSurviveSceneLoads) {
    Counter a, b;
    MonoMgr::GetInstance().AddUpdateListener(Handler<>::Of(&a, &Counter::Tick));
    MonoMgr::GetInstance().AddUpdateListener(Handler<>::Of(&b, &Counter::Tick));
    world.step(0.02f);
    // The load falls between two counted frames. Were the host lost with the old scene, the count
    // would stop at 1 instead of reaching 3.
    ScenesMgr::GetInstance().LoadScene("Empty", [] {});
    world.step(0.02f);
    world.step(0.02f);
    EXPECT_EQ(a.calls, 3);
    MonoMgr::GetInstance().RemoveUpdateListener(
        Handler<>::Of(&a, &Counter::Tick));  // a fresh, equal handler
    world.step(0.02f);
    EXPECT_EQ(a.calls, 3);
    // b was called in all four steps, while a missed the last one after its removal.
    EXPECT_EQ(b.calls, 4);
    EXPECT_TRUE(world.find("MonoController"));
}

// The callback runs inside LoadScene, before the switch. It still sees the old scene and its
// Holder, and the new scene is active after the next step.
TEST_F(MonoAndScenes, LoadSceneCallsBackAtOnceInTheSceneBeingLeft) {
    std::string sceneSeenByCallback;
    bool holderSeen = false;
    ScenesMgr::GetInstance().LoadScene("Empty", [&] {
        sceneSeenByCallback = world.activeScene().name();
        holderSeen = world.find("Holder") != nullptr;
    });
    EXPECT_EQ(sceneSeenByCallback, "WithMarker");
    EXPECT_TRUE(holderSeen);
    world.step(0.02f);
    EXPECT_EQ(world.activeScene().name(), "Empty");
}

// Unlike the plain load, this callback comes after the switch and sees the new scene.
TEST_F(MonoAndScenes, AsyncLoadTriggersProgressEveryFrameBeforeDoneAndCallsBackOnce) {
    Counter c;
    EventCenter::GetInstance().AddEventListener<float>("进度条更新",
                                                       Handler<float>::Of(&c, &Counter::Progress));
    int done = 0;
    std::string sceneAtCallback;
    ScenesMgr::GetInstance().LoadSceneAsyn("Empty", [&] {
        ++done;
        sceneAtCallback = world.activeScene().name();
    });
    EXPECT_EQ(c.progress.size(), 1u);  // the first in the frame that started the load
    // More frames than the load needs, so a repeated callback or further progress events after the
    // end would show up.
    for (int i = 0; i < 6; ++i) world.step(0.02f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sceneAtCallback, "Empty");
    // One each frame until done: at the start, after a frame still 0, then 0.9.
    EXPECT_EQ(c.progress, (std::vector<float>{0, 0, 0.9f}));
}

TEST_F(MonoAndScenes, SceneSingletonFindsTheNewScenesObjectOrMakesOne) {
    ASSERT_TRUE(Marker::instance());
    EXPECT_EQ(Marker::instance()->id, 1);
    // Loads the same scene again, so the old marker goes and another takes its place. The instance
    // must follow to the new Holder.
    world.loadScene("WithMarker");
    world.step(0.02f);
    Marker* second = Marker::instance();
    EXPECT_EQ(&second->entity(), world.find("Holder"));
    world.loadScene("Empty");
    world.step(0.02f);
    Marker* made = Marker::instance();
    ASSERT_TRUE(made);
    // "Empty" has no marker, so one is made on request. The id of 0 and the default name show that
    // it did not come from scene data.
    EXPECT_EQ(made->id, 0);
    EXPECT_EQ(made->entity().name(), Marker::kDefaultEntityName);
}

TEST_F(MonoAndScenes, AutoMonoMakesAKeptEntityNamedAfterItsTypeAndMonoFillsOnAwake) {
    Keeper* k = Keeper::GetInstance();
    ASSERT_TRUE(k);
    EXPECT_NE(k->entity().name().find("Keeper"), std::string::npos);
    world.loadScene("Empty");
    world.step(0.02f);
    // The same pointer after a scene load: the entity was kept and not made anew.
    EXPECT_EQ(Keeper::GetInstance(), k);

    EXPECT_EQ(Solo::GetInstance(), nullptr);
    Entity* e = world.createEntity("solo");
    Solo* s = e->addComponent<Solo>();
    // Set as soon as the component is added, with no step in between.
    EXPECT_EQ(Solo::GetInstance(), s);
    world.destroy(e);
    world.step(0.02f);
    // Once its object is destroyed the holder is null again, and no replacement is made.
    EXPECT_EQ(Solo::GetInstance(), nullptr);
}
