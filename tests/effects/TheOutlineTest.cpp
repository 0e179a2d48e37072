// The outline's smoothed normals, their once-per-mesh writing, baked lists that
// do not fit their mesh, the mode table and the materials it hands the renderers.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/TheOutline.h"
#include "engine/core/Entity.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"
#include "support/SceneWorld.h"

using engine::Vec3;

namespace {

// Compares by the length of the difference, so the tolerance holds for the whole vector and not
// for each component.
bool near(Vec3 a, Vec3 b) {
    return (a - b).magnitude() < 1e-5f;
}

// Fixture that splits building an outline from waking it. outlined() leaves a batch open and
// wake() closes it, so a test calls them in pairs and does its setting up between the two.
class OutlineWorld : public SceneWorld {
  protected:
    void SetUp() override { useShippedAssets(); }

    // An entity drawing `mesh` with an outline, built as a data file's tree is: what
    // is set before `wake()` is there when it wakes.
    TheOutline* outlined(std::shared_ptr<engine::Mesh> mesh, const std::string& name = "Thing") {
        // The batch is still open on return. Bake lists or child entities added now are in place
        // before the outline wakes.
        world.beginBatch();
        engine::Entity* e = world.createEntity(name);
        e->addComponent<engine::MeshRenderer>()->setMesh(std::move(mesh));
        return e->addComponent<TheOutline>();
    }
    static engine::MeshRenderer* rendererOf(TheOutline* o) {
        return o->entity().getComponent<engine::MeshRenderer>();
    }
    // Closes the batch first, then wakes the whole tree under the outline's entity, children
    // included.
    void wake(TheOutline* o) {
        world.endBatch();
        world.awakeTree(o->entity());
    }
};

}  // namespace

// Each cube corner is held by three of the 24 vertices, one per face. Their normals, such as
// (1,0,0), (0,1,0) and (0,0,1), sum to (1,1,1), which normalises to about (0.577, 0.577, 0.577).
TEST(SmoothNormals, CubeCornersShareTheNormalisedSumOfTheirFacesAndALoneVertexKeepsItsOwn) {
    std::shared_ptr<engine::Mesh> cube = engine::MeshFactory::box({1, 1, 1});
    ASSERT_EQ(cube->positions.size(), 24u);
    // Works on a copy, so the extra vertex does not go into the mesh the factory returned.
    engine::Mesh mesh = *cube;
    mesh.positions.push_back({5, 5, 5});
    mesh.normals.push_back(Vec3{0, 0, 1});
    std::vector<Vec3> smooth = TheOutline::SmoothNormals(mesh);
    ASSERT_EQ(smooth.size(), mesh.positions.size());
    // Only the signs of the position count, so a vertex in the (+,-,+) corner must get (1,-1,1)
    // normalised. This relies on the box being centred on the origin.
    for (size_t i = 0; i < 24; ++i) {
        Vec3 p = mesh.positions[i];
        Vec3 corner =
            Vec3{std::copysign(1.0f, p.x), std::copysign(1.0f, p.y), std::copysign(1.0f, p.z)}
                .normalized();
        EXPECT_TRUE(near(smooth[i], corner)) << "vertex " << i;
    }
    // No other vertex lies at (5,5,5), so there is nothing to sum with.
    EXPECT_TRUE(near(smooth[24], {0, 0, 1}));
}

TEST_F(OutlineWorld, WritesChannelThreeOncePerMeshWhateverTheNumberOfOutlines) {
    auto mesh = engine::MeshFactory::box({1, 2, 1});
    TheOutline* first = outlined(mesh, "First");
    wake(first);
    ASSERT_EQ(mesh->uv3.size(), mesh->positions.size());
    EXPECT_TRUE(near(mesh->uv3[0], TheOutline::SmoothNormals(*mesh)[0]));
    // The registry is static and keyed by mesh id, so it is shared by all outlines and not held by
    // one of them.
    EXPECT_EQ(TheOutline::registeredMeshes.count(mesh->id()), 1u);

    // The second outline finds the mesh registered and leaves the channel alone.
    mesh->uv3.assign(mesh->positions.size(), Vec3{0, 7, 0});
    // The marker (0,7,0) has length 7, which no normalised result can have, so a second write
    // would show.
    TheOutline* second = outlined(mesh, "Second");
    wake(second);
    EXPECT_TRUE(near(mesh->uv3[0], {0, 7, 0}));
}

TEST_F(OutlineWorld, BakedNormalsAreUsedWhenTheyFitAndRecomputedWithAWarningWhenNot) {
    auto fits = engine::MeshFactory::box({1, 1, 1});
    auto wrong = engine::MeshFactory::box({2, 1, 1});
    TheOutline* o = outlined(fits);
    engine::Entity* child = world.createEntity("Child", &o->entity().transform());
    child->addComponent<engine::MeshRenderer>()->setMesh(wrong);
    o->bakeKeys = {fits, wrong};
    // Keys and values pair up by index. The length of 9 tells baked normals from computed ones,
    // and the second list is deliberately short: 3 entries for a mesh of 24 vertices.
    o->bakeValues = {{std::vector<Vec3>(fits->positions.size(), Vec3{0, 0, 9})},
                     {std::vector<Vec3>(3, Vec3{0, 0, 9})}};
    // Capturing starts before waking, because that is when the lists are checked against their
    // meshes.
    engine::LogCapture log;
    wake(o);
    EXPECT_TRUE(near(fits->uv3[5], {0, 0, 9}));
    ASSERT_EQ(wrong->uv3.size(), wrong->positions.size());
    EXPECT_TRUE(near(wrong->uv3[5], TheOutline::SmoothNormals(*wrong)[5]));
    EXPECT_EQ(log.count("are 3 for 24 vertices; computed again"), 1)
        << testing::PrintToString(log.lines);
}

TEST_F(OutlineWorld, ModesSetTheDepthTestsAndWidthOnTheNextFrame) {
    struct Case {
        TheOutline::Mode mode;
        float mask, fill, width;
    };
    const Case cases[] = {
        {TheOutline::Mode::OutlineAll, 8, 8, 2},
        {TheOutline::Mode::OutlineVisible, 8, 4, 2},
        {TheOutline::Mode::OutlineHidden, 8, 5, 2},
        {TheOutline::Mode::OutlineAndSilhouette, 4, 8, 2},
        {TheOutline::Mode::SilhouetteOnly, 4, 5, 0},
    };
    // One outline goes through every row, so each mode must also undo what the previous one set:
    // the width drops from 2 to 0 in the last row.
    TheOutline* o = outlined(engine::MeshFactory::box({1, 1, 1}));
    wake(o);
    world.step(0.02f);
    for (const Case& c : cases) {
        o->SetOutlineMode(c.mode);
        world.step(0.02f);
        EXPECT_EQ(o->outlineMaskMaterial->getFloat("_ZTest"), c.mask) << int(c.mode);
        EXPECT_EQ(o->outlineFillMaterial->getFloat("_ZTest"), c.fill) << int(c.mode);
        EXPECT_EQ(o->outlineFillMaterial->getFloat("_OutlineWidth"), c.width) << int(c.mode);
    }
    // A colour set during play reaches the fill on the next frame, not before.
    o->SetOutlineColor({1, 0, 0, 1});
    // Still white here: the setter alone does not touch the material, the next step does.
    EXPECT_EQ(o->outlineFillMaterial->getColor("_OutlineColor"), engine::Rgba::white());
    world.step(0.02f);
    EXPECT_EQ(o->outlineFillMaterial->getColor("_OutlineColor"), (engine::Rgba{1, 0, 0, 1}));
}

TEST_F(OutlineWorld, OwnMaterialCopiesGoOnTheRenderersWhileEnabled) {
    TheOutline* o = outlined(engine::MeshFactory::box({1, 1, 1}));
    wake(o);
    engine::MeshRenderer* r = rendererOf(o);
    ASSERT_TRUE(o->outlineMaskMaterial && o->outlineFillMaterial);
    EXPECT_EQ(o->outlineMaskMaterial->name, "OutlineMask (Instance)");
    EXPECT_EQ(o->outlineFillMaterial->name, "OutlineFill (Instance)");
    // Compares pointers. The outline must hold its own copy, or its width and colour would change
    // the loaded asset that others share.
    EXPECT_NE(o->outlineMaskMaterial,
              engine::Resources::load<engine::Material>("Materials/OutlineMask"));
    ASSERT_EQ(r->extraMaterials().size(), 2u);
    // The order matters to this check: mask first, then fill.
    EXPECT_EQ(r->extraMaterials()[0], o->outlineMaskMaterial);
    EXPECT_EQ(r->extraMaterials()[1], o->outlineFillMaterial);
    o->setEnabled(false);
    EXPECT_TRUE(r->extraMaterials().empty());
    o->setEnabled(true);
    EXPECT_EQ(r->extraMaterials().size(), 2u);
}

TEST_F(OutlineWorld, BakingInTheEditorFillsAndClearsTheLists) {
    auto mesh = engine::MeshFactory::box({1, 1, 1});
    TheOutline* o = outlined(mesh);
    wake(o);
    o->precomputeOutline = true;
    // Called by hand, since no editor is there to report the changed field. The same call bakes
    // with the flag set and empties both lists with it cleared.
    o->OnValidate();
    ASSERT_EQ(o->bakeKeys.size(), o->bakeValues.size());
    ASSERT_GE(o->bakeKeys.size(), 1u);
    EXPECT_EQ(o->bakeKeys[0], mesh);
    EXPECT_EQ(o->bakeValues[0].data.size(), mesh->positions.size());
    o->precomputeOutline = false;
    o->OnValidate();
    EXPECT_TRUE(o->bakeKeys.empty());
    EXPECT_TRUE(o->bakeValues.empty());
}
