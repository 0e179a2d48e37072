// The driver on a world built in code: service commands exist once the program
// adds them, number arguments and `set` values go through one reader that
// refuses what no float holds, frame counts are bounded, every line answers, the
// log keeps a bounded window, and paths reach one of repeated siblings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/driver/AutomationDriver.h"
#include "engine/driver/DriverCommands.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/services/Log.h"

using namespace engine;
using nlohmann::json;

namespace {

// Sends command lines to an AutomationDriver and checks both the JSON it answers and the world
// behind it. Every test starts from a fresh world and driver. The driver advances time only
// through the callback it is given, and the fixture's callback steps the world by a sixtieth of a
// second, so world.frame() tells how many frames a command really used. Refusals are therefore
// checked twice where it matters: by the exact error text, and by fields or frame counts that must
// not have moved.
struct Counter : Behaviour {
    int count = 0;
    void Bump() { ++count; }
};

class Driver : public ::testing::Test {
  protected:
    // The world must stay declared before the driver: members are built in this order and
    // destroyed in reverse, and the driver is constructed from the world.
    World world;
    AutomationDriver driver{world, [this] { world.step(1.0f / 60); }};
};

}  // namespace

// Registration is what lets command text reach the type: "Counter", "count" and "Bump" are the
// words that `with`, `set`, `get` and `call` use in the sibling test.
TIPTOE_TYPE(Counter) {
    t.base<Behaviour>().field("count", &Counter::count).op("Bump", &Counter::Bump);
}

// The same commands run before and after they are added, so a change of error shows that the
// command itself now answers.
TEST_F(Driver, ServiceCommandsAnswerOnlyOnceTheProgramAddsThem) {
    for (const char* cmd : {"navpath 0 0 0 1 0 1", "rect A", "project 0 0 0", "screenshot a.png"}) {
        // The error names only the command word, so the text is cut at the first space: "rect A"
        // gives "rect".
        std::string name = std::string(cmd).substr(0, std::string(cmd).find(' '));
        EXPECT_EQ(driver.execute(cmd)["error"], "\"" + name + "\" is not available in this build");
    }
    std::vector<std::string> seen;
    // The handler receives the words after the command name, with a quoted phrase kept as one
    // word. It holds `seen` by reference, so "echo" must not run once this test body has ended.
    driver.addCommand("echo", [&](const std::vector<std::string>& args, World&) {
        seen = args;
        return json{{"ok", true}};
    });
    EXPECT_EQ(driver.execute("echo one \"two words\"")["ok"], true);
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two words"}));

    // The world is still empty, so each added command gets as far as looking for its mesh, camera
    // or entity and reports that as missing.
    addNavCommands(driver);
    addRenderCommands(driver);
    addCanvasCommands(driver);
    EXPECT_EQ(driver.execute("navpath 0 0 0 1 0 1")["error"], "no navigation mesh in this scene");
    EXPECT_EQ(driver.execute("project 0 0 0")["error"], "no camera");
    EXPECT_EQ(driver.execute("rect A")["error"], "no entity \"A\"");
}

TEST_F(Driver, NumberArgumentsAndSetValuesRefuseWhatNoFieldCanHold) {
    // Both fields get known values first, so that a refused `set` that still wrote something would
    // show up after the loop.
    auto* cam = world.createEntity("Cam")->addComponent<Camera>();
    cam->fieldOfView = 50;
    cam->cullingMask = 3;
    struct Case {
        const char* command;
        const char* error;
    };
    // The sizes pick the message. 1e999 is beyond even a double and is reported as not finite,
    // while 1e39 and 1e308 are finite doubles above the float limit of about 3.4e38. 3000000000 is
    // whole but above the int limit of 2147483647.
    const Case cases[] = {
        {"set Cam Camera fieldOfView nan", "Camera.fieldOfView takes finite numbers only, not nan"},
        {"set Cam Camera fieldOfView -Infinity",
         "Camera.fieldOfView takes finite numbers only, not -Infinity"},
        {"set Cam Camera fieldOfView 1e999",
         "Camera.fieldOfView takes finite numbers only, not 1e999"},
        {"set Cam Camera fieldOfView 1e39",
         "Camera.fieldOfView: expected a finite number within the float range"},
        {"set Cam Camera fieldOfView 1e308",
         "Camera.fieldOfView: expected a finite number within the float range"},
        {"set Cam Camera fieldOfView -1e308",
         "Camera.fieldOfView: expected a finite number within the float range"},
        {"set Cam Camera fieldOfView \"wide\"", "Camera.fieldOfView: expected a number"},
        {"set Cam Camera fieldOfView wide", "the value is not JSON: wide"},
        {"set Cam Camera clearColour [1, inf, 0]",
         "Camera.clearColour takes finite numbers only, not inf"},
        {"set Cam Camera clearColour [1, 1e39, 0]", "Camera.clearColour: expected a colour"},
        {"set Cam Camera clearColour [1, 1e308, 0]", "Camera.clearColour: expected a colour"},
        {"set Cam Camera cullingMask 2.5", "Camera.cullingMask: expected a whole number"},
        {"set Cam Camera cullingMask 3000000000",
         "Camera.cullingMask: expected a whole number that fits an int"},
        {"set Cam Camera cullingMask -3000000000",
         "Camera.cullingMask: expected a whole number that fits an int"},
        {"step 2.5", "step needs a whole number of frames, not \"2.5\""},
        {"step 0x10", "step needs a whole number of frames, not \"0x10\""},
        {"pointer down 10 nan",
         "pointer needs numbers for X and Y: \"nan\" is not a finite number"},
        {"pointer down 1e39 0", "pointer needs numbers for X and Y: \"1e39\" is out of range"},
    };
    // An object answer without an "error" key yields null here, so a command that wrongly succeeds
    // fails the comparison and its text is printed.
    for (const Case& c : cases) EXPECT_EQ(driver.execute(c.command)["error"], c.error) << c.command;
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50);  // nothing refused got through
    EXPECT_EQ(cam->cullingMask, 3);

    // The accepted counterparts: a leading sign and an exponent are fine, -2.5e1 being -25. Frame
    // 2 after "step +2" also proves that the refused `step` lines above advanced nothing.
    EXPECT_EQ(driver.execute("set Cam Camera fieldOfView 45")["value"], 45.0);
    EXPECT_EQ(driver.execute("set Cam Camera cullingMask -2")["value"], -2);
    EXPECT_EQ(driver.execute("step +2")["frame"], 2);
    EXPECT_EQ(driver.execute("pointer down +10 -2.5e1")["queued"], "down");
}

TEST_F(Driver, FrameCountsPastTheLimitOrBelowZeroAreRefusedWithoutStepping) {
    const std::string range = "a whole number of frames from 0 to 1000000, not ";
    struct Case {
        const char* command;
        std::string error;
    };
    // The values sit just past different limits: 1000001 is one over the frame limit, 2147483648
    // one over the int range, and the twenty-digit number is too big even for 64 bits, so it must
    // not wrap round into an acceptable count.
    const Case cases[] = {
        {"step 2147483648", "step needs " + range + "2147483648"},
        {"step 1000001", "step needs " + range + "1000001"},
        {"step -1", "step needs " + range + "-1"},
        {"step 99999999999999999999", "step needs " + range + "99999999999999999999"},
        {"until log never 2147483648", "until's MAX needs " + range + "2147483648"},
        {"until scene Nowhere -5", "until's MAX needs " + range + "-5"},
        {"until active Nobody 99999999999999999999",
         "until's MAX needs " + range + "99999999999999999999"},
    };
    for (const Case& c : cases) EXPECT_EQ(driver.execute(c.command)["error"], c.error) << c.command;
    EXPECT_EQ(world.frame(), 0);

    // A last word that is no count belongs to the text waited for.
    EXPECT_EQ(driver.execute("until log never 2.5")["found"], false);
    // With "2.5" taken as text no MAX was given, so the wait ran its default length of 3600
    // frames, a minute at 60 frames a second.
    EXPECT_EQ(world.frame(), 3600);
    // Zero is the lowest count allowed. The condition is checked without stepping, so the frame
    // stays at 3600.
    EXPECT_EQ(driver.execute("until scene Nowhere 0")["frame"], 3600);
}

TEST_F(Driver, EveryLineAnswersOneLineOfJsonEmptyLinesAndCommentsAsSkipped) {
    for (const char* line : {"", "   ", "\t\r", "# a note", "  #step 5", "#"}) {
        EXPECT_EQ(driver.execute(line), (json{{"skipped", true}})) << '"' << line << '"';
        EXPECT_EQ(driver.answer(line), R"({"skipped":true})");
    }
    EXPECT_EQ(world.frame(), 0);
    // answer() gives the same JSON as execute(), as text. "step 0" reports the current frame
    // without advancing, which makes the two directly comparable.
    std::string stepped = driver.answer("step 2");
    EXPECT_EQ(stepped, driver.execute("step 0").dump());
    EXPECT_EQ(json::parse(stepped)["frame"], 2);
    // A word that is not UTF-8 comes back with a replacement character.
    EXPECT_EQ(driver.answer("\xff"), "{\"error\":\"unknown command \\\"\xEF\xBF\xBD\\\"\"}");
}

TEST_F(Driver, TheLogKeepsTheNewestLinesAndSaysHowManyWereDropped) {
    for (int i = 0; i < 2500; ++i) Log::info("line " + std::to_string(i));
    json answer = driver.execute("log");
    ASSERT_EQ(answer["lines"].size(), AutomationDriver::kLogWindow);
    EXPECT_EQ(answer["lines"].front(), "line 1500");
    EXPECT_EQ(answer["lines"].back(), "line 2499");
    EXPECT_EQ(answer["dropped"], 1500);

    Log::info("after");
    // Reading the log empties it: the second answer holds only what came since the first, and the
    // dropped count starts again from zero.
    EXPECT_EQ(driver.execute("log"), (json{{"lines", {"after"}}, {"dropped", 0}}));

    // `until log` sees a line however many came before it in the wait.
    int frames = 0;
    // This driver's callback only writes to the log and never steps the world, so `frames` counts
    // the waits. The awaited line comes last in the 30th call, behind 15000 lines of noise.
    AutomationDriver noisy{world, [&] {
                               for (int i = 0; i < 500; ++i) Log::info("noise");
                               if (++frames == 30) Log::info("the door opens");
                           }};
    json found = noisy.execute("until log door 100");
    EXPECT_EQ(found["found"], true);
    EXPECT_EQ(frames, 30);
    // 15001 lines were written during the wait and 1000 are kept, leaving 14001 dropped. Lines
    // logged before this driver was made are not counted.
    EXPECT_EQ(noisy.execute("log")["dropped"], 30 * 500 + 1 - 1000);
}

TEST_F(Driver, EachOfRepeatedSiblingsIsReachedByItsPathOrIdAndAPlainNameIsRefused) {
    Entity* twins[2] = {world.createEntity("Twin"), world.createEntity("Twin")};
    for (Entity* t : twins) t->addComponent<Counter>();

    // `with` lists the entities in the order they were created, so listed[i] can be matched with
    // twins[i].
    json listed = driver.execute("with Counter");
    ASSERT_EQ(listed.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(listed[i]["path"], "Twin[" + std::to_string(i) + "]");
        EXPECT_EQ(listed[i]["id"], twins[i]->id());
        std::string path = listed[i]["path"];
        EXPECT_EQ(driver.execute("find " + path)["id"], twins[i]->id());
    }

    // One twin is changed by path and the other by id. The different results, 1 and 7, show that
    // neither command touched its sibling.
    EXPECT_EQ(driver.execute("call Twin[1] Counter Bump")["called"], "Bump");
    EXPECT_EQ(
        driver.execute("set #" + std::to_string(twins[0]->id()) + " Counter count 7")["value"], 7);
    EXPECT_EQ(twins[0]->getComponent<Counter>()->count, 7);
    EXPECT_EQ(twins[1]->getComponent<Counter>()->count, 1);
    EXPECT_EQ(driver.execute("get Twin[1] Counter count")["value"], 1);

    const std::string fits = "\"Twin\" fits 2 entities (Twin[0], Twin[1])";
    // Reading, writing, calling and waiting must all refuse an ambiguous name instead of picking
    // the first match.
    for (const char* cmd : {"find Twin", "get Twin Counter count", "set Twin Counter count 1",
                            "call Twin Counter Bump", "until active Twin 30"}) {
        json answer = driver.execute(cmd);
        ASSERT_TRUE(answer.contains("error")) << cmd << ": " << answer;
        // rfind with position 0 matches only at the start, so the message may go on after this
        // prefix.
        EXPECT_EQ(answer["error"].get<std::string>().rfind(fits, 0), 0u) << answer;
    }
    EXPECT_EQ(world.frame(), 0);  // the refused `until` stepped nothing
    // For `find`, no match is a null answer and not an error. Index 2 is one past the last twin.
    EXPECT_TRUE(driver.execute("find Nobody").is_null());
    EXPECT_TRUE(driver.execute("find Twin[2]").is_null());
}
