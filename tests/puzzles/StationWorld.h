#pragma once
// The three shipped stations before their doors (fixture scene "Stations"), the
// shipped player and panels, a follow camera that draws layers 0 to 11, and what
// the trace says about sounds and panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "camera/CameraController.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/IHaptics.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"
#include "engine/tween/TweenSystem.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "framework/BasePanel.h"
#include "framework/UIManager.h"
#include "support/SceneWorld.h"

class CountingHaptics : public engine::IHaptics {
  public:
    int successes = 0;
    void play(engine::HapticPattern pattern) override {
        if (pattern == engine::HapticPattern::Success) ++successes;
    }
    void prepare() override {}
    void release() override {}
};

class StationWorld : public SceneWorld {
  protected:
    static constexpr int kCameraMask = 4095;

    void SetUp() override {
        engine::Screen::width = 1080;
        engine::Screen::height = 1920;
        useAssets("puzzles", {kShippedResources, kGeneratedResources});
        load("Stations");
        traceId = engine::Trace::addListener([this](const nlohmann::json& j) {
            if (j["kind"] == "sound") sounds.push_back(j["name"]);
            if (j["kind"] == "panel")
                panels.push_back(j["name"].get<std::string>() +
                                 (j["shown"].get<bool>() ? " shown" : " hidden"));
        });
        engine::Services::haptics = &haptics;
        gm = world.find("Keepers/Level")->getComponent<GameManager>();
        GameManager::Instance = gm;
        date = GameDate::Instance.get();
        camera = world.find("Main Camera")->getComponent<engine::Camera>();
        ASSERT_TRUE(gm && date && camera);
        frame();
        warmUp();
    }
    // Sounds and panels load in the background the first time; loaded once here,
    // they then arrive in the frame that asks for them, so the tests can count them.
    void warmUp() {
        for (const char* clip : {"插槽", "door2"})
            ASSERT_TRUE(engine::Resources::load<engine::AudioClip>(std::string("Music/Sound/") + clip));
        UIManager& ui = UIManager::GetInstance();
        const char* names[] = {"PuzzleTipPanel", "ExitPanel", "JoyStickPanel", "minMapPanel"};
        for (const char* name : names) ui.ShowPanel(name, E_UI_Layer::Bot);
        for (int i = 0; i < 600; ++i) {
            frame();
            bool all = true;
            for (const char* name : {"PuzzleTipPanel", "ExitPanel", "JoyStickPanel"})
                all = all && ui.GetPanel<BasePanel>(name);
            if (all) break;
        }
        for (const char* name : names) ui.HidePanel(name);
        frames(2);
        panels.clear();
        sounds.clear();
    }
    void TearDown() override {
        engine::Trace::removeListener(traceId);
        engine::Services::haptics = nullptr;
    }

    void frame(float dt = 1.0f / 60) { world.step(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void run(double seconds) {
        const double end = engine::Time::time + seconds;
        while (engine::Time::time < end - 1e-6) frame();
    }
    engine::Entity* player() { return world.find("Player"); }
    // The player walks into a station's volume (in front of it, on its -z side).
    void enter(const std::string& station) {
        const engine::Vec3 at = world.find(station)->transform().position();
        player()->transform().setPosition(at + engine::Vec3{0, 0, -1.1f});
        frames(3);
    }
    void walkAway() {
        player()->transform().setPosition({0, 0, -8});
        frames(3);
    }
    // A tap of the primary pointer at a screen point: down, a frame, up, a frame.
    void tap(engine::Vec2 at) {
        world.input().queuePointer({engine::PointerPhase::Down, at});
        frame();
        world.input().queuePointer({engine::PointerPhase::Up, at});
        frame();
    }
    // A point of the screen with no canvas element over it: the world.
    static engine::Vec2 worldPoint() { return {300, 1200}; }
    engine::Vec2 screenPointOf(const std::string& path) {
        const engine::Vec3 p = camera->WorldToScreenPoint(world.find(path)->transform().position());
        return {p.x, p.y};
    }
    bool shown(const std::string& panel) {
        BasePanel* p = UIManager::GetInstance().GetPanel<BasePanel>(panel);
        return p && p->entity().activeInHierarchy();
    }
    int count(const std::vector<std::string>& list, const std::string& item) const {
        return int(std::count(list.begin(), list.end(), item));
    }
    int liveTweens() { return world.system<engine::TweenSystem>()->activeCount(); }
    const engine::Material* drawn(const std::string& path) {
        return world.find(path)->getComponent<engine::MeshRenderer>()->drawnMaterial();
    }
    float localX(const std::string& path) { return world.find(path)->transform().localPosition().x; }
    float localY(const std::string& path) { return world.find(path)->transform().localPosition().y; }

    GameManager* gm = nullptr;
    GameDate* date = nullptr;
    engine::Camera* camera = nullptr;
    CountingHaptics haptics;
    std::vector<std::string> sounds, panels;
    int traceId = 0;
};
