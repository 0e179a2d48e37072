#pragma once
// The small pick-up scene of tests/fixtures/level: a kinematic player with its
// magnet field, GameDate, the counters, a fruit container and a camera. Pick-ups
// come from the game's own templates. Haptics and played sounds are recorded.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/data/Resources.h"
#include "engine/services/Services.h"
#include "engine/core/Time.h"
#include "engine/services/Trace.h"
#include "engine/core/World.h"
#include "engine/services/IHaptics.h"
#include "engine/ui/Text.h"
#include "flow/GameDate.h"
#include "framework/ResMgr.h"
#include "level/CollectManager.h"
#include "level/FruitAddManager.h"
#include "player/PlayerControllor.h"
#include "ui/CollectUI.h"
#include "support/SceneWorld.h"

namespace level_test {

class RecordingHaptics : public engine::IHaptics {
  public:
    void play(engine::HapticPattern pattern) override { played.push_back(pattern); }
    void prepare() override {}
    void release() override {}
    std::vector<engine::HapticPattern> played;
};

class PickupScene : public SceneWorld {
  protected:
    static constexpr float kDt = 0.02f;  // one physics step per frame

    void SetUp() override {
        useAssets("level", {kShippedResources, kGeneratedResources});
        load("Pickups");
        engine::Services::haptics = &haptics;
        traceId = engine::Trace::addListener([this](const nlohmann::json& j) {
            if (j["kind"] == "sound") sounds.push_back(j["name"]);
        });
        player = world.find("Player");
        pile = world.find("FruitBasket/Pile");
        steps(10);  // past the first 0.15 s, in which a contact would be ignored
        date = GameDate::Instance.get();
        ASSERT_TRUE(player && pile && date && PlayerControllor::Instance);
    }
    void TearDown() override {
        engine::Trace::removeListener(traceId);
        engine::Services::haptics = nullptr;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    // Steps until the condition holds; false after `seconds` without it.
    template <class Condition>
    bool stepUntil(Condition done, float seconds = 5) {
        for (int i = 0; i < int(seconds / kDt); ++i) {
            if (done()) return true;
            world.step(kDt);
        }
        return done();
    }
    engine::Entity* spawn(const std::string& templatePath, engine::Vec3 at) {
        engine::Entity* e = ResMgr::GetInstance().Load<engine::Entity>(templatePath);
        EXPECT_TRUE(e) << templatePath;
        if (e) e->transform().setPosition(at);
        return e;
    }
    static CollectManager* pickup(engine::Entity* e) { return e->getComponent<CollectManager>(); }
    void movePlayer(engine::Vec3 to) { player->transform().setPosition(to); }
    int count(const std::string& name) const {
        int n = 0;
        for (auto& e : world.entities())
            if (e->name() == name && !e->destroyRequested()) ++n;
        return n;
    }
    std::string text(const char* path) const {
        auto* t = world.find(path)->getComponent<engine::ui::Text>();
        return t ? t->text : "<no text>";
    }
    bool shown(const char* path) const { return world.find(path)->activeSelf(); }

    RecordingHaptics haptics;
    std::vector<std::string> sounds;
    int traceId = 0;
    engine::Entity* player = nullptr;
    engine::Entity* pile = nullptr;
    GameDate* date = nullptr;
};

}  // namespace level_test
