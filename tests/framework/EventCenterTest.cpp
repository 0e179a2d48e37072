/*
 * Covers the event hub that links a name to a list of handlers, and what becomes of handlers whose
 * owner is gone. Handlers are added under a name, a trigger runs them in order, and a removal
 * finds its target by equality. The kind of argument belongs to the name, so a call with another
 * kind is refused and logged. The hub is one shared object, so the fixture empties it before each
 * of its tests. The last tests use a real world and scene loads to destroy the owners of handlers
 * that were never removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/Log.h"
#include "framework/EventCenter.h"
#include "framework/Handler.h"
#include "framework/HandlerList.h"
#include "framework/MonoMgr.h"

namespace {

using Calls = std::vector<std::string>;

// A listener shaped like the puzzle controllers: it adds its handler on entering and removes a
// freshly built, equal one on leaving.
struct Puzzle {
    // Not owned. The journal must outlive the puzzle and is shared, so calls to several puzzles
    // are recorded in one order.
    Calls* journal;
    std::string name;
    void SuccessNumberAdd() { journal->push_back(name + ".SuccessNumberAdd"); }
    void Exit() { journal->push_back(name + ".Exit"); }
    void Progress(float value) { journal->push_back(name + ".Progress" + std::to_string(value)); }
    void Enter(EventCenter& hub) {
        // The handler is built on the spot and not kept. Leave can still remove it, because
        // handlers made from the same object and method compare equal.
        hub.AddEventListener("SuccessNumberAdd", Handler<>::Of(this, &Puzzle::SuccessNumberAdd));
    }
    void Leave(EventCenter& hub) {
        hub.RemoveEventListener("SuccessNumberAdd", Handler<>::Of(this, &Puzzle::SuccessNumberAdd));
    }
};

class EventCenterTest : public ::testing::Test {
  protected:
    // The same object for all tests in the program, so names added by one test would still be
    // there in the next without the Clear in SetUp.
    EventCenter& hub = EventCenter::GetInstance();
    Calls journal;
    Puzzle rotation{&journal, "rotation"}, spring{&journal, "spring"};
    // Collects the lines logged during a test, so tests can check both that a misuse is reported
    // and that normal use is silent.
    engine::LogCapture log;

    void SetUp() override { hub.Clear(); }

    // Empties the journal first, so the returned copy holds the calls of this one trigger and
    // nothing from earlier ones.
    Calls Trigger(const std::string& name) {
        journal.clear();
        hub.EventTrigger(name);
        return journal;
    }
};

TEST_F(EventCenterTest, GetInstanceAlwaysReturnsTheSameHub) {
    EXPECT_EQ(&EventCenter::GetInstance(), &EventCenter::GetInstance());
}

TEST_F(EventCenterTest, UnknownOrEmptiedNamesTriggerNothing) {
    // Triggering or removing an unknown name is harmless and creates no entry, whatever the
    // argument kind.
    hub.EventTrigger("never added");
    hub.EventTrigger<int>("never added either", 4);
    hub.RemoveEventListener("never added", Handler<>::Of(&rotation, &Puzzle::Exit));
    EXPECT_FALSE(hub.Contains("never added"));

    rotation.Enter(hub);
    rotation.Leave(hub);  // a fresh handler removes the one added earlier
    EXPECT_EQ(Trigger("SuccessNumberAdd"), Calls{});
    EXPECT_TRUE(hub.Contains("SuccessNumberAdd"));  // the name keeps its (empty) entry
    // Unknown names and empty lists are ordinary cases and leave no line in the log.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(EventCenterTest, HandlersRunInOrderAddedAcrossOwnersWithDuplicates) {
    rotation.Enter(hub);
    spring.Enter(hub);
    rotation.Enter(hub);
    EXPECT_EQ(Trigger("SuccessNumberAdd"),
              (Calls{"rotation.SuccessNumberAdd", "spring.SuccessNumberAdd",
                     "rotation.SuccessNumberAdd"}));

    rotation.Leave(hub);  // takes out the last copy only
    EXPECT_EQ(Trigger("SuccessNumberAdd"),
              (Calls{"rotation.SuccessNumberAdd", "spring.SuccessNumberAdd"}));

    // Removing what was never added under this name changes nothing.
    hub.RemoveEventListener("SuccessNumberAdd", Handler<>::Of(&rotation, &Puzzle::Exit));
    EXPECT_EQ(Trigger("SuccessNumberAdd"),
              (Calls{"rotation.SuccessNumberAdd", "spring.SuccessNumberAdd"}));
}

TEST_F(EventCenterTest, ClearDropsEveryNameUntilHandlersAreAddedAgain) {
    rotation.Enter(hub);
    hub.AddEventListener("RotaExit", Handler<>::Of(&rotation, &Puzzle::Exit));
    // Clear drops the entries themselves, unlike a removal, which leaves an empty entry behind.
    // Contains therefore turns false.
    hub.Clear();
    EXPECT_FALSE(hub.Contains("RotaExit"));
    EXPECT_EQ(Trigger("SuccessNumberAdd"), Calls{});
    EXPECT_EQ(Trigger("RotaExit"), Calls{});

    spring.Enter(hub);
    EXPECT_EQ(Trigger("SuccessNumberAdd"), Calls{"spring.SuccessNumberAdd"});
}

// The first handler swaps rotation's handler for spring's while the trigger is running. Both
// changes show from the next trigger on.
TEST_F(EventCenterTest, ATriggerRunsOverASnapshotOfTheList) {
    hub.AddEventListener("BtExit", [this] {
        journal.push_back("first");
        hub.RemoveEventListener("BtExit", Handler<>::Of(&rotation, &Puzzle::Exit));
        hub.AddEventListener("BtExit", Handler<>::Of(&spring, &Puzzle::Exit));
    });
    hub.AddEventListener("BtExit", Handler<>::Of(&rotation, &Puzzle::Exit));
    // The snapshot was taken before the swap, so rotation is still called although it has just
    // been removed, and spring is not called yet.
    EXPECT_EQ(Trigger("BtExit"), (Calls{"first", "rotation.Exit"}));
    // This run adds a second copy of spring's handler, but again too late for the run itself, so
    // spring appears once.
    EXPECT_EQ(Trigger("BtExit"), (Calls{"first", "spring.Exit"}));
}

TEST_F(EventCenterTest, AHandlerMayClearTheHubWhileItRuns) {
    // What the result panels do before loading a scene.
    hub.AddEventListener("CableExit", [this] { hub.Clear(); });
    hub.AddEventListener("CableExit", Handler<>::Of(&spring, &Puzzle::Exit));
    // The handler after the clearing one still runs, since the trigger works on its own snapshot
    // and not on the entry that was dropped.
    EXPECT_EQ(Trigger("CableExit"), Calls{"spring.Exit"});
    EXPECT_FALSE(hub.Contains("CableExit"));
}

TEST_F(EventCenterTest, EventsWithAnArgumentPassItToEveryHandler) {
    hub.AddEventListener<float>("进度条更新", Handler<float>::Of(&rotation, &Puzzle::Progress));
    hub.AddEventListener<float>("进度条更新",
                                [this](float v) { journal.push_back(std::to_string(v)); });
    // The type is given explicitly, so the double 0.5 is converted to float and matches the
    // listeners. Without it the call would be for another kind of event.
    hub.EventTrigger<float>("进度条更新", 0.5);
    // std::to_string prints six decimals, hence 0.500000. Both forms of listener, method and
    // lambda, receive the same value.
    EXPECT_EQ(journal, (Calls{"rotation.Progress0.500000", "0.500000"}));

    journal.clear();
    // Removal needs the argument type too. The lambda stays and is the one handler left for the
    // next trigger.
    hub.RemoveEventListener<float>("进度条更新", Handler<float>::Of(&rotation, &Puzzle::Progress));
    hub.EventTrigger<float>("进度条更新", 1);
    EXPECT_EQ(journal, Calls{"1.000000"});
}

// Each way of using a name with the other kind of entry: rejected with one error line naming
// the event and both kinds, and nothing else changes.
struct Misuse {
    // Names the case in the failure output.
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; the hub
    // and the puzzle come in as parameters.
    void (*use)(EventCenter& hub, Puzzle& p);
    // The kind of argument the wrong call used, as the log line must word it.
    const char* used;
};

// Two names are set up, "listNumber" without an argument and "某键按下" with an int. Each table row
// uses one of them with a kind it does not have: adding, removing and triggering are tried in both
// directions, and then two wrong argument types on the int event.
TEST_F(EventCenterTest, UsingANameWithTheOtherKindIsRejectedWithOneLine) {
    const Misuse cases[] = {
        {"add with an argument",
         [](EventCenter& h, Puzzle& p) {
             h.AddEventListener<float>("listNumber", Handler<float>::Of(&p, &Puzzle::Progress));
         },
         "an argument of type float"},
        {"remove with an argument",
         [](EventCenter& h, Puzzle& p) {
             h.RemoveEventListener<float>("listNumber", Handler<float>::Of(&p, &Puzzle::Progress));
         },
         "an argument of type float"},
        {"trigger with an argument",
         [](EventCenter& h, Puzzle&) { h.EventTrigger<std::string>("listNumber", "x"); },
         "an argument of type std::string"},
        {"add without an argument",
         [](EventCenter& h, Puzzle& p) {
             h.AddEventListener("某键按下", Handler<>::Of(&p, &Puzzle::Exit));
         },
         "no argument"},
        {"remove without an argument",
         [](EventCenter& h, Puzzle& p) {
             h.RemoveEventListener("某键按下", Handler<>::Of(&p, &Puzzle::Exit));
         },
         "no argument"},
        {"trigger without an argument", [](EventCenter& h, Puzzle&) { h.EventTrigger("某键按下"); },
         "no argument"},
        {"add with another argument type",
         [](EventCenter& h, Puzzle&) { h.AddEventListener<float>("某键按下", [](float) {}); },
         "an argument of type float"},
        {"trigger with another argument type",
         [](EventCenter& h, Puzzle&) { h.EventTrigger<double>("某键按下", 2.0); },
         "an argument of type double"},
    };
    // The right entries are made before the loop, so the kind of each name is settled before any
    // wrong call is tried.
    hub.AddEventListener("listNumber", Handler<>::Of(&rotation, &Puzzle::Exit));
    hub.AddEventListener<int>("某键按下",
                              [this](int key) { journal.push_back("key" + std::to_string(key)); });

    for (const Misuse& misuse : cases) {
        SCOPED_TRACE(misuse.what);
        log.lines.clear();
        journal.clear();
        // The wrong call gets spring while the valid entry belongs to rotation, so a spring
        // handler that slipped in would show up in the journal.
        misuse.use(hub, spring);
        // Must stop the test on failure, since the first line is read right after.
        ASSERT_EQ(log.lines.size(), 1u);
        const std::string& line = log.lines[0];
        // Tells from the quoted name which of the two events the line is about, and so which
        // registered kind it must mention.
        const bool keyEvent = line.find("\"某键按下\"") != std::string::npos;
        EXPECT_TRUE(keyEvent || line.find("\"listNumber\"") != std::string::npos) << line;
        EXPECT_NE(line.find(misuse.used), std::string::npos) << line;
        // The line must also state the kind the name already has: int for the key event, none for
        // the other.
        EXPECT_NE(line.find(keyEvent ? "an argument of type int" : "no argument"),
                  std::string::npos)
            << line;
        // A refused trigger must not reach the handlers of the existing kind.
        EXPECT_EQ(journal, Calls{});

        // The entries are as they were.
        hub.EventTrigger("listNumber");
        hub.EventTrigger<int>("某键按下", 5);
        EXPECT_EQ(journal, (Calls{"rotation.Exit", "key5"}));
    }
}

// A puzzle station as levels have them: from its first frame it listens on the hub and on the
// per-frame host, and it never takes its handlers back.
class Station : public engine::Behaviour {
  public:
    // Static, so the totals can still be read after a station is destroyed, and they add up over
    // all stations.
    static inline int exits = 0, progress = 0, ticks = 0;
    int seen = 0;  // written by every handler, so a call into a destroyed station is caught
    // Registers for two hub events and the per-frame call, with the station as owner of each
    // handler. That owner is what lets the handlers expire along with the station.
    void Start() override {
        EventCenter::GetInstance().AddEventListener("BtExit", Handler<>::Of(this, &Station::Exit));
        EventCenter::GetInstance().AddEventListener<float>(
            "进度条更新", Handler<float>::Of(this, &Station::Progress));
        MonoMgr::GetInstance().AddUpdateListener(Handler<>::Of(this, &Station::Tick));
    }
    void Exit() { ++seen, ++exits; }
    void Progress(float) { ++seen, ++progress; }
    void Tick() { ++seen, ++ticks; }
};

TEST(HandlersOfDestroyedOwners, AreSkippedAfterTheLevelIsLeftWithoutClearingTheHub) {
    // The assets root and the project settings are set before the first load, which looks up its
    // scenes by name.
    engine::Resources::setAssetsRoot(TIPTOE_FIXTURES_DIR "/framework");
    engine::ProjectSettings::instance().load(TIPTOE_FIXTURES_DIR "/framework/settings.yaml");
    engine::World world;
    engine::SceneLoader::install(world);
    ASSERT_TRUE(world.loadSceneNow("WithMarker"));
    EventCenter& hub = EventCenter::GetInstance();
    int ownerless = 0;
    // A bare lambda has no owner to expire with, so it serves as the contrast to the station's
    // handlers.
    hub.AddEventListener("BtExit", [&ownerless] { ++ownerless; });

    engine::Ref<Station> station = world.createEntity("Station")->addComponent<Station>();
    world.step(0.02f);  // its first frame: it starts listening
    world.step(0.02f);  // the per-frame host calls it
    hub.EventTrigger("BtExit");
    hub.EventTrigger<float>("进度条更新", 0.5f);
    // One call each from BtExit, the progress event and the per-frame host. The host's single call
    // came in the second step, as the first one was spent on starting.
    EXPECT_EQ(station->seen, 3);

    // Leaving the level by a plain scene load, as the driver does: nobody clears the hub.
    ASSERT_TRUE(world.loadSceneNow("Empty"));
    // The reference turns false once its component is destroyed. Stopping here matters, because
    // the checks below assume that the owner is gone.
    ASSERT_FALSE(station);
    world.step(0.02f);
    hub.EventTrigger("BtExit");
    hub.EventTrigger<float>("进度条更新", 1.0f);
    // The totals stand where they were before the load, so neither the triggers nor the extra
    // frame reached the destroyed station.
    EXPECT_EQ(Station::exits, 1);
    EXPECT_EQ(Station::progress, 1);
    EXPECT_EQ(Station::ticks, 1);
    EXPECT_EQ(ownerless, 2);  // a handler without an owner stays

    // The next level's station is heard as before.
    engine::Ref<Station> next = world.createEntity("Station")->addComponent<Station>();
    world.step(0.02f);
    hub.EventTrigger("BtExit");
    // The new station adds one and the destroyed one nothing: 1 becomes 2.
    EXPECT_EQ(Station::exits, 2);
    EXPECT_EQ(ownerless, 3);
}

TEST(HandlersOfDestroyedOwners, AreDroppedFromTheListAndNeverEqualANewOwnersHandler) {
    engine::World world;
    HandlerList<> list;
    engine::Entity* e = world.createEntity("Station");
    Station* gone = e->addComponent<Station>();
    // This copy is kept beyond the life of its owner, to look at an expired handler from outside
    // the list.
    const Handler<> ofGone = Handler<>::Of(gone, &Station::Exit);
    list.Add(ofGone);
    list.Add([] {});
    EXPECT_EQ(ofGone, Handler<>::Of(gone, &Station::Exit));  // built twice: equal
    world.destroy(e);
    // The step lets the destruction take effect before the handler is looked at.
    world.step(0.02f);

    EXPECT_FALSE(ofGone);
    // The list had two handlers. The expired one no longer counts, which leaves the lambda.
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(list.Contains(ofGone));
    list.Add(ofGone);  // an expired handler is not added
    list.Invoke();
    EXPECT_EQ(list.Count(), 1u);
}

}  // namespace
