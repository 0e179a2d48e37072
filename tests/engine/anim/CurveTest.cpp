// Keyframed curves: values between and beyond the keys, the slopes worked out for
// keys written without tangents, and what level data may write.
#include <gtest/gtest.h>

#include "engine/anim/Curve.h"
#include "engine/data/ParseContext.h"

using namespace engine;

namespace {

// Parses `text` as a curve field: the curve, or the first error in `error`.
Curve parse(const std::string& text, std::string& error) {
    ParseContext ctx("level.yaml");
    auto apply = FieldTraits<Curve>::parse(YAML::Load(text), ctx);
    Curve c;
    if (apply)
        (*apply)(c, BuildScope::forScene({}));
    else
        error = ctx.firstError();
    return c;
}

}  // namespace

TEST(Curves, PassThroughTheKeysAndHoldTheEndsBeyondThem) {
    const Curve arch({{0, -0.5f}, {0.5f, 0.3f}, {1, -0.5f}});
    struct Case {
        float time, value;
    } cases[] = {{-1, -0.5f}, {0, -0.5f}, {0.5f, 0.3f}, {1, -0.5f}, {2, -0.5f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(arch.evaluate(c.time), c.value) << c.time;
    // The middle key's slope is flat (its neighbours are level), so the arch peaks
    // there and is the same either side of it.
    EXPECT_LT(arch.evaluate(0.45f), 0.3f);
    EXPECT_NEAR(arch.evaluate(0.25f), arch.evaluate(0.75f), 1e-6f);
    EXPECT_GT(arch.evaluate(0.25f), -0.1f);  // smooth, above the straight line's -0.1

    EXPECT_FLOAT_EQ(Curve().evaluate(0.3f), 0);
    EXPECT_FLOAT_EQ(Curve::constant(2).evaluate(5), 2);
    // Given tangents of the straight line between two keys make it linear.
    const Curve line({{0, 0, 2.0f, 2.0f}, {1, 2, 2.0f, 2.0f}});
    EXPECT_FLOAT_EQ(line.evaluate(0.3f), 0.6f);
}

TEST(Curves, LevelDataWritesKeysInIncreasingTime) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"[[0, 0], [0.5, 1, 0, 0], [1, 0]]", ""},
        {"[]", ""},
        {"[[0, 0], [0, 1]]", "times must increase"},
        {"[[0, 0], [1, 1, 2]]", "level.yaml:1: curve key 1: expected a list of keys"},
        {"3", "level.yaml:1: expected a list of keys"},
        {"[[0, nan]]", "level.yaml:1: expected a list of keys"},
    };
    for (const Case& c : cases) {
        std::string error;
        const Curve curve = parse(c.text, error);
        if (*c.error)
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        else
            EXPECT_EQ(error, "") << c.text;
    }
    std::string error;
    EXPECT_FLOAT_EQ(parse("[[0, 0], [0.5, 1, 0, 0], [1, 0]]", error).evaluate(0.5f), 1);
    EXPECT_EQ(FieldTraits<Curve>::toJson(parse("[[0, 1], [2, 3, 0.5, 0]]", error)).dump(),
              "[[0.0,1.0],[2.0,3.0,0.5,0.0]]");
}
