// The watched keys W, S, A, D as hub events.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "framework/EventCenter.h"
#include "framework/InputMgr.h"

using engine::KeyCode;

namespace {

// Keeps both kinds of event in one list, so that the order between presses and releases can be
// checked as well.
struct Recorder {
    std::vector<std::pair<std::string, KeyCode>> seen;
    void Down(KeyCode k) { seen.emplace_back("down", k); }
    void Up(KeyCode k) { seen.emplace_back("up", k); }
};

class InputMgrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Called for its effect, with the result unused: the manager has to exist before the
        // frames are stepped.
        InputMgr::GetInstance();
        auto& hub = EventCenter::GetInstance();
        hub.AddEventListener<KeyCode>("某键按下", Handler<KeyCode>::Of(&rec, &Recorder::Down));
        hub.AddEventListener<KeyCode>("某键抬起", Handler<KeyCode>::Of(&rec, &Recorder::Up));
    }
    // Queues all the given events and then steps once, so they fall into the same frame. An empty
    // list is a frame without key changes.
    void keys(std::initializer_list<std::pair<KeyCode, bool>> events) {
        for (auto [k, down] : events) world.input().queueKey(k, down);
        world.step(0.02f);
    }
    engine::World world;
    Recorder rec;
};

using Seen = std::vector<std::pair<std::string, KeyCode>>;

TEST_F(InputMgrTest, NothingIsTriggeredUntilTheCheckIsOn) {
    EXPECT_FALSE(InputMgr::GetInstance().isStart);
    keys({{KeyCode::W, true}});
    keys({{KeyCode::W, false}});
    EXPECT_TRUE(rec.seen.empty());
}

// D is queued before A but reported after it: within a frame the order is that of the watched
// keys, W, S, A, D. In the third frame S therefore goes down before D comes up. The Up arrow is
// not watched and gives no event.
TEST_F(InputMgrTest, WatchedKeysTriggerDownAndUpInTheirOrder) {
    InputMgr::GetInstance().StartOrEndCheck(true);
    keys({{KeyCode::D, true}, {KeyCode::A, true}, {KeyCode::Up, true}});
    keys({});  // held keys trigger nothing more
    keys({{KeyCode::D, false}, {KeyCode::S, true}});
    EXPECT_EQ(
        rec.seen,
        (Seen{
            {"down", KeyCode::A}, {"down", KeyCode::D}, {"down", KeyCode::S}, {"up", KeyCode::D}}));

    rec.seen.clear();
    // With the check off, even the release of A, whose press was reported, is not passed on.
    InputMgr::GetInstance().StartOrEndCheck(false);
    keys({{KeyCode::A, false}, {KeyCode::W, true}});
    EXPECT_TRUE(rec.seen.empty());
}

}  // namespace
