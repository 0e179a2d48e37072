// The interface icons made at build time load by resource path like any picture.
#include <gtest/gtest.h>

#include "engine/data/Bitmap.h"
#include "engine/data/Resources.h"

using namespace engine;

TEST(Icons, EveryIconLoadsByPathWithAShapeOnAClearGround) {
    Resources::addResourceRoot(TIPTOE_GENERATED_DIR "/resources");
    for (const char* name : {"heart", "coin", "key", "hand", "arrow", "ring", "knob", "question",
                             "exclaim", "captive"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto pic = Resources::load<Bitmap>(std::string("UI/Icons/") + name, &error);
        ASSERT_NE(pic, nullptr) << error;
        ASSERT_EQ(pic->width(), 256);
        const auto& px = pic->pixels();
        EXPECT_EQ(px[3], 0);  // the top-left corner is clear
        int opaque = 0;       // mostly solid pixels (the ring is a little see-through)
        for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 128;
        EXPECT_GT(opaque, 256 * 256 / 10);
    }
    // The heart is red at its heart.
    auto heart = Resources::load<Bitmap>("UI/Icons/heart");
    const std::uint8_t* c = &heart->pixels()[(128 * 256 + 128) * 4];
    EXPECT_GT(c[0], 150);
    EXPECT_LT(c[1], 120);
}
