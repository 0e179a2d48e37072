#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/Resources.h"
#include "engine/anim/AnimationClip.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

class AnimationClipTest : public ::testing::Test {
  protected:
    void SetUp() override { useFixtureAssets("anim"); }

    std::shared_ptr<AnimationClip> clip(const std::string& path) {
        std::string error;
        auto c = Resources::load<AnimationClip>(path, &error);
        EXPECT_TRUE(c) << error;
        return c;
    }
};

TEST_F(AnimationClipTest, SamplesEasedRotationsAndWrapsOrClampsTime) {
    auto wave = clip("Anim/Test/Wave");  // looping; 0 -> 90 degrees about y (InQuad), back by 1 s
    auto crouch = clip("Anim/Test/Crouch");  // once; y 0 -> -0.5 over 0.5 s
    ASSERT_TRUE(wave && crouch);
    EXPECT_EQ(wave->name(), "Wave");
    EXPECT_EQ(crouch->name(), "Crouch");
    EXPECT_EQ(clip("Anim/Test/Jump")->name(), "Leap");

    struct Case {
        double stateTime;
        float heading;  // degrees about y from the wave
        float height;   // from the crouch
    };
    const std::vector<Case> cases{
        {0.25, 22.5f, -0.25f},  // InQuad at half the segment: a quarter of the turn
        {0.5, 90, -0.5f},
        {0.75, 45, -0.5f},     // linear way back; the crouch holds its last key
        {1.25, 22.5f, -0.5f},  // the wave wraps
        {-1, 0, 0},
    };
    const auto& turn = wave->tracks().front();
    const auto& drop = crouch->tracks().front();
    for (const Case& c : cases) {
        Quat q = wave->sampleRotation(turn, wave->localTime(c.stateTime));
        EXPECT_NEAR(Quat::angle(q, Quat::euler(0, c.heading, 0)), 0, 0.05f) << c.stateTime;
        EXPECT_NEAR(crouch->sampleVector(drop, crouch->localTime(c.stateTime)).y, c.height, 1e-5f)
            << c.stateTime;
    }
}

TEST_F(AnimationClipTest, EventsAreCrossedAcrossLoopWrapsInTimeOrder) {
    auto wave = clip("Anim/Test/Wave");  // OnStep at 0.25, Unheard at 0.75 (written out of order)
    ASSERT_TRUE(wave);
    auto names = [&](double from, double to) {
        std::vector<const AnimationClip::Event*> out;
        wave->eventsBetween(from, to, out);
        std::string s;
        for (auto* e : out) s += e->operation + " ";
        return s;
    };
    EXPECT_EQ(names(0, 0.25), "");
    EXPECT_EQ(names(0.25, 0.3), "OnStep ");  // a frame starting on the event's time takes it
    EXPECT_EQ(names(0.9, 2.3), "OnStep Unheard OnStep ");
    EXPECT_EQ(names(0.5, 0.5), "");

    auto swing = clip("Anim/Test/Swing");  // once, 0.5 s; OnStep at 0 and at 0.5
    ASSERT_TRUE(swing);
    auto once = [&](double from, double to) {
        std::vector<const AnimationClip::Event*> out;
        swing->eventsBetween(from, to, out);
        return out.size();
    };
    EXPECT_EQ(once(0, 0.125), 1u);
    EXPECT_EQ(once(0.375, 0.5), 1u) << "reaching the end takes the event on it";
    EXPECT_EQ(once(0.5, 0.625), 0u) << "a held clip does not repeat it";
    EXPECT_EQ(once(0.25, 3), 1u);
}

}  // namespace

// Found by fuzzing: a looping clip far shorter than a frame wrapped past what a
// loop count can hold (undefined behaviour, then no end).
TEST(AnimationClipLimits, ATinyLoopIsRefusedAndEventsOfShortLoopsStayBounded) {
    const std::string corpus = TIPTOE_FIXTURES_DIR "/../fuzz/corpus/anim/";
    std::string error;
    EXPECT_FALSE(AnimationClip::load(corpus + "hang-tiny-looping-clip.yaml", "Fuzz/Tiny", error));
    EXPECT_NE(error.find("resources/Fuzz/Tiny.yaml:2: a looping clip lasts at least 0.001 s"),
              std::string::npos)
        << error;

    // The length taken from the keys is not checked: events stay bounded all the same.
    auto dir = std::filesystem::temp_directory_path();
    auto file = dir / ("tiny-keys-" + std::to_string(::getpid()) + ".yaml");
    std::ofstream(file) << "loop: true\nevents: [{time: 0, operation: Step}]\ntracks:\n"
                           "  - {path: ., property: localPosition, keys: [{time: 1e-30, value: [0, 0, 0]}]}\n";
    auto clip = AnimationClip::load(file, "Fuzz/TinyKeys", error);
    std::filesystem::remove(file);
    ASSERT_TRUE(clip) << error;
    std::vector<const AnimationClip::Event*> events;
    clip->eventsBetween(0, 10, events);
    EXPECT_LE(events.size(), 1001u);
}
