/*
 * Checks the start-up order of LocalSocialNetwork inside a stepped World, and the records it
 * leaves. init() only takes a handler; a later part of World::step completes the initialisation
 * and calls it, and activateApp() then appends a JSON line and emits a trace event. The fixture
 * collects the "social" trace events, so tests can compare what was traced with what reached the
 * file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/services/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Trace.h"
#include "engine/core/World.h"
#include "engine/services/LocalSocialNetwork.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::LocalSocialNetwork;
using nlohmann::json;

namespace {

std::vector<json> readLines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<json> out;
    // parse throws on a malformed line, so a damaged record fails the test instead of being
    // skipped.
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

// Starts the service from its first update, as the start-up keeper does.
struct StartsSocial : engine::Behaviour {
    // Must be set before the first world step, because Start uses it without a check.
    engine::ISocialNetwork* social = nullptr;
    int handled = 0;
    long handledFrame = -1;
    void Start() override {
        // The handler captures this component, so the component must still exist when
        // initialisation completes. It activates from inside the handler, where the service must
        // already count as initialised.
        social->init([this] {
            ++handled;
            handledFrame = engine::Time::frameCount;
            social->activateApp();
        });
    }
};

class LocalSocialNetworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The listener captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed; Trace itself outlives the test.
        traceId = engine::Trace::addListener([this](const json& j) {
            if (j["kind"] == "social") traced.push_back(j);
        });
    }
    void TearDown() override {
        engine::Trace::removeListener(traceId);
    }
    TempDir dir{"tiptoe-social"};
    engine::World world;
    std::vector<json> traced;
    int traceId = 0;
};

TEST_F(LocalSocialNetworkTest, InitialisationCompletesOnALaterFrameAndRecordsTheActivation) {
    auto& social = world.addSystem<LocalSocialNetwork>(dir / LocalSocialNetwork::kFileName);
    auto* keeper = world.createEntity("Keeper")->addComponent<StartsSocial>();
    keeper->social = &social;

    engine::LogCapture cap;
    world.step(0.1f);  // Init in frame 1; the tween step of frame 1 comes later, but not yet
    EXPECT_FALSE(social.isInitialized());
    EXPECT_EQ(keeper->handled, 0);
    world.step(0.1f);
    EXPECT_TRUE(social.isInitialized());
    EXPECT_EQ(keeper->handled, 1);
    // Start calls init during frame 1, and the handler runs in frame 2. The third step shows that
    // it does not run again.
    EXPECT_EQ(keeper->handledFrame, 2);
    world.step(0.1f);
    EXPECT_EQ(keeper->handled, 1);
    EXPECT_EQ(cap.count("warning"), 0);

    auto lines = readLines(dir / "social.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "activateApp");
    EXPECT_EQ(lines[0]["appId"], social.appId());
    EXPECT_EQ(lines[0]["initialised"], true);
    EXPECT_EQ(lines[0]["frame"], 2);
    EXPECT_TRUE(lines[0]["time"].is_string());

    // The order matters: the service traces its own initialisation before it calls the handler
    // that activates.
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0]["event"], "initialised");
    EXPECT_EQ(traced[1]["event"], "activateApp");
}

TEST_F(LocalSocialNetworkTest, ActivationBeforeInitialisationWarnsAndIsStillRecorded) {
    auto& social = world.addSystem<LocalSocialNetwork>(dir / LocalSocialNetwork::kFileName);
    engine::LogCapture cap;
    social.activateApp();
    EXPECT_TRUE(cap.contains("social: app activation before initialisation"));
    social.init({});  // an empty handler is allowed
    // One step is enough here because init was called before the step began. Called from Start,
    // inside a step, it takes until the next one.
    world.step(0.1f);
    EXPECT_TRUE(social.isInitialized());
    social.activateApp();

    auto lines = readLines(dir / "social.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // Each record keeps the state at the time of its call, so the early activation stays marked
    // false after initialisation succeeds.
    EXPECT_EQ(lines[0]["initialised"], false);
    EXPECT_EQ(lines[1]["initialised"], true);
    EXPECT_EQ(cap.count("activation before initialisation"), 1);
}

TEST_F(LocalSocialNetworkTest, UnwritableFileIsReportedOnce) {
    auto& social = world.addSystem<LocalSocialNetwork>(dir);  // a directory, not a file
    social.init({});
    world.step(0.1f);
    engine::LogCapture cap;
    social.activateApp();
    social.activateApp();
    // Both activations fail to write, but the failure is logged once. Tracing does not depend on
    // the file, so both are still traced.
    EXPECT_EQ(cap.count("social: cannot write to " + dir.path().string()), 1);
    EXPECT_EQ(traced.size(), 3u);  // initialised + both activations
}

}  // namespace
