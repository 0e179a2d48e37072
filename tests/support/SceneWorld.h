#pragma once
// A world over one folder of test fixtures: its scenes and templates (then those
// of any further resource folders), its settings.yaml, and the scene loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"

// The shipped templates and pictures, and the ones the build makes (sounds, icons).
inline const std::filesystem::path kShippedResources = TIPTOE_ASSETS_DIR "/resources";
inline const std::filesystem::path kGeneratedResources = TIPTOE_GENERATED_DIR "/resources";

// Makes tests/fixtures/FOLDER the assets folder, searched before `more`, and
// reads its settings.yaml when it has one.
inline void useFixtureAssets(const std::string& folder,
                             std::initializer_list<std::filesystem::path> more = {}) {
    const std::filesystem::path root = std::filesystem::path(TIPTOE_FIXTURES_DIR) / folder;
    engine::Resources::setAssetsRoot(root);
    for (const auto& r : more) engine::Resources::addResourceRoot(r);
    if (std::filesystem::exists(root / "settings.yaml")) {
        ASSERT_EQ(engine::ProjectSettings::instance().load((root / "settings.yaml").string()), "");
    }
}

class SceneWorld : public ::testing::Test {
  protected:
    // The fixture folder's assets, with the scene loader installed in `world`.
    void useAssets(const std::string& folder,
                   std::initializer_list<std::filesystem::path> more = {}) {
        useFixtureAssets(folder, more);
        engine::SceneLoader::install(world);
    }
    // The shipped assets folder (the game's scenes, templates and settings) with
    // the generated resources, and the scene loader.
    void useShippedAssets() {
        engine::Resources::setAssetsRoot(TIPTOE_ASSETS_DIR);
        engine::Resources::addResourceRoot(kGeneratedResources);
        ASSERT_EQ(engine::ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml"), "");
        engine::SceneLoader::install(world);
    }
    // Loads a scene now; a failure fails the test with the loader's message.
    void load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(world.loadSceneNow(scene, &error)) << scene << ": " << error;
    }

    engine::World world;
};
