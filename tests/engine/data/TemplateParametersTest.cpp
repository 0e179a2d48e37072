// Templates with parameters: the values an instance gives under `with:` worked
// into the template, the shipped level props built from one size, and broken
// parameters reported with file and line.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/World.h"
#include "engine/data/EntityTemplate.h"
#include "engine/data/ParseContext.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavBlock.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"
#include "support/SceneWorld.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// An assets folder written by the test, over the shipped resources and settings.
class TemplateParameters : public SceneWorld {
  protected:
    // Two resource roots are in use: templates written by a test come from the temporary folder,
    // and the shipped props from the second root. The temporary folder has no settings file, so
    // the shipped one is loaded by its full path.
    void SetUp() override {
        Resources::setAssetsRoot(dir.path());
        Resources::addResourceRoot(kShippedResources);
        ASSERT_EQ(ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml"), "");
        SceneLoader::install(world);
    }
    void write(const std::string& file, const std::string& text) {
        // The folders do not exist yet in a new temporary directory. The stream on the next line
        // is a temporary that closes at the end of its statement, so the file is complete before
        // anything loads it.
        std::filesystem::create_directories((dir / file).parent_path());
        std::ofstream(dir / file) << text;
    }
    // Writes the scene "T" with these entities and loads it.
    bool loadEntities(const std::string& entities, std::string* error = nullptr) {
        write("scenes/T.yaml", "entities:\n" + entities);
        return world.loadSceneNow("T", error);
    }
    template <class C>
    C& component(const std::string& path) {
        // Fails the test but still returns a reference, so callers can read fields without a check
        // for null. The fallback is one shared object for each component type and is meant for
        // reading only.
        Entity* e = world.find(path);
        EXPECT_TRUE(e) << path;
        C* c = e ? e->getComponent<C>() : nullptr;
        EXPECT_TRUE(c) << path;
        static C none;
        return c ? *c : none;
    }

    TempDir dir{"tiptoe-template-parameters"};
};

// Uses a parameter whole ($size, $look), by component ($size.x) and in sums with precedence,
// brackets and a leading minus. $size.y - $size.x - 1 must be worked out from the left: 2 - 1 - 1
// is 0, while grouping from the right would give 2.
const char* kGadget = R"(name: Gadget
parameters:
  size: [1, 2, 3]
  n: 2
  look: Materials/Stone
children:
  - name: "$5"
  - name: Parts
    position: [$size.x, 2 + $n * 3, ($n + 1) / 2]
    scale: [-$size.z, $size.y - $size.x - 1, $n / 4]
    components:
      - {type: MeshRenderer, shape: Box, size: $size, material: $look}
)";

TEST_F(TemplateParameters, AreWorkedOutForEachInstanceFromItsValuesOrTheDefaults) {
    write("resources/Props/Gadget.yaml", kGadget);
    std::string error;
    ASSERT_TRUE(
        loadEntities("  - {template: Props/Gadget, name: A}\n"
                     "  - {template: Props/Gadget, name: B, with: {size: [4, 5, 6], n: 6}}\n"
                     "  - {template: Props/Gadget, name: C, with: {n: 0}}\n",
                     &error))
        << error;
    // Worked from the template: B has n = 6 and size 4, 5, 6, so its position is 4, 2 + 6 * 3 =
    // 20, (6 + 1) / 2 = 3.5 and its scale is -6, 5 - 4 - 1 = 0, 6 / 4 = 1.5. C comes after B and
    // sets only n, so its size must still be the default.
    struct Case {
        const char* name;
        Vec3 position, scale, size;
    } cases[] = {{"A", {1, 8, 1.5f}, {-3, 0, 0.5f}, {1, 2, 3}},
                 {"B", {4, 20, 3.5f}, {-6, 0, 1.5f}, {4, 5, 6}},
                 {"C", {1, 2, 0.5f}, {-3, 0, 0}, {1, 2, 3}}};  // the default size, unharmed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& parts = world.find(std::string(c.name) + "/Parts")->transform();
        expectNear(parts.localPosition(), c.position);
        expectNear(parts.localScale(), c.scale);
        auto& mesh = component<MeshRenderer>(std::string(c.name) + "/Parts");
        expectNear(mesh.size, c.size);
        ASSERT_TRUE(mesh.sharedMaterial());
        EXPECT_EQ(mesh.sharedMaterial()->path(), "Materials/Stone");
        EXPECT_TRUE(world.find(std::string(c.name) + "/$5"));  // quoted: text, not a parameter
    }

    // Each set of values is one variant, made once.
    auto gadget = Resources::load<EntityTemplate>("Props/Gadget");
    ParseContext ctx("test");
    // Each YAML::Load makes a new node, so getting the same variant back on the next line means
    // that it is found by its values and not by the node.
    auto six = gadget->variant(YAML::Load("{n: 6}"), ctx);
    EXPECT_EQ(gadget->variant(YAML::Load("{n: 6}"), ctx), six);
    EXPECT_NE(gadget->variant(YAML::Load("{n: 7}"), ctx), six);
    EXPECT_FALSE(ctx.failed()) << ctx.firstError();
}

TEST_F(TemplateParameters, AShippedWallTakesItsVolumeNavigationBlockBodyAndCapFromOneSize) {
    ASSERT_TRUE(
        loadEntities("  - {template: Props/StoneWall, name: Wall, position: [1, 0, 2], with: "
                     "{size: [3, 2, 0.5]}}\n"
                     "  - {template: Props/StoneWall, name: Plain}\n"
                     "  - {template: Props/Hedge, name: Hedge, with: {size: [0.8, 1, 5]}}\n"));
    expectNear(component<BoxCollider>("Wall").size, {3, 2, 0.5f});
    // The centre is relative to the wall and lies at half its height, 2 / 2 = 1, so that the
    // volume stands on the ground. The Body position below is in the world and adds the wall's own
    // 1, 0, 2.
    expectNear(component<BoxCollider>("Wall").center, {0, 1, 0});
    expectNear(component<NavBlock>("Wall").size, {3, 2, 0.5f});
    expectNear(component<NavBlock>("Wall").center, {0, 1, 0});
    expectNear(component<MeshRenderer>("Wall/Body").size, {3, 2, 0.5f});
    expectNear(world.find("Wall/Body")->transform().position(), {1, 1, 2});
    // The cap reaches 0.05 beyond the wall on each side: 3 + 0.1 and 0.5 + 0.1. It is 0.1 thick,
    // so its middle lies at 2 + 0.05 = 2.05.
    expectNear(component<MeshRenderer>("Wall/Cap").size, {3.1f, 0.1f, 0.6f});   // 5 cm over
    expectNear(world.find("Wall/Cap")->transform().position(), {1, 2.05f, 2});  // on top

    expectNear(component<BoxCollider>("Plain").size, {4, 1.2f, 0.6f});  // the default size

    // A hedge is a wall of other colours that passes its size on.
    expectNear(component<BoxCollider>("Hedge").size, {0.8f, 1, 5});
    // The same overhang from the hedge's own size: 0.8 + 0.1 and 5 + 0.1. This shows that the size
    // got through both templates.
    expectNear(component<MeshRenderer>("Hedge/Cap").size, {0.9f, 0.1f, 5.1f});
    EXPECT_NEAR(component<MeshRenderer>("Hedge/Body").colour().g, 0.68f, 1e-5f);
}

struct BrokenCase {
    const char* what;
    const char* tmpl;      // resources/Props/T.yaml
    const char* entities;  // of the scene T
    const char* expected;  // part of the one error line
};

class BrokenParameters : public TemplateParameters,
                         public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenParameters, AreOneErrorWithFileAndLine) {
    // The template has to be on disk before the scene that names it is loaded. Cases whose fault
    // lies in the scene use it as well, except those without a template key.
    write("resources/Props/T.yaml", GetParam().tmpl);
    LogCapture log;
    std::string error;
    EXPECT_FALSE(loadEntities(GetParam().entities, &error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_EQ(log.lines.size(), 1u);
}

// n is declared but not used by the component. It is there to be listed in the unknown-name
// message and to be set by other cases.
const char* kSized =
    "name: T\nparameters: {size: [1, 1, 1], n: 1}\n"
    "components:\n  - {type: BoxCollider, size: $size}\n";

// The line reported depends on where the fault lies: a wrong "with" is reported at the instance in
// the scene, an unknown parameter in an expression at the template's own line. Division by zero
// names both, because the default n = 1 works and only the instance's 0 breaks the template. The
// first member becomes the test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenParameters,
    ::testing::Values(
        BrokenCase{"UnknownName", kSized, "  - {template: Props/T, with: {sise: [2, 2, 2]}}\n",
                   "scenes/T.yaml:2: the template \"Props/T\" has no parameter \"sise\" "
                   "(it has size, n)"},
        BrokenCase{"OtherShape", kSized, "  - {template: Props/T, with: {size: 2}}\n",
                   "scenes/T.yaml:2: parameter \"size\" of \"Props/T\" takes a list of 3 values, "
                   "like its default, not one value"},
        BrokenCase{"NoParameters", "name: T\n", "  - {template: Props/T, with: {n: 2}}\n",
                   "scenes/T.yaml:2: the template \"Props/T\" has no parameters to set"},
        BrokenCase{"WithoutTemplate", kSized, "  - {name: X, with: {n: 2}}\n",
                   "scenes/T.yaml:2: \"with\" sets the parameters of a template"},
        BrokenCase{"DeclaredInAScene", kSized, "  - {name: X, parameters: {n: 2}}\n",
                   "scenes/T.yaml:2: unknown entity key \"parameters\""},
        BrokenCase{"UnknownInTemplate",
                   "name: T\nparameters: {n: 1}\ncomponents:\n"
                   "  - {type: BoxCollider, size: [$m, 1, 1]}\n",
                   "  - {template: Props/T}\n",
                   "resources/Props/T.yaml:4: in \"$m\": unknown parameter \"m\""},
        BrokenCase{"BadSum",
                   "name: T\nparameters: {n: 1}\ncomponents:\n"
                   "  - {type: BoxCollider, size: [$n +, 1, 1]}\n",
                   "  - {template: Props/T}\n",
                   "in \"$n +\": expected a number, a parameter or \"(\""},
        BrokenCase{"NotANumber",
                   "name: T\nparameters: {n: 1}\ncomponents:\n"
                   "  - {type: BoxCollider, size: [$n * 2, 1, 1]}\n",
                   "  - {template: Props/T, with: {n: lots}}\n",
                   "in \"$n * 2\": $n is not a number"},
        BrokenCase{"DivisionByZero",
                   "name: T\nparameters: {n: 1}\ncomponents:\n"
                   "  - {type: BoxCollider, size: [1 / $n, 1, 1]}\n",
                   "  - {template: Props/T, with: {n: 0}}\n",
                   "scenes/T.yaml:2: the template \"Props/T\" with these values: "
                   "resources/Props/T.yaml:4: in \"1 / $n\": the result is not a finite number"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
