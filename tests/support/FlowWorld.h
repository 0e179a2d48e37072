#pragma once
// A world for the level-flow and panel tests: fixture scenes "Start", "Level1"
// .. "Level10", "Bonus" and "Bare" (or the shipped game's own scenes), the
// shipped panel templates, a preference store and analytics in a fresh folder,
// and what the trace says about panels, sounds and analytics.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/Log.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "framework/UIManager.h"
#include "player/PlayerControllor.h"
#include "support/SceneWorld.h"
#include "support/TempDir.h"

class FlowWorld : public SceneWorld {
  protected:
    // Set before SetUp for the shipped scenes in place of the fixture ones.
    bool shippedScenes = false;

    void SetUp() override {
        engine::Screen::width = 1080;
        engine::Screen::height = 1920;
        if (shippedScenes)
            useShippedAssets();
        else
            useAssets("flow", {kShippedResources, kGeneratedResources,
                               TIPTOE_FIXTURES_DIR "/anim/resources"});
        prefs = std::make_unique<engine::PrefsStore>(dir / "prefs.txt");
        analytics = std::make_unique<engine::LocalAnalytics>(dir / "analytics.jsonl");
        analytics->setListener([this](const nlohmann::json& e) {
            events.push_back(e["status"].get<std::string>() + " " + e["name2"].get<std::string>());
        });
        engine::Services::prefs = prefs.get();
        engine::Services::analytics = analytics.get();
        engine::Services::debugKeys = false;

        traceId = engine::Trace::addListener([this](const nlohmann::json& line) {
            if (line["kind"] == "panel")
                panels.push_back(line["name"].get<std::string>() +
                                 (line["shown"].get<bool>() ? " shown" : " hidden"));
            if (line["kind"] == "sound") sounds.push_back(line["name"].get<std::string>());
        });
    }
    void TearDown() override {
        engine::Trace::removeListener(traceId);
        engine::Services::prefs = nullptr;
        engine::Services::analytics = nullptr;
        engine::Services::debugKeys = false;
    }

    void frames(int n = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // Steps until `seconds` more of game time have passed.
    void run(double seconds, float dt = 1.0f / 60) {
        double end = world.time() + seconds;
        while (world.time() < end - 1e-6) world.step(dt);
    }
    GameManager& gm() {
        EXPECT_TRUE(GameManager::Instance) << "no level controller";
        return *GameManager::Instance;
    }
    GameDate& date() { return *GameDate::Instance; }
    template <class T>
    T* panel(const std::string& name) {
        return UIManager::GetInstance().GetPanel<T>(name);
    }
    bool shown(const std::string& name) {
        BasePanel* p = panel<BasePanel>(name);
        return p && p->entity().activeInHierarchy();
    }
    static bool active(const engine::Component* c) { return c && c->entity().activeInHierarchy(); }
    int count(const std::vector<std::string>& list, const std::string& item) const {
        return int(std::count(list.begin(), list.end(), item));
    }

    TempDir dir{"tiptoe-flow"};
    std::unique_ptr<engine::PrefsStore> prefs;
    std::unique_ptr<engine::LocalAnalytics> analytics;
    std::vector<std::string> events;  // "Start Level001", "Complete Level003", ...
    std::vector<std::string> panels;  // "TeachPanel shown", ...
    std::vector<std::string> sounds;
    engine::LogCapture log;
    int traceId = 0;
};
