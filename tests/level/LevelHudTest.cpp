// The heads-up display of the shipped levels with a minimap, in play: the map
// and its zoom buttons sit at a phone's size clear of the counters, the level's
// name and the task line; the off-screen arrows keep clear of all of them and of
// one another; and no more arrows show a key than there are keys to find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelDriver.h"

namespace {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool overlaps(const Box& o) const {  // by more than a pixel's rounding
        constexpr float kSlack = 1;
        return x + w > o.x + kSlack && o.x + o.w > x + kSlack && y + h > o.y + kSlack &&
               o.y + o.h > y + kSlack;
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x << ", " << b.y << " " << b.w << " x " << b.h << ")";
}

class ShippedHud : public ::testing::TestWithParam<const char*> {
  protected:
    Box rect(LevelDriver& run, const std::string& path) {
        nlohmann::json r = run.ask("rect " + path);
        EXPECT_TRUE(r.contains("x")) << path << ": " << r.dump();
        if (!r.contains("x")) return {};
        return {r["x"].get<float>(), r["y"].get<float>(), r["w"].get<float>(), r["h"].get<float>()};
    }
};

TEST_P(ShippedHud, MinimapAndArrowsKeepClearOfTheCountersAndTheTaskLine) {
    LevelDriver run(GetParam());
    ASSERT_TRUE(run.running());
    run.ask("step 10");
    ASSERT_TRUE(run.tap("StartButton"));
    nlohmann::json screen = run.ask("screen");
    const float w = screen["w"].get<float>(), h = screen["h"].get<float>();
    const Box whole{0, 0, w, h};

    const std::vector<std::string> strip = {"LevelCanvas/CollectCounters", "LevelCanvas/LevelText",
                                            "LevelCanvas/TaskUI"};
    std::vector<std::string> map = {"MiniMap/GameMap", "MiniMap/GameMap/ZoomIn",
                                    "MiniMap/GameMap/ZoomOut"};
    if (run.ask("find MiniMapView/minMapPanel").is_object())
        map.push_back("MiniMapView/minMapPanel");

    const Box mapWindow = rect(run, "MiniMap/GameMap");
    EXPECT_GT(mapWindow.w, 0.2f * w);
    EXPECT_LT(mapWindow.w, 0.3f * w) << "about a quarter of the screen wide";
    for (const std::string& m : map) {
        const Box b = rect(run, m);
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= whole.w && b.y + b.h <= whole.h)
            << m << " " << b << " leaves the screen";
        for (const std::string& s : strip)
            EXPECT_FALSE(b.overlaps(rect(run, s))) << m << " covers " << s;
    }

    std::vector<std::string> clear = strip;
    clear.insert(clear.end(), map.begin(), map.end());
    const size_t keys = run.ask("findall KeyMarker").size();
    for (int look = 0; look < 3; ++look) {
        run.ask("step 20");
        int keyArrows = 0;
        std::vector<Box> arrows;
        for (const auto& marker : run.ask("with Indicator")) {
            const std::string path = marker["path"];
            if (!marker["active"].get<bool>() || path.find("ArrowPool") == std::string::npos)
                continue;
            const Box arrow = rect(run, path);
            for (const std::string& c : clear) {
                // The live view shows only while a puzzle is open.
                if (c == "MiniMapView/minMapPanel" && !run.ask("find " + c)["active"]) continue;
                EXPECT_FALSE(arrow.overlaps(rect(run, c)))
                    << path << " " << arrow << " covers " << c;
            }
            for (const Box& other : arrows)
                EXPECT_FALSE(arrow.overlaps(other)) << path << " " << arrow << " covers " << other;
            arrows.push_back(arrow);
            keyArrows += run.get(path + "/imoji", "Image", "picture") == "UI/Icons/key";
        }
        EXPECT_LE(keyArrows, int(keys)) << "a cage's arrow shows a key";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedHud,
                         ::testing::Values("Level3", "Level4", "Level5", "Level6", "Level7",
                                           "Level8", "Level9", "Level10"));

}  // namespace
