// Entity paths name exactly one entity: every entity's path finds it again, a
// repeated sibling name carries its index, ids always work, and a path that
// fits several entities is an error that names them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/EntityPath.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class EntityPaths : public ::testing::Test {
  protected:
    Entity* make(const std::string& name, Entity* parent = nullptr) {
        return world.createEntity(name, parent ? &parent->transform() : nullptr);
    }
    static std::string idOf(const Entity* e) {
        std::string id = "#";
        id += std::to_string(e->id());
        return id;
    }

    World world;
};

}  // namespace

TEST_F(EntityPaths, EveryEntityIsFoundAgainByTheUniquePathItAnswers) {
    Entity* a = make("A");
    Entity* b = make("B", a);
    make("C", b);
    Entity* fruit[3] = {make("Fruit"), make("Fruit"), make("Fruit")};
    for (Entity* f : fruit) make("Twin", make("Model", f));
    // Names a path cannot spell answer their id.
    Entity* odd[] = {make("Odd/Name"), make("#hash"), make("Slot[1]"), make("")};
    make("Echo");
    make("Echo", a);

    std::set<std::string> seen;
    for (const auto& e : world.entities()) {
        std::string path = e->path();
        EXPECT_TRUE(seen.insert(path).second) << "two entities answer " << path;
        EntityPath::Found found = EntityPath::resolve(world, path);
        EXPECT_EQ(found.entity, e.get()) << path << ": " << found.error;
        EXPECT_EQ(EntityPath::resolve(world, idOf(e.get())).entity, e.get());
    }
    EXPECT_EQ(b->path(), "A/B");  // unique names stay as they were
    EXPECT_EQ(fruit[0]->path(), "Fruit[0]");
    EXPECT_EQ(fruit[2]->transform().child(0)->entity().path(), "Fruit[2]/Model");
    for (Entity* e : odd) EXPECT_EQ(e->path(), idOf(e)) << e->name();
}

TEST_F(EntityPaths, ResolvesEachFormAndRefusesAmbiguityAndBadText) {
    Entity* a = make("A");
    Entity* b = make("B", a);
    Entity* c = make("C", b);
    Entity* deep = make("Deep", c);
    Entity* fruit[3] = {make("Fruit"), make("Fruit"), make("Fruit")};
    Entity* models[3];
    for (int i = 0; i < 3; ++i) models[i] = make("Model", fruit[i]);
    make("Twin", models[0]);
    make("Twin", models[1]);
    Entity* echo = make("Echo");
    make("Echo", a);
    const std::string scene = world.activeScene().name();

    struct Case {
        std::string path;
        Entity* expected;       // null: not found or refused
        bool refused;           // several fit or the text is no path, not merely missing
        std::string errorPart;  // a piece of the error text
    };
    const Case cases[] = {
        {"A/B/C", c, false, ""},
        {"A[0]/B[0]/C", c, false, ""},
        {scene + "/A/B", b, false, ""},
        {"Deep", deep, false, ""},  // a bare name no root carries: the one anywhere
        {"Echo", echo, false, ""},  // a root of that name comes first
        {"Fruit[2]/Model", models[2], false, ""},
        {idOf(c), c, false, ""},
        {idOf(a) + "/B/C", c, false, ""},
        {"Fruit", nullptr, true,
         "\"Fruit\" fits 3 entities (Fruit[0], Fruit[1], Fruit[2]); give the sibling's index or an "
         "id such as " +
             idOf(fruit[0])},
        {"Fruit/Model", nullptr, true, "fits 3 entities"},
        {"Twin", nullptr, true, "(Fruit[0]/Model/Twin, Fruit[1]/Model/Twin); give its path"},
        {"Model", nullptr, true, "fits 3 entities"},
        {"Fruit[3]", nullptr, false, "no entity \"Fruit[3]\""},
        {"A/Nobody", nullptr, false, "no entity \"A/Nobody\""},
        {"Nobody", nullptr, false, "no entity \"Nobody\""},
        {"#99999", nullptr, false, "no entity \"#99999\""},
        {"#x1", nullptr, true, "\"#x1\" is not an entity id"},
        {"#", nullptr, true, "is not an entity id"},
        {"A//B", nullptr, true, "has an empty name"},
        {"", nullptr, true, "an empty path"},
    };
    for (const Case& k : cases) {
        EntityPath::Found f = EntityPath::resolve(world, k.path);
        EXPECT_EQ(f.entity, k.expected) << k.path << ": " << f.error;
        EXPECT_EQ(f.refused, k.refused) << k.path;
        if (!k.expected) {
            EXPECT_NE(f.error.find(k.errorPart), std::string::npos) << f.error;
        }
    }
}

TEST_F(EntityPaths, IndicesFollowTheLivingSiblingsAndIdsStay) {
    Entity* first = make("Coin");
    Entity* second = make("Coin");
    int id = second->id();
    EXPECT_EQ(second->path(), "Coin[1]");
    world.destroy(first);  // leaves at the end of the frame
    world.step(1.0f / 60);
    EXPECT_EQ(second->path(), "Coin");
    EXPECT_EQ(EntityPath::resolve(world, "Coin").entity, second);
    Entity* third = make("Coin");
    EXPECT_GT(third->id(), id);  // ids are never reused
    EXPECT_EQ(EntityPath::resolve(world, idOf(second)).entity, second);
    EXPECT_EQ(third->path(), "Coin[1]");
}
