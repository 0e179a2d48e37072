// Background music and sound effects through the silent device, by game time.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/TestWav.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/services/Log.h"
#include "engine/services/Trace.h"
#include "framework/MusicMgr.h"
#include "support/SceneWorld.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// "collect" lasts 0.7 s: seven frames of 0.1 s, counted from the frame after the
// one in which its clip arrived.
constexpr float kDt = 0.1f;

// Fixture that drives the music manager by fixed steps of kDt in an empty scene. The trace
// listener files the name of each clip that starts into played, in order of starting, so a test
// can tell a restart, which would add a second entry, from music that simply went on.
class MusicMgrTest : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("framework", {kGeneratedResources});
        load("Empty");
        // The listener captures the fixture by this, so its id is kept and TearDown removes it;
        // otherwise a later trace line would write into a fixture that is gone.
        traceId = Trace::addListener([this](const nlohmann::json& j) {
            if (j["kind"] == "sound") played.push_back(j["name"]);
        });
    }
    void TearDown() override { Trace::removeListener(traceId); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    // Entities whose destruction has been requested can still be in the world's list, so they are
    // left out of the count.
    int entitiesNamed(const std::string& name) {
        int n = 0;
        for (auto& e : world.entities())
            if (e->name() == name && !e->destroyRequested()) ++n;
        return n;
    }

    MusicMgr& music = MusicMgr::GetInstance();
    std::vector<std::string> played;
    int traceId = 0;
};

TEST_F(MusicMgrTest, SameMusicAskedAgainKeepsPlayingAcrossSceneLoads) {
    music.PlayBkMusic("Bg");
    music.PlayBkMusic("Bg");  // while its clip is still loading
    EXPECT_TRUE(music.bkMusic);
    steps(1);
    ASSERT_TRUE(music.bkMusic->isPlaying());
    EXPECT_TRUE(music.bkMusic->loop);
    EXPECT_EQ(music.bkMusic->clip->path(), "Music/BK/Bg");
    steps(5);
    const float before = music.bkMusic->time();
    // The clip arrived in the first frame and five more frames of 0.1 s followed, which makes
    // about 0.5 s; the bound of 0.4 leaves room for rounding.
    EXPECT_GT(before, 0.4f);

    music.PlaySound("win", false);
    world.loadScene("WithMarker");
    steps(1);
    music.PlayBkMusic("Bg");  // the next level starts
    steps(2);
    ASSERT_EQ(music.soundList.size(), 1u);  // an effect still playing finishes too
    EXPECT_TRUE(music.soundList[0]->isPlaying());
    ASSERT_TRUE(music.bkMusic);
    EXPECT_TRUE(music.bkMusic->isPlaying());
    EXPECT_GT(music.bkMusic->time(), before);  // never restarted
    // The music appears once although it was asked for three times: while loading, while playing,
    // and after the scene change.
    EXPECT_EQ(played, (std::vector<std::string>{"Music/BK/Bg", "Music/Sound/win"}));
    EXPECT_EQ(entitiesNamed("Bg"), 1);
}

TEST_F(MusicMgrTest, OfTwoRequestsMadeWhileTheirClipsLoadOnlyTheLatestPlays) {
    TempDir extra("tiptoe-music");
    for (const char* name : {"Calm", "Chase"})
        audiotest::writeFile(extra / (std::string("Music/BK/") + name + ".wav"),
                             audiotest::wavBytes(22050, 1, 16, 22050));
    // The two clips exist only in the temporary folder, so it has to be a resource root before the
    // requests are made.
    Resources::addResourceRoot(extra);
    music.PlayBkMusic("Calm");
    music.PlayBkMusic("Chase");
    steps(3);
    ASSERT_TRUE(music.bkMusic && music.bkMusic->clip);
    EXPECT_EQ(music.bkMusic->clip->path(), "Music/BK/Chase");
    // The list holds starts rather than what plays now, so this also shows that the earlier
    // request did not sound even for a frame.
    EXPECT_EQ(played, (std::vector<std::string>{"Music/BK/Chase"}));
}

TEST_F(MusicMgrTest, EffectsOfOneNamePlayTogetherAndEachGoesWhenItEnds) {
    music.PlaySound("collect", false);
    music.PlaySound("collect", false);
    steps(1);  // both clips arrive; the two sources sound from now
    ASSERT_EQ(music.soundList.size(), 2u);
    // These are references that turn false once their sources are destroyed, which the checks
    // after the sweep rely on.
    auto first = music.soundList[0], second = music.soundList[1];
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->isPlaying() && second->isPlaying());
    steps(2);
    music.PlaySound("collect", false);
    steps(1);  // frame 4: the third arrives while the first two still play
    ASSERT_EQ(music.soundList.size(), 3u);
    auto third = music.soundList[2];

    steps(3);  // frame 7: 0.6 s into the first two
    EXPECT_TRUE(first->isPlaying());
    steps(1);  // frame 8: they have ended...
    EXPECT_FALSE(first->isPlaying() || second->isPlaying());
    // An ended source stays in the list until the sweep of the next frame, so the size is still
    // three here.
    EXPECT_EQ(music.soundList.size(), 3u);
    steps(1);  // ...and the sweep of frame 9 removes them
    EXPECT_FALSE(first || second);
    ASSERT_EQ(music.soundList.size(), 1u);
    EXPECT_EQ(music.soundList[0], third);
    EXPECT_TRUE(third->isPlaying());
    // The third clip arrived in frame 4, so its 0.7 s are over in frame 11 and the sweep of frame
    // 12 empties the list.
    steps(3);
    EXPECT_TRUE(music.soundList.empty());
    EXPECT_FALSE(third);
    EXPECT_EQ(played.size(), 3u);
    // The sources come and go, but the one entity named Sound is still there after the last of
    // them has gone.
    EXPECT_EQ(entitiesNamed("Sound"), 1);
}

TEST_F(MusicMgrTest, LoopingEffectStaysUntilStopSound) {
    Ref<AudioSource> alarm;
    int calls = 0;
    music.PlaySound("alarm", true, [&](Ref<AudioSource> s) {
        ++calls;
        alarm = s;
    });
    music.PlayBkMusic("Bg");
    steps(1);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(alarm);
    // Sixty frames make 6 s of game time; a looping source does not end, so the sweep finds
    // nothing to remove.
    steps(60);  // many times the clip's length
    ASSERT_EQ(music.soundList.size(), 1u);
    EXPECT_TRUE(alarm->isPlaying());

    music.StopSound(music.bkMusic);  // not an effect: left alone
    EXPECT_TRUE(music.bkMusic->isPlaying());

    music.StopSound(alarm);
    // StopSound takes the source off the list at once, but the source itself is destroyed only in
    // the next step, so it can still be asked whether it plays.
    EXPECT_TRUE(music.soundList.empty());
    EXPECT_FALSE(alarm->isPlaying());
    steps(1);
    EXPECT_FALSE(alarm);     // destroyed
    music.StopSound(alarm);  // stopping it again does nothing
    EXPECT_TRUE(music.bkMusic->isPlaying());
}

TEST_F(MusicMgrTest, MissingClipsGiveOneMessageEachAndNoSound) {
    LogCapture log;
    music.PlaySound("nothingHere", false);
    music.PlayBkMusic("NoTune");
    steps(1);
    // A source is listed even when its clip could not be loaded; as it does not play, the next
    // sweep removes it like an ended one.
    ASSERT_EQ(music.soundList.size(), 1u);
    EXPECT_FALSE(music.soundList[0]->isPlaying());
    ASSERT_TRUE(music.bkMusic);
    EXPECT_FALSE(music.bkMusic->isPlaying());
    steps(1);
    EXPECT_TRUE(music.soundList.empty());  // the next sweep
    steps(2);
    // Exactly two lines after four frames: a missing clip is reported when its load fails and not
    // again in later frames.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.count("\"Music/Sound/nothingHere\""), 1);
    EXPECT_EQ(log.count("\"Music/BK/NoTune\""), 1);
    EXPECT_TRUE(played.empty());
}

TEST_F(MusicMgrTest, VolumesReachPlayingAndLaterSources) {
    // Both volumes are set before there is a source, so they must be remembered and given to
    // sources made later. The values are exact in binary, which allows comparing with EXPECT_EQ.
    music.ChangeSoundValue(0.5f);
    music.ChangeBKValue(0.25f);
    music.PlaySound("alarm", true);
    music.PlayBkMusic("Bg");
    steps(1);
    ASSERT_EQ(music.soundList.size(), 1u);
    EXPECT_EQ(music.soundList[0]->volume(), 0.5f);
    EXPECT_EQ(music.bkMusic->volume(), 0.25f);
    music.ChangeSoundValue(0.75f);
    music.ChangeBKValue(1.0f);
    EXPECT_EQ(music.soundList[0]->volume(), 0.75f);
    EXPECT_EQ(music.bkMusic->volume(), 1.0f);
}

TEST_F(MusicMgrTest, PausedOrStoppedMusicIsNotStartedByTheSameRequest) {
    music.PlayBkMusic("Bg");
    steps(2);
    music.PauseBKMusic();
    EXPECT_TRUE(music.bkMusic->isPaused());
    music.PlayBkMusic("Bg");
    steps(2);
    EXPECT_TRUE(music.bkMusic->isPaused());
    music.StopBKMusic();
    EXPECT_FALSE(music.bkMusic->isPlaying() || music.bkMusic->isPaused());
    // One start in all: asking for the paused music again neither resumed it nor started it over.
    EXPECT_EQ(played.size(), 1u);
}

}  // namespace
