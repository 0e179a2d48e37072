// Scene and template files: building, references, overrides, and broken data
// reported with file and line while the current scene stays.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/World.h"
#include "engine/data/EntityTemplate.h"
#include "engine/data/SceneLoader.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/services/Log.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

enum class Mood { Calm, Happy };
// Labels in the order in which Awake ran. It is global because the loader creates the probes, and
// it outlives each test, so SetUp has to clear it.
std::vector<std::string> g_awake;

// Carries one field of each kind the scene files are tested with: plain values, an enum,
// references to an entity and to a component, a template and a list of references. Awake records
// the label as it is at that moment, so a label set too late would show up in g_awake.
class Probe : public Behaviour {
  public:
    int count = 0;
    float speed = 0;
    std::string label;
    Vec3 offset;
    Rgba colour;
    Mood mood = Mood::Calm;
    Ref<Entity> target;
    Ref<Probe> partner;
    std::shared_ptr<EntityTemplate> prefab;
    std::vector<Ref<Entity>> points;
    void Awake() override { g_awake.push_back(label); }
    int doubled() const { return count * 2; }
};

}  // namespace

template <>
struct engine::EnumNames<Mood> {
    // The array holds no values, so a name's position is its only link to an enumerator: Calm is
    // 0, Happy is 1. Keep both lists in the same order.
    static constexpr std::array<std::string_view, 2> names{"Calm", "Happy"};
};

// These strings are the keys used in the scene files and quoted in the expected errors. doubled
// has a getter and no setter, which makes it the read-only case.
TIPTOE_TYPE(Probe) {
    t.base<Behaviour>()
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("colour", &Probe::colour)
        .field("mood", &Probe::mood)
        .field("target", &Probe::target)
        .field("partner", &Probe::partner)
        .field("prefab", &Probe::prefab)
        .field("points", &Probe::points)
        .readOnly("doubled", &Probe::doubled);
}

class SceneData : public SceneWorld {
  protected:
    void SetUp() override {
        g_awake.clear();
        useAssets("data");
    }
};

TEST_F(SceneData, BuildsEntitiesFieldsReferencesAndTemplateOverrides) {
    ASSERT_TRUE(world.loadSceneNow("Good"));
    Entity* player = world.find("Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->layer(), 8);
    // Facing +X shows that the rotation in the file reached the transform; the tolerance allows
    // for rounding in the rotation.
    EXPECT_NEAR(player->transform().forward().x, 1.0f, 1e-5f);
    auto* p = player->getComponent<Probe>();
    EXPECT_EQ(p->label, "player");
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->offset, (Vec3{0, 1, -3}));
    // Colour channels run from 0 to 1, so a byte value of 128 arrives as 128 / 255, about 0.502.
    EXPECT_NEAR(p->colour.g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(p->mood, Mood::Happy);
    EXPECT_EQ(p->target.get(), world.find("Player/Body"));
    ASSERT_TRUE(p->partner);
    EXPECT_EQ(p->partner->count, 10);  // override of the template's 5
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[1].get(), world.find("Player/Body"));
    ASSERT_TRUE(p->prefab);

    // Template-relative reference resolves inside the instance.
    Entity* coin = world.find("Coin1");
    EXPECT_EQ(coin->getComponent<Probe>()->target.get(), world.find("Coin1/Model"));
    EXPECT_EQ(world.find("Coin1/Model")->getComponent<Probe>()->label, "shiny");

    // Awake runs depth-first in file order, after every field is set, and not
    // for the inactive entity.
    EXPECT_EQ(g_awake, (std::vector<std::string>{"player", "body", "", "shiny"}));
    EXPECT_EQ(SceneLoader::settings("Good")["ambient"].size(), 3u);

    // A template instantiated at run time is independent of the scene's copy.
    Entity* extra = p->prefab->instantiate(world);
    // 5 is the template's own count. The scene's override to 10 belongs to one instance and must
    // not have changed the template.
    EXPECT_EQ(extra->getComponent<Probe>()->count, 5);
    // The reference has to lead to the new instance's own child, not to Coin1/Model, which came
    // from the same template.
    EXPECT_EQ(extra->getComponent<Probe>()->target.get(), &extra->transform().child(0)->entity());
}

struct BrokenCase {
    const char* scene;
    const char* expected;  // part of the one error line
};

class BrokenScene : public SceneData, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenScene, IsReportedWithFileAndLineAndLeavesTheCurrentSceneInPlace) {
    ASSERT_TRUE(world.loadSceneNow("Good"));
    // A Ref turns false once its entity is destroyed, so it can be tested after the failed load,
    // where a raw pointer could not.
    Ref<Entity> player(world.find("Player"));
    // Capturing starts after the good load, so the count below covers the broken one alone.
    LogCapture log;
    std::string error;
    EXPECT_FALSE(world.loadSceneNow(GetParam().scene, &error));
    EXPECT_NE(error.find(std::string("scenes/") + GetParam().scene + ".yaml:"), std::string::npos)
        << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(world.activeScene().name(), "Good");
    EXPECT_TRUE(player);
    // Scene switches requested with loadScene take effect at the end of a step, so a switch left
    // pending by the failed load would show only after this call.
    world.step(0.02f);  // and the old scene keeps running
    EXPECT_TRUE(player);
}

// The scene name doubles as the test name, so each must be unique and made of letters, digits or
// underscores. Most expected texts begin at ".yaml:", which pins the line number as well as the
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenScene,
    ::testing::Values(
        BrokenCase{"Syntax", ".yaml:4: syntax error"},
        BrokenCase{"UnknownComponent", ".yaml:4: unknown component \"Nope\""},
        BrokenCase{"UnknownField", ".yaml:5: unknown field \"colour_\" of Probe"},
        BrokenCase{"WrongType",
                   ".yaml:5: expected a whole number, found \"lots\" (field Probe.count)"},
        BrokenCase{"NotFinite",
                   ".yaml:5: expected a finite number within the float range, found \"-inf\" "
                   "(field Probe.speed)"},
        BrokenCase{"DanglingRef", ".yaml:5: reference to nothing: no entity \"Nobody/Here\""},
        BrokenCase{"MissingAsset", ".yaml:5: missing resource \"Props/Missing\""},
        BrokenCase{"EscapingPath",
                   ".yaml:5: resource path \"../settings\" leaves the assets folder"},
        BrokenCase{"UnknownTag", ".yaml:3: unknown tag \"Boss\""},
        BrokenCase{"SelfTemplate", "contains itself"},
        BrokenCase{"ReadOnlyField", ".yaml:6: \"doubled\" is read-only"},
        BrokenCase{"WrongComponentRef", ".yaml:9: entity \"C\" has no Probe"}),
    [](const auto& info) { return std::string(info.param.scene); });

TEST_F(SceneData, ReadOnlyValuesAreReadButNeverSet) {
    Entity* e = world.createEntity("e");
    Probe* p = e->addComponent<Probe>();
    p->count = 21;
    const TypeRecord::Field* f = p->typeRecord()->findField("doubled");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get(*p), 42);
    // set reports a refusal through the text it returns, and the count behind the computed value
    // has to stay at 21.
    EXPECT_NE(f->set(*p, 5, world).find("read-only"), std::string::npos);
    EXPECT_EQ(p->count, 21);
}

TEST_F(SceneData, UnknownSceneNameKeepsTheCurrentScene) {
    ASSERT_TRUE(world.loadSceneNow("Good"));
    LogCapture log;
    EXPECT_FALSE(world.loadScene("Level99"));
    // Taken as a path from the scenes folder, this name would lead back to a scene that exists,
    // yet it is refused like an unknown one. Both refusals log the same message, hence the count
    // of 2.
    EXPECT_FALSE(world.loadScene("../scenes/Good"));
    world.step(0.02f);
    EXPECT_EQ(world.activeScene().name(), "Good");
    EXPECT_EQ(log.count("no such scene"), 2);
}

TEST_F(SceneData, SceneSwitchHappensAtFrameEndAndKeepsSurvivors) {
    ASSERT_TRUE(world.loadSceneNow("Good"));
    Entity* keeper = world.createEntity("Keeper");
    world.dontDestroyOnLoad(keeper);
    Ref<Entity> oldPlayer(world.find("Player"));
    // The same scene is loaded again, so its name cannot tell whether the switch has happened. The
    // old player's Ref can: it holds until the step ends and is false afterwards.
    ASSERT_TRUE(world.loadScene("Good"));
    // The code that asked keeps running in the scene being left.
    EXPECT_TRUE(oldPlayer);
    EXPECT_EQ(world.activeScene().name(), "Good");
    world.step(0.02f);
    EXPECT_FALSE(oldPlayer);
    EXPECT_TRUE(world.find("Player"));
    EXPECT_EQ(world.find("Keeper"), keeper);
}

TEST_F(SceneData, AsyncLoadReportsProgressAndFinishesOnALaterFrame) {
    ASSERT_TRUE(world.loadSceneNow("Good"));
    // Starting the load changes nothing yet: the player found on the next line still belongs to
    // the old scene. The operation object is kept here and read after each step.
    auto op = world.loadSceneAsync("Good");
    Ref<Entity> oldPlayer(world.find("Player"));
    EXPECT_EQ(op->progress, 0.0f);
    world.step(0.02f);  // read: 0.9, the old scene still running
    EXPECT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(oldPlayer);
    world.step(0.02f);  // done at the end of the second frame, with the switch
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(oldPlayer);
}
