// Data files written to break the game: numbers out of range, enumeration values
// without a name, alias bombs, and the inputs that crashed or hung it before (kept
// in the fuzz seed corpus). Each is refused with "file:line: what", or loads.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneText.h"
#include "engine/data/SpecBuilder.h"
#include "engine/data/YamlFile.h"
#include "engine/nav/NavSystem.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/services/Log.h"

using namespace engine;

namespace {

// Has the values 0 and 1, so 2 is the first number without a name; the cases below use it to check
// that an enumeration field refuses what it cannot name.
enum class Flavour { Sweet, Sour };

// Carries one member of each kind that a limit can apply to: a whole number, a vector, a list, an
// enumeration and a property behind a getter and setter. The setter checks nothing itself, so a
// refused volume must be stopped before it is called.
class RangeProbe : public Behaviour {
  public:
    int count = 0;
    Vec3 size{1, 1, 1};
    std::vector<float> weights;
    Flavour flavour = Flavour::Sweet;
    float volume() const { return volume_; }
    void setVolume(float v) { volume_ = v; }

  private:
    float volume_ = 1;
};

}  // namespace

template <>
struct engine::EnumNames<Flavour> {
    // The position in the list is the value: "Sweet" is 0 and "Sour" is 1. The specialization has
    // to stand before the registration below that uses it.
    static constexpr std::array<std::string_view, 2> names{"Sweet", "Sour"};
};

TIPTOE_TYPE(RangeProbe) {
    // Each `range` belongs to the entry just before it. For `size` it holds for every axis and for
    // `weights` for every item. `flavour` has none, as its limits follow from its names.
    t.base<Behaviour>()
        .field("count", &RangeProbe::count)
        .range(0, 10)
        .field("size", &RangeProbe::size)
        .range(0, 5)
        .field("weights", &RangeProbe::weights)
        .range(0, 1)
        .field("flavour", &RangeProbe::flavour)
        .property("volume", &RangeProbe::volume, &RangeProbe::setVolume)
        .range(0, 1);
}

namespace {

const std::filesystem::path kCorpus = TIPTOE_FIXTURES_DIR "/../fuzz/corpus";

class HostileData : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::setAssetsRoot(TIPTOE_ASSETS_DIR);
        // An empty string means success. If loading fails, the assertion ends the set-up and the
        // test body does not run, so a test never works with half-loaded settings.
        ASSERT_EQ(ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml"), "");
    }

    // The first error of reading `text` as scenes/T.yaml; "" when it is read.
    static std::string errorOf(const std::string& text) {
        // Handed back only when parsing fails; the parsed scene itself is dropped.
        std::string error;
        auto parsed = SceneText::parse(text, "scenes/T.yaml", error);
        return parsed ? std::string() : error;
    }
    // `fields` begins with the type name, followed by its fields. The component always lands on
    // the fourth line of the text, which is why the expected messages say "scenes/T.yaml:4".
    static std::string component(const std::string& fields) {
        return "entities:\n  - name: A\n    components:\n      - {type: " + fields + "}\n";
    }
    static std::string read(const std::filesystem::path& file) {
        // Opened as binary so that the bytes reach the parser unchanged, line ends included. A
        // file that cannot be opened reads as "".
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(HostileData, NumbersOutsideTheirFieldsRangesAreRefusedWithFileAndLine) {
    struct Case {
        std::string fields, error;  // "" = accepted
    };
    // The first case sits right on the limits, 10 for the count and 0 and 5 for the size, to show
    // that both ends are allowed. The other expected texts are fragments, and only the next case
    // spells out file, line and field together.
    const std::vector<Case> cases{
        {"RangeProbe, count: 10, size: [0, 5, 2.5], weights: [0, 1], volume: 0.5", ""},
        {"RangeProbe, count: -1",
         "scenes/T.yaml:4: expected a whole number from 0 to 10, found -1 (field "
         "RangeProbe.count)"},
        {"RangeProbe, size: [1, 6, 1]", "expected a number from 0 to 5, found 6"},
        {"RangeProbe, weights: [0.5, 1.5]", "expected a number from 0 to 1, found 1.5"},
        {"RangeProbe, volume: 2", "found 2 (field RangeProbe.volume)"},
        {"RangeProbe, flavour: 2", "expected one of Sweet, Sour (or 0 to 1), found 2"},
        {"RangeProbe, flavour: Sour", ""},
        // What the game's own data used to accept.
        {"GameDate, PlayerHP: -2147483648", "found -2147483648 (field GameDate.PlayerHP)"},
        {"PlayerControllor, PlayerHP: 100", "from 0 to 99, found 100"},
        {"MeshRenderer, shape: 1000000000", "expected one of None, Box, "},
        {"Light, shadows: 99", "found 99 (field Light.shadows)"},
        {"ParticleBurst, count: -1", "found -1 (field ParticleBurst.count)"},
        {"Text, fontSize: -3", "found -3 (field Text.fontSize)"},
        {"NavSurface, size: [1000000, 0, 1]", "found 1000000 (field NavSurface.size)"},
        {"Rigidbody, constraints: 200", "from 0 to 126, found 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::string error = errorOf(component(c.fields));
        // An accepted case needs its own comparison: searching for an empty text succeeds in any
        // string, so the check below would pass whatever the error was.
        if (c.error.empty())
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(HostileData, DriverSetsKeepToTheSameRangesAndLeaveTheValueWhenRefused) {
    World world;
    auto* probe = world.createEntity("A")->addComponent<RangeProbe>();
    const TypeRecord& record = *probe->typeRecord();
    // Sets a field by name, as a driver does, and returns "" or the reason for refusing. There is
    // no file involved, so the message carries no file or line.
    auto set = [&](const char* field, const nlohmann::json& v) {
        return record.findField(field)->set(*probe, v, world);
    };
    EXPECT_EQ(set("count", 7), "");
    EXPECT_EQ(set("count", 11), "expected a whole number from 0 to 10, found 11");
    // The 7 set before is still there: a refused value is neither stored nor cut down to the limit
    // of 10.
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(set("volume", -0.5), "expected a number from 0 to 1, found -0.5");
    EXPECT_FLOAT_EQ(probe->volume(), 1);
    // One axis out of range is enough to refuse the whole vector, and z keeps its default of 1.
    EXPECT_NE(set("size", {1, 1, 9}), "");
    EXPECT_EQ(probe->size.z, 1);
    EXPECT_NE(set("flavour", 5), "");
    // A name is accepted as well as a number, and is checked by the value it leaves in the field.
    EXPECT_EQ(set("flavour", "Sour"), "");
    EXPECT_EQ(probe->flavour, Flavour::Sour);
}

TEST_F(HostileData, AliasesMayAddOnlyABoundedNumberOfValues) {
    // A reused component map is fine.
    EXPECT_EQ(errorOf("entities:\n  - name: A\n    components: [&c {type: Image}]\n"
                      "  - name: B\n    components: [*c]\n"),
              "");
    // 532 bytes that stand for ten million entities: refused at the alias that
    // goes past the budget, before anything is built.
    std::string bomb = read(kCorpus / "scene/hang-alias-bomb.yaml");
    std::string error = errorOf(bomb);
    EXPECT_NE(error.find("scenes/T.yaml:7: aliases here stand for more than 100000 values"),
              std::string::npos)
        << error;
    // Templates, clips and settings read through the same reader.
    EXPECT_NE(YamlFile::checkStructure(read(kCorpus / "template/hang-alias-bomb.yaml"), "t.yaml"),
              "");
    // Found by fuzzing: an alias inside its own value (a loop the readers followed
    // until the stack ran out), and nesting as deep.
    EXPECT_NE(YamlFile::checkStructure(read(kCorpus / "template/crash-alias-cycle.yaml"), "t.yaml")
                  .find("t.yaml:5: an alias inside the value it names"),
              std::string::npos);
    EXPECT_EQ(errorOf(read(kCorpus / "scene/crash-deep-nesting.yaml")),
              "scenes/T.yaml:3: lists and maps nested deeper than 200");
    // A text on which the parser reports documents without end is read once.
    EXPECT_EQ(YamlFile::checkStructure(read(kCorpus / "settings/hang-endless-documents.yaml"), "s"),
              "");
}

TEST_F(HostileData, InputsThatOnceCrashedOrHungLoadOrAreRefusedWithAPlace) {
    struct Case {
        std::string file, error, logged;  // the load's error, or what building logs
    };
    // The first three files are refused while parsing. The two with a `logged` text hold numbers
    // that are fine one by one, such as a width of 5000 where 10000 is allowed, and are found too
    // large only when the navigation is built. The last two must simply load without an error.
    const std::vector<Case> cases{
        {"crash-navsurface-huge.yaml", "scenes/T.yaml:4: expected a number from 0 to 10000", ""},
        {"crash-player-hp-min.yaml", "scenes/T.yaml:4: expected a whole number from 0 to 99", ""},
        {"bad-enum-and-counts.yaml", "scenes/T.yaml:4: expected one of None, Box", ""},
        {"hang-navsurface-wide.yaml", "",
         "scenes/T.yaml:4: NavSurface on \"Ground\": walkable ground of 5000 x 5000 m needs "
         "483025 navigation tiles"},
        {"crash-navsurfaces-far-apart.yaml", "",
         "scenes/T.yaml:5: NavSurface on \"West\" and scenes/T.yaml:9: NavSurface on \"East\" "
         "together: walkable ground of 8010 x 10 m"},
        {"slow-repeated-components.yaml", "", ""},
        {"slow-repeated-children.yaml", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto parsed = SceneText::parse(read(kCorpus / "scene" / c.file), "scenes/T.yaml", error);
        if (!c.error.empty()) {
            EXPECT_FALSE(parsed);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // A refused file leaves nothing to build.
            continue;
        }
        ASSERT_TRUE(parsed) << error;
        // Declared before the world, so it catches what building logs and is destroyed after the
        // world.
        LogCapture log;
        World world;
        SpecBuilder::buildScene(world, parsed->roots);
        // A scene without a navigation system gives null here and goes straight to the step.
        if (NavSystem* nav = world.system<NavSystem>()) nav->rebuild();  // as a scene load does
        world.step(1.0f / 30);
        if (!c.logged.empty())
            EXPECT_TRUE(log.contains(c.logged)) << ::testing::PrintToString(log.lines);
    }
}

TEST_F(HostileData, SettingsThatStalledTheFixedStepAreRefusedWithTheirLine) {
    for (const char* name : {"hang-fixedstep-tiny.yaml", "hang-fixedstep-nan.yaml"}) {
        SCOPED_TRACE(name);
        // The message starts with the path exactly as it was passed in, so the same string serves
        // for loading and for the comparison.
        const std::string file = (kCorpus / "settings" / name).string();
        // An object of its own and not `instance()`, so that the refused files leave the settings
        // shared with the other tests alone.
        ProjectSettings settings;
        EXPECT_NE(settings.load(file).find(file + ":3: fixedStep must be a number of seconds"),
                  std::string::npos);
        EXPECT_FLOAT_EQ(settings.fixedStep(), 0.02f);  // the default kept
    }
}

TEST_F(HostileData, ComponentLookUpsFollowAddedAndDestroyedComponents) {
    World world;
    Entity* e = world.createEntity("A");
    EXPECT_EQ(e->getComponent<RangeProbe>(), nullptr);  // remembered as none...
    auto* first = e->addComponent<RangeProbe>();
    EXPECT_EQ(e->getComponent<RangeProbe>(), first);  // ...until one is added
    auto* second = e->addComponent<RangeProbe>();
    // Returned in the order they were added, while the single look-up gives the first.
    EXPECT_EQ(e->getComponents<RangeProbe>(), (std::vector<RangeProbe*>{first, second}));
    // Asking for the base type finds the same component, so a change must also reach look-ups made
    // through a base.
    EXPECT_EQ(e->getComponent<Behaviour>(), first);
    world.destroy(first);
    // Destruction takes effect at the end of a frame, so a step is needed before the look-ups can
    // change.
    world.step(0.02f);
    // The look-up moves on to the remaining component and must not keep handing out the destroyed
    // one.
    EXPECT_EQ(e->getComponent<RangeProbe>(), second);
    EXPECT_EQ(e->getComponents<Behaviour>(), (std::vector<Behaviour*>{second}));
}

}  // namespace
