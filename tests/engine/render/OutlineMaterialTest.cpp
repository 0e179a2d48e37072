// What the outline pass reads: materials naming their pass and carrying named
// values, a renderer's extra materials, and the depth comparison codes.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/data/ParseContext.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OutlinePass.h"

using namespace engine;

// The first test loads a material from YAML text through a ParseContext, whose path opens the
// error message when a property has the wrong form. The others work on objects made in code: a
// renderer's list of extra materials, and the static mapping from a stored depth code to a GL
// comparison.
TEST(OutlineMaterial, NamesItsPassAndReadsNumbersAndColoursAsProperties) {
    ParseContext ctx("resources/Materials/Fill.yaml");
    // A plain number is read back with getFloat, and a list of three with getColor, which fills in
    // an alpha of 1.
    auto m = Material::fromYaml(
        YAML::Load("shader: OutlineFill\nproperties: {_ZTest: 4, _OutlineColor: [1, 0, 0]}"), ctx);
    ASSERT_TRUE(m) << ctx.firstError();
    EXPECT_EQ(m->shader, "OutlineFill");
    EXPECT_EQ(m->getFloat("_ZTest"), 4);
    EXPECT_EQ(m->getColor("_OutlineColor"), (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(m->getFloat("_OutlineWidth", 2), 2);  // absent: the fallback
    // A copy changes apart from its original.
    auto copy = m->clone();
    copy->setFloat("_ZTest", 8);
    EXPECT_EQ(m->getFloat("_ZTest"), 4);

    ParseContext bad("resources/Materials/Bad.yaml");
    EXPECT_FALSE(
        Material::fromYaml(YAML::Load("shader: OutlineFill\nproperties:\n  _ZTest: [1]\n"), bad));
    // The reported line is that of the value itself: _ZTest stands on the third line of the text.
    EXPECT_EQ(bad.firstError(),
              "resources/Materials/Bad.yaml:3: property \"_ZTest\" must be a number or a colour, "
              "found a list of 1");
}

TEST(OutlineMaterial, ExtraMaterialsAppendAndRemoveOneOccurrenceEach) {
    World world;
    auto* r = world.createEntity("Key")->addComponent<MeshRenderer>();
    auto a = std::make_shared<Material>(), b = std::make_shared<Material>();
    r->addExtraMaterial(a);
    r->addExtraMaterial(b);
    r->addExtraMaterial(a);
    // From a, b, a the first a goes, leaving b, a; the next call leaves b alone, and a third finds
    // no a and returns false.
    EXPECT_TRUE(r->removeExtraMaterial(a.get()));
    ASSERT_EQ(r->extraMaterials().size(), 2u);
    EXPECT_EQ(r->extraMaterials()[0], b);
    EXPECT_EQ(r->extraMaterials()[1], a);
    EXPECT_TRUE(r->removeExtraMaterial(a.get()));
    EXPECT_FALSE(r->removeExtraMaterial(a.get()));
    EXPECT_EQ(r->extraMaterials().size(), 1u);
}

TEST(OutlineMaterial, DepthCodesAreTheComparisonsTheyName) {
    // Codes outside 1 to 8, here 0 and 42, fall back to GL_ALWAYS.
    const std::pair<float, unsigned> codes[] = {
        {1, GL_NEVER},    {2, GL_LESS},   {3, GL_EQUAL},  {4, GL_LEQUAL}, {5, GL_GREATER},
        {6, GL_NOTEQUAL}, {7, GL_GEQUAL}, {8, GL_ALWAYS}, {0, GL_ALWAYS}, {42, GL_ALWAYS},
    };
    for (auto [code, function] : codes)
        EXPECT_EQ(OutlinePass::depthFunction(code), function) << code;
}
