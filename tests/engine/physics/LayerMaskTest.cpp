// Layer masks from layer names: the query helper and the field kind level data uses.
#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "engine/data/ParseContext.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Loads the fixture settings before each test, so the layer numbers expected below (JumpWall 8,
// Crawling 9, Player 10) are the ones expected of that file.
class LayerMasks : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(ProjectSettings::instance().load(TIPTOE_FIXTURES_DIR "/physics/settings.yaml"),
                  "");
    }
    // Parses `text` as a layer mask field; the mask, or the first error.
    std::string parse(const std::string& text, uint32_t& mask) {
        ParseContext ctx("level.yaml");
        auto apply = FieldTraits<LayerMask>::parse(YAML::Load(text), ctx);
        // A successful parse gives a setter to run on a LayerMask, not the mask itself. On failure
        // `mask` keeps the caller's value.
        if (!apply) return ctx.firstError();
        LayerMask m;
        (*apply)(m, BuildScope::forScene({}));
        mask = m;
        return {};
    }
};

}  // namespace

TEST_F(LayerMasks, NamesBecomeBitsOfTheirLayers) {
    EXPECT_EQ(Physics::GetMask({"JumpWall"}), 1u << 8);
    EXPECT_EQ(Physics::GetMask({"Crawling", "Default"}), (1u << 9) | 1u);
    LogCapture log;
    // The unknown name adds no bit and is logged once, while the known name beside it still
    // counts.
    EXPECT_EQ(Physics::GetMask(std::vector<std::string>{"Player", "Nowhere"}), 1u << 10);
    EXPECT_EQ(log.count("unknown layer name \"Nowhere\""), 1);
}

TEST_F(LayerMasks, LevelDataWritesNamesOrANumber) {
    struct Case {
        const char* text;
        uint32_t mask;
        const char* error;
    } cases[] = {
        {"[JumpWall, Crawling]", (1u << 8) | (1u << 9), ""},
        {"[]", 0, ""},
        {"768", 768, ""},
        {"[JumpWall,\n Wall]", 0, "level.yaml:2: unknown layer"},
        {"-1", 0, "level.yaml:1: expected a list of layer names or a number"},
        {"{a: 1}", 0, "level.yaml:1: expected a list of layer names or a number"},
    };
    for (const Case& c : cases) {
        uint32_t mask = 0;
        std::string error = parse(c.text, mask);
        // An empty error text marks a case that must parse. For the others only part of the
        // message is compared, and their mask column is not checked.
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        } else {
            EXPECT_EQ(error, "") << c.text;
            EXPECT_EQ(mask, c.mask) << c.text;
        }
    }
}
