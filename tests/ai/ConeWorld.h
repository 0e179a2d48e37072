#pragma once
// A small yard built in code for the vision-cone and enemy tests: a watcher at the
// origin looking along +z with a FieldOfView (90 degrees, 6 m, one ray per degree,
// four bisection steps), walls and targets placed where a test wants them, and the
// sounds the trace reports.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ai/FieldOfView.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Trace.h"

class ConeWorld : public ::testing::Test {
  protected:
    static constexpr int kWall = 11, kCharacters = 13, kEnemy = 14;

    void SetUp() override {
        engine::Resources::setAssetsRoot(TIPTOE_ASSETS_DIR);
        engine::Resources::addResourceRoot(TIPTOE_GENERATED_DIR "/resources");
        engine::ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml");
        traceId = engine::Trace::addListener([this](const nlohmann::json& j) {
            if (j["kind"] == "sound") sounds.push_back(j["name"]);
        });
        watcher = world.createEntity("Watcher");
        watcher->setLayer(kEnemy);
        cone = watcher->addComponent<FieldOfView>();
        cone->viewRadius = 6;
        cone->viewAngle = 90;
        cone->meshResolution = 1;
        cone->edgeResolveIterations = 4;
        cone->edgeDstThreshold = 0.5f;
        cone->targetMask = 1u << kCharacters;
        cone->obstacleMask = 1u << kWall;
        engine::Entity* drawing = world.createEntity("Cone", &watcher->transform());
        cone->viewMeshFilter = drawing->addComponent<engine::MeshRenderer>();
    }
    void TearDown() override { engine::Trace::removeListener(traceId); }

    void frame(float dt = 1.0f / 60) { world.step(dt); }
    void run(double seconds, float dt = 0.05f) {
        const double end = world.time() + seconds;
        while (world.time() < end - 1e-6) world.step(dt);
    }

    engine::Entity* wall(engine::Vec3 centre, engine::Vec3 size) {
        engine::Entity* e = world.createEntity("Wall");
        e->setLayer(kWall);
        e->transform().setPosition(centre);
        e->addComponent<engine::BoxCollider>()->size = size;
        engine::Physics::syncTransforms(world);
        return e;
    }
    // Someone the cone can see: a small ball on the characters' layer.
    engine::Entity* target(const std::string& name, engine::Vec3 at) {
        engine::Entity* e = world.createEntity(name);
        e->setLayer(kCharacters);
        e->transform().setPosition(at);
        e->addComponent<engine::SphereCollider>()->radius = 0.3f;
        engine::Physics::syncTransforms(world);
        return e;
    }
    // A point at `degrees` from +z (clockwise seen from above) and `distance` away.
    static engine::Vec3 at(float degrees, float distance) {
        const float r = degrees * 0.017453292f;
        return {std::sin(r) * distance, 0, std::cos(r) * distance};
    }
    static float degreesOf(engine::Vec3 p) { return std::atan2(p.x, p.z) * 57.29578f; }
    const engine::Mesh& mesh() const { return *cone->viewMesh; }
    int count(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }

    engine::World world;
    engine::Entity* watcher = nullptr;
    FieldOfView* cone = nullptr;
    std::vector<std::string> sounds;
    int traceId = 0;
};
