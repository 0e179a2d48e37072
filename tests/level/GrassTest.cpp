// Grass tiles: the fade while the player's probe is inside, one tile's copy of its
// material alone and freed with it, cutting by a blade, and the timed removal.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/EntityTemplate.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"
#include "engine/tween/Tweens.h"
#include "level/GrassManager.h"
#include "level/HideForMove.h"
#include "level/ReduceGrassTrigger.h"

using namespace engine;

namespace {

// Drives grass tiles through a real World, stepping physics and tweens in small frames and reading
// the result from the tiles' renderers and active state. The helpers build a tile with two tufts
// on one shared material, and tagged kinematic volumes that start out of reach and are moved in to
// cause trigger entries. The tests then follow a tile through fading, cutting and timed removal.
// Time::time is read as a running clock, so waits and due times are taken relative to its current
// value.
class GrassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::setAssetsRoot(TIPTOE_ASSETS_DIR);
        ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml");
        lawn = std::make_shared<Material>();
        lawn->colour = {0.2f, 0.6f, 0.25f, 1};
        cut = Resources::load<EntityTemplate>("GrassCut");
        ASSERT_TRUE(cut);
    }
    void frame(float dt = 0.02f) { world.step(dt); }
    void run(double seconds) {
        const double end = Time::time + seconds;
        while (Time::time < end - 1e-6) frame();
    }

    // A tile at `x` whose two tufts share the lawn material, as a level writes them.
    HideForMove* tile(const std::string& name, float x, bool ownMaterial = true) {
        Entity* e = world.createEntity(name);
        e->setTag("Grass");
        e->transform().setPosition({x, 0, 0});
        auto* box = e->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 1.2f, 2};
        for (int i = 0; i < 2; ++i) {
            Entity* tuft = world.createEntity("Tuft", &e->transform());
            tuft->addComponent<MeshRenderer>()->setSharedMaterial(lawn);
        }
        // The fields are filled before attach, so whatever the component does on being attached
        // already sees them. Attach takes ownership through the unique_ptr; the returned raw
        // pointer is good only while the tile's entity lives.
        auto* grass = new HideForMove;
        if (ownMaterial) grass->material = lawn;
        grass->alarmSmall = cut;
        e->attach(std::unique_ptr<Component>(grass));
        // The tile was placed after the last step, so its transforms are pushed to physics here
        // rather than left for the next frame.
        Physics::syncTransforms(world);
        return grass;
    }
    // A small body volume with `tag`, away from everything until moved.
    Entity* mover(const std::string& tag) {
        Entity* e = world.createEntity(tag);
        e->setTag(tag);
        e->transform().setPosition({0, 0, 20});
        e->addComponent<Rigidbody>()->isKinematic = true;
        auto* box = e->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.4f, 0.6f, 0.4f};
        return e;
    }
    // Reads the colour through the renderer of the child at index `part`, so it shows what that
    // tuft displays and not the shared lawn material.
    static float alphaOf(HideForMove* t, int part) {
        return t->entity()
            .transform()
            .child(part)
            ->entity()
            .getComponent<MeshRenderer>()
            ->colour()
            .a;
    }

    World world;
    std::shared_ptr<Material> lawn;
    std::shared_ptr<EntityTemplate> cut;
};

TEST_F(GrassTest, TheProbeFadesTheTileOnceAndLeavingFadesItBack) {
    HideForMove* grass = tile("Grass", 0);
    Entity* probe = mover("PlayerGrassBox");
    Entity* second = mover("PlayerGrassBox");
    frame();
    // Leaving an opaque tile does nothing; nor does anything else coming in.
    mover("Untagged")->transform().setPosition({0, 0, 0});
    frame();
    EXPECT_FALSE(grass->_hided);
    // The kill count doubles as a probe: zero means no tween was running on the tile, so neither
    // the empty frame nor the untagged visitor started a fade.
    EXPECT_EQ(Tweens::kill(grass), 0);

    probe->transform().setPosition({0.5f, 0, 0});
    frame();
    EXPECT_TRUE(grass->_hided);
    second->transform().setPosition({-0.5f, 0, 0});  // a second entry fades no further
    run(0.32);
    EXPECT_FLOAT_EQ(alphaOf(grass, 0), 0.2f);
    EXPECT_FLOAT_EQ(alphaOf(grass, 1), 0.2f);

    // Both volumes leave before the same frame, so the tile is empty when that frame ends.
    probe->transform().setPosition({0, 0, 20});
    second->transform().setPosition({0, 0, 20});
    frame();
    EXPECT_FALSE(grass->_hided);
    // About 0.17 s after leaving, the alpha must be partway between 0.2 and 1, which rules out a
    // jump; the next 0.2 s completes the fade.
    run(0.15);
    EXPECT_GT(alphaOf(grass, 0), 0.3f);
    EXPECT_LT(alphaOf(grass, 0), 1);
    run(0.2);
    EXPECT_FLOAT_EQ(alphaOf(grass, 0), 1);
}

TEST_F(GrassTest, FadingOneTileLeavesTheOthersAndItsCopiesGoWithTheTile) {
    // The second pass leaves the tile's material field unset, so the fade has to work from the
    // materials on the tufts. Both passes share one World, which is why each destroys its own
    // tiles and probe.
    for (bool ownMaterial : {true, false}) {
        SCOPED_TRACE(ownMaterial ? "with its material" : "with the parts' own");
        HideForMove* a = tile("A", 0, ownMaterial);
        HideForMove* b = tile("B", 5, ownMaterial);
        Entity* probe = mover("PlayerGrassBox");
        probe->transform().setPosition({0, 0, 0});
        run(0.4);
        EXPECT_FLOAT_EQ(alphaOf(a, 0), 0.2f);
        EXPECT_FLOAT_EQ(alphaOf(b, 0), 1);
        EXPECT_FLOAT_EQ(lawn->colour.a, 1);

        // A weak pointer watches the copy without owning it; a shared one would keep it alive and
        // defeat the expiry check below.
        std::weak_ptr<Material> copy =
            a->entity().transform().child(0)->entity().getComponent<MeshRenderer>()->material();
        ASSERT_FALSE(copy.expired());
        world.destroy(&a->entity());
        world.destroy(&b->entity());
        world.destroy(probe);
        // The frame lets the destruction finish before the copy's lifetime is checked.
        frame();
        EXPECT_TRUE(copy.expired()) << "a tile's copy outlived it";
    }
}

TEST_F(GrassTest, ABladeCutsTheTileEvenWithTheProbeInsideAndACutTileDoesNoMore) {
    LogCapture log;
    HideForMove* grass = tile("Grass", 3);
    Entity* probe = mover("PlayerGrassBox");
    probe->transform().setPosition({3, 0, 0});
    run(0.4);
    ASSERT_TRUE(grass->_hided);
    // The tile's box spans x 2 to 4 and z -1 to 1, so the blade enters off centre. That lets the
    // position check below tell an effect placed at the tile from one placed at the blade.
    mover("Blade")->transform().setPosition({3.8f, 0, 0.5f});
    frame();
    EXPECT_EQ(log.count("Blade cut"), 1);
    EXPECT_FALSE(grass->entity().activeSelf());
    Entity* left = world.find("GrassCut");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->transform().position(), (Vec3{3, 0, 0}));

    probe->transform().setPosition({0, 0, 20});
    frame();
    probe->transform().setPosition({3, 0, 0});
    run(0.4);
    EXPECT_TRUE(grass->_hided);  // nothing reached the deactivated tile
    EXPECT_EQ(log.count("Blade cut"), 1);
}

TEST_F(GrassTest, TimedRemovalTakesATileEverySixSecondsAfterThree) {
    Entity* keeper = world.createEntity("Grass Keeper");
    auto* manager = keeper->addComponent<GrassManager>();
    manager->alarm = cut;
    manager->StartReduceGrass();  // nothing listed: nothing starts
    std::vector<HideForMove*> tiles = {tile("G1", 0), tile("G2", 4), tile("G3", 8)};
    // List order is removal order: the loop below expects G1, G2 and G3 in turn.
    for (HideForMove* t : tiles) manager->grasses.emplace_back(&t->entity());
    run(1);
    for (HideForMove* t : tiles) EXPECT_TRUE(t->entity().activeSelf());

    // The clock starts a second after the call on the empty list. Had that call started a timer,
    // G1 would go at about start + 2 and fail the check just before start + 3.
    const double start = Time::time;
    manager->StartReduceGrass();
    for (int i = 0; i < 3; ++i) {
        // Due times are start + 3, + 9 and + 15. Each tile is checked 0.05 s before its time and
        // again 0.05 s after, so a drift of more than a few frames shows.
        const double due = start + 3 + 6 * i;
        run(due - 0.05 - Time::time);
        EXPECT_TRUE(tiles[i]->entity().activeSelf()) << i;
        run(0.1);
        EXPECT_FALSE(tiles[i]->entity().activeSelf()) << i;
    }
    int effects = 0;
    // The comparison adds 1 for each matching root. The first effect is about twelve seconds old
    // by now and must still be there.
    for (Entity* root : world.roots()) effects += root->name() == "GrassCut";
    EXPECT_EQ(effects, 3);
}

// The level binds the removal to a box on the way in: the player's first walk-in
// starts it, once; anything else walking in does not. A tile a blade has already
// cut is passed over without a second effect, and the next keeps its turn.
TEST_F(GrassTest, TheTriggerStartsTheRemovalOnceForThePlayerAndACutTileLeavesNoSecondEffect) {
    Entity* keeper = world.createEntity("Grass Keeper");
    auto* manager = keeper->addComponent<GrassManager>();
    manager->alarm = cut;
    std::vector<HideForMove*> tiles = {tile("G1", 0), tile("G2", 4)};
    for (HideForMove* t : tiles) manager->grasses.emplace_back(&t->entity());
    Entity* clock = world.createEntity("GrassClock");
    clock->transform().setPosition({0, 0, 10});
    auto* box = clock->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 1, 2};
    // The trigger is given no reference to the manager here; it has to reach it by itself.
    clock->addComponent<ReduceGrassTrigger>();

    Entity* guard = mover("Enemy");
    guard->transform().setPosition({0, 0, 10});
    // Five seconds outlast the three-second delay, so a removal wrongly started by the guard would
    // already have taken G1.
    run(5);
    EXPECT_TRUE(tiles[0]->entity().activeSelf());  // a guard starts nothing

    // Deactivating the tile directly spawns no GrassCut, so any effect counted at the end comes
    // from the timed removal.
    tiles[0]->entity().setActive(false);  // as a blade leaves it
    mover("Player")->transform().setPosition({0, 0, 10});
    const double start = Time::time;
    frame();
    // The disabled box is what keeps a later walk-in from starting the removal again.
    EXPECT_FALSE(box->enabled());
    // G2 keeps its slot at 3 + 6 = 9 s even though G1 is skipped; the extra 0.1 s covers the frame
    // in which the player's entry is noticed.
    run(start + 9.1 - Time::time);
    EXPECT_FALSE(tiles[1]->entity().activeSelf());
    int effects = 0;
    for (Entity* root : world.roots()) effects += root->name() == "GrassCut";
    EXPECT_EQ(effects, 1);
}

}  // namespace
