// The collision world's overlap passes: a pair whose volumes were not set since the last
// pass keeps its answer, and that answer is the one a fresh look gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/physics/BulletScene.h"

using namespace engine;

namespace {

constexpr float kTolerance = 1e-4f;

struct Volume {
    ColliderShapeDesc desc;
    Vec3 position;
    Quat rotation;
    BulletScene::Role role;
    bool live = true;
    VolumeGeometry geometry() const {
        return VolumeGeometry::make(desc, position, rotation, Vec3{1, 1, 1});
    }
};

std::vector<std::pair<int, int>> sortedOverlaps(BulletScene& scene) {
    std::vector<std::pair<int, int>> out;
    scene.findOverlaps(kTolerance, out);
    for (auto& p : out)
        if (p.first > p.second) std::swap(p.first, p.second);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Volumes of every shape and role crowd a small room; each pass a few move, turn, change
// role or leave and come back. One scene is told only of what changed, the other of every
// volume every pass (so it decides every pair afresh): their answers never differ.
TEST(BulletSceneOverlaps, KeptAnswersOfUnmovedPairsMatchAFreshLook) {
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto randomRole = [&] {
        int body = std::uniform_int_distribution<int>(-2, 3)(rng);
        return BulletScene::Role{1, uniform(0, 1) < 0.4f, std::max(body, 0)};
    };
    std::vector<Volume> volumes(60);
    for (size_t i = 0; i < volumes.size(); ++i) {
        Volume& v = volumes[i];
        v.desc.shape = static_cast<ColliderShape>(i % 3);
        v.desc.size = {uniform(0.3f, 1.5f), uniform(0.3f, 1.5f), uniform(0.3f, 1.5f)};
        v.desc.radius = uniform(0.2f, 0.7f);
        v.desc.height = uniform(0.5f, 2.0f);
        v.desc.direction = int(i % 3);
        v.position = {uniform(-4, 4), uniform(-1, 1), uniform(-4, 4)};
        v.rotation = Quat::euler(uniform(0, 360), uniform(0, 360), uniform(0, 360));
        v.role = randomRole();
    }
    BulletScene lazy, eager;
    for (size_t i = 0; i < volumes.size(); ++i) {
        lazy.set(int(i), volumes[i].geometry(), volumes[i].role);
        eager.set(int(i), volumes[i].geometry(), volumes[i].role);
    }
    size_t overlapsSeen = 0, keptOverlaps = 0;
    std::vector<std::pair<int, int>> previous;
    for (int pass = 0; pass < 300; ++pass) {
        for (int k = 0; k < 4; ++k) {
            const int i = std::uniform_int_distribution<int>(0, int(volumes.size()) - 1)(rng);
            Volume& v = volumes[i];
            switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
                case 0:
                case 1:
                    v.position += Vec3{uniform(-0.3f, 0.3f), 0, uniform(-0.3f, 0.3f)};
                    break;
                case 2:
                    v.rotation = v.rotation * Quat::angleAxis(uniform(-20, 20), Vec3::up());
                    break;
                case 3:
                    v.role = randomRole();
                    break;
                case 4:
                    v.live = !v.live;
                    break;
            }
            if (v.live) {
                lazy.set(i, v.geometry(), v.role);
            } else {
                lazy.erase(i);
                eager.erase(i);
            }
        }
        for (size_t i = 0; i < volumes.size(); ++i)
            if (volumes[i].live) eager.set(int(i), volumes[i].geometry(), volumes[i].role);
        const auto fromLazy = sortedOverlaps(lazy);
        ASSERT_EQ(fromLazy, sortedOverlaps(eager)) << "pass " << pass;
        overlapsSeen += fromLazy.size();
        for (const auto& p : fromLazy)
            keptOverlaps += std::binary_search(previous.begin(), previous.end(), p);
        previous = fromLazy;
    }
    // The room is crowded enough that overlaps begin, last and end.
    EXPECT_GT(overlapsSeen, 1000u);
    EXPECT_GT(keptOverlaps, 500u);
    EXPECT_LT(keptOverlaps, overlapsSeen);
}

// The answer of a pass is for its tolerance: another tolerance decides every pair again.
TEST(BulletSceneOverlaps, ANewToleranceDecidesKeptPairsAgain) {
    BulletScene scene;
    ColliderShapeDesc box, ball;
    ball.shape = ColliderShape::Sphere;
    // A box and a ball 0.03 apart: touching only with the wider tolerance.
    scene.set(0, VolumeGeometry::make(box, {0, 0, 0}, {}, {1, 1, 1}), {1, true, 0});
    scene.set(1, VolumeGeometry::make(ball, {1.03f, 0, 0}, {}, {1, 1, 1}), {1, false, 1});
    std::vector<std::pair<int, int>> out;
    scene.findOverlaps(0.035f, out);
    EXPECT_EQ(out.size(), 1u);
    scene.findOverlaps(0.035f, out);
    EXPECT_EQ(out.size(), 1u);
    scene.findOverlaps(0.01f, out);
    EXPECT_TRUE(out.empty());
}
