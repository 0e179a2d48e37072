// Scene text read in pieces on several threads: the same entities, settings and
// first error (file and line) as reading it in one go, and no splitting where
// the text could tie entities together.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/data/EntityTemplate.h"
#include "engine/data/SceneChunks.h"
#include "engine/data/SceneText.h"
#include "engine/data/SpecBuilder.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

// The component that the generated text fills in. It refers to other entities both by entity and
// by component, and its list and template fields add the remaining kinds of value that must
// survive the cut.
class PieceProbe : public Behaviour {
  public:
    int count = 0;
    std::string label;
    Vec3 offset;
    Ref<Entity> target;
    Ref<PieceProbe> partner;
    std::vector<Ref<Entity>> points;
    std::shared_ptr<EntityTemplate> lamp;
};

}  // namespace

// describeBuilt walks the names registered here, so a field left out would not be compared between
// the two readings.
TIPTOE_TYPE(PieceProbe) {
    t.base<Behaviour>()
        .field("count", &PieceProbe::count)
        .field("label", &PieceProbe::label)
        .field("offset", &PieceProbe::offset)
        .field("target", &PieceProbe::target)
        .field("partner", &PieceProbe::partner)
        .field("points", &PieceProbe::points)
        .field("lamp", &PieceProbe::lamp);
}

namespace {

// Must stay a multiple of 4. Partners are (i * 4 + 300) % kEntities, and only then is the result a
// multiple of 4 too, a kind that has a PieceProbe. For i = 103: 712 % 600 = 112.
constexpr int kEntities = 600;
// Only the name that error messages show; the text itself is handed to the parser as a string.
const std::string kShown = "scenes/Big.yaml";

// Template instances (i % 4 == 2) have no "Child".
int withChild(int i) {
    // Moves a target from a template instance to the entity after it. E0 asks for 11, which has a
    // child and is kept; E3 asks for 3 * 37 + 11 = 122, a template instance, and gets 123. The
    // highest such instance is 598, so the result stays below kEntities.
    return i % 4 == 2 ? i + 1 : i;
}

// One entity's text; the kinds cycle so that every piece holds all of them, and
// references cross piece borders both ways.
std::string entityText(int i) {
    std::ostringstream s;
    std::string name = "E" + std::to_string(i);
    // The four kinds by i % 4: 0 is a plain entity with a probe, 1 is inactive and has no probe, 2
    // is a template instance with overrides, 3 is rotated and scaled and its probe also names a
    // template.
    if (i % 4 == 2) {
        s << "  - template: Props/Lamp\n    name: " << name << "\n    position: [" << i
          << ", 0, 1]\n    overrides:\n      PieceProbe: {count: " << i
          << "}\n      Bulb/PieceProbe: {label: \"lit #" << i << "\"}\n";
        return s.str();
    }
    s << "  - name: " << name << "\n";
    if (i % 8 == 0) s << "    tag: Player\n";
    if (i % 4 == 1) s << "    active: false\n    layer: Wall\n";
    // Lays the entities out in rows of 40: entity 83 stands at x = 3, z = 2. The trailing comment
    // gives the splitter a real # to tell from those inside quotes.
    s << "    position: [" << i % 40 << ", 0.5, " << i / 40 << "]  # grid\n";
    if (i % 4 == 3) s << "    euler: [0, " << i << ", 0]\n    scale: [2, 2, 2]\n";
    if (i % 4 != 1) {
        // Inside single quotes, '' is one apostrophe, and # and & are plain text. A splitter that
        // took them for the end of the string, a comment or an anchor would cut wrongly or refuse
        // the whole text.
        s << "    components:\n      - type: PieceProbe\n        count: " << i
          << "\n        label: 'it''s #" << i << " & more'\n        offset: [1, -2.5, 3e1]\n"
          << "        target: E" << withChild((i * 37 + 11) % kEntities) << "/Child\n"
          << "        partner: E" << (i * 4 + 300) % kEntities << "\n"
          << "        points: [" << name << ", " << name << "/Child]\n";
        if (i % 4 == 3) s << "        lamp: Props/Lamp\n";
    }
    s << "    # a comment line\n    children:\n      - name: Child\n        position: [0, 1, 0]\n";
    return s.str();
}

std::vector<std::string> entityTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < kEntities; ++i) out.push_back(entityText(i));
    // Entity i % 4 == 1 has no PieceProbe: partners (multiples of 4) must have one.
    return out;
}

const std::string kHead = "entities:\n";
const std::string kTail = "settings:\n  ambient: [0.5, 0.5, 0.6]\n  fog: {density: 0.1}\n";

std::string join(const std::vector<std::string>& entities, const std::string& tail = kTail) {
    std::string text = kHead;
    for (auto& e : entities) text += e;
    return text + tail;
}

// 1-based line of the first line of entity `index`.
int lineOfEntity(const std::vector<std::string>& entities, size_t index) {
    // Newlines are counted in the texts actually used, so the result stays right when a test swaps
    // an entity for a shorter or longer one. An index equal to the size gives the first line of
    // the tail.
    int line = 2;
    for (size_t i = 0; i < index; ++i)
        line += static_cast<int>(std::count(entities[i].begin(), entities[i].end(), '\n'));
    return line;
}

void describe(std::ostream& out, const Vec3& v) {
    out << v.x << "," << v.y << "," << v.z;
}

// Writes the component's line and the names of its fields but not their values; those are compared
// after building, in describeBuilt.
void describe(std::ostream& out, const ComponentSpec& c) {
    out << c.record->name() << "@" << c.line << "(";
    for (auto& v : c.values) out << v.field->name << " ";
    out << ")";
}

// Includes the line of each entity and component, so a piece whose line numbers were shifted
// wrongly differs here even if it builds the same scene. Children follow their parent, indented
// one space deeper.
void describe(std::ostream& out, const EntitySpec& e, int depth) {
    out << std::string(depth, ' ') << e.name << "@" << e.line << " tag=" << e.tag.value_or("-")
        << " layer=" << e.layer.value_or(-1) << " active=" << e.active.value_or(true) << " pos=";
    if (e.position) describe(out, *e.position);
    if (e.rotation)
        out << " rot=" << e.rotation->x << "," << e.rotation->y << "," << e.rotation->z << ","
            << e.rotation->w;
    out << " scale=";
    if (e.scale) describe(out, *e.scale);
    if (e.instanceOf) out << " of=" << e.instanceOf->path();
    // The separator is written first, since out << " " is evaluated before describe gets the
    // stream it returns.
    for (auto& c : e.components) describe(out << " ", c);
    for (auto& o : e.overrides) describe(out << " override " << o.childPath << ":", o.component);
    out << "\n";
    for (auto& c : e.children) describe(out, c, depth + 1);
}

std::string describe(const std::vector<EntitySpec>& roots) {
    std::ostringstream out;
    for (auto& r : roots) describe(out, r, 0);
    return out.str();
}

// Every built entity with its transform and the values of every field.
std::string describeBuilt(const std::vector<EntitySpec>& roots) {
    // Each call builds into a world of its own, so entities of one reading cannot serve as targets
    // for references of the other.
    World world;
    SpecBuilder::buildScene(world, roots);
    std::ostringstream out;
    for (auto& e : world.entities()) {
        out << e->path() << " " << e->tag() << " " << e->layer() << " " << e->activeSelf() << " ";
        describe(out, e->transform().localPosition());
        Quat q = e->transform().localRotation();
        out << " " << q.x << "," << q.y << "," << q.z << "," << q.w << " ";
        describe(out, e->transform().localScale());
        for (auto& c : e->components()) {
            const TypeRecord* r = c->typeRecord();
            // dump turns a value into text, a reference into the quoted path of its entity, which
            // lets references from two different worlds be compared.
            out << " " << r->name() << "{";
            for (auto& f : r->fieldNames())
                out << f << "=" << r->findField(f)->get(*c).dump() << " ";
            out << "}";
        }
        out << "\n";
    }
    return out.str();
}

// After a failed read the fields below error keep their defaults, so two failures differ only if
// their messages do.
struct Outcome {
    bool ok = false;
    std::string error;
    std::string specs;
    std::string built;
    int settingsLine = -1;
    std::string settings;
};

Outcome read(const std::string& text, SceneText::Reading how) {
    Outcome o;
    auto parsed = SceneText::parse(text, kShown, o.error, how);
    o.ok = parsed.has_value();
    if (!parsed) return o;
    o.specs = describe(parsed->roots);
    o.built = describeBuilt(parsed->roots);
    if (parsed->settings) {
        // YAML marks count lines from 0, unlike the error messages and lineOfEntity.
        o.settingsLine = parsed->settings["fog"].Mark().line;
        o.settings = YAML::Dump(parsed->settings);
    }
    return o;
}

// Two equal failures pass as well, so a test that needs success or a particular error has to check
// that itself. EXPECT is used throughout so that one run shows every difference.
void expectSameBothWays(const std::string& text) {
    Outcome serial = read(text, SceneText::Reading::Serial);
    Outcome split = read(text, SceneText::Reading::Split);
    EXPECT_EQ(split.ok, serial.ok);
    EXPECT_EQ(split.error, serial.error);
    EXPECT_EQ(split.specs, serial.specs);
    EXPECT_EQ(split.built, serial.built);
    EXPECT_EQ(split.settingsLine, serial.settingsLine);
    EXPECT_EQ(split.settings, serial.settings);
}

class SceneTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useFixtureAssets("scenetext");
    }
};

TEST_F(SceneTextTest, LargeSceneReadsTheSameInPiecesAsInOneGo) {
    const std::string text = join(entityTexts());
    // Calls the splitter directly, because equal results alone would not show that the text was
    // cut at all: reading it in one go gives the same outcome.
    auto chunks = SceneChunks::split(text, 8, SceneText::kMinSplitEntities);
    ASSERT_TRUE(chunks);
    ASSERT_EQ(chunks->pieces().size(), 8u);
    EXPECT_EQ(chunks->entityCount(), size_t(kEntities));

    Outcome serial = read(text, SceneText::Reading::Serial);
    ASSERT_TRUE(serial.ok) << serial.error;
    Outcome split = read(text, SceneText::Reading::Split);
    ASSERT_TRUE(split.ok) << split.error;
    EXPECT_EQ(split.specs, serial.specs);
    EXPECT_EQ(split.built, serial.built);
    // The fog key is the third line of the tail and settingsLine counts from 0, which is where the
    // + 2 and the + 1 in the check below come from.
    EXPECT_EQ(split.settingsLine, serial.settingsLine);
    EXPECT_EQ(split.settings, serial.settings);
    // The settings after the list keep the line they have in the file.
    EXPECT_EQ(serial.settingsLine + 1, lineOfEntity(entityTexts(), kEntities) + 2);
    // References resolved to the entities they name.
    EXPECT_NE(split.built.find("target=\"E11/Child\""), std::string::npos);
}

TEST_F(SceneTextTest, ErrorsInLatePiecesNameTheirFileLine) {
    struct Case {
        const char* what;
        bool cut;  // the text is still read in pieces
        std::string entity;
        // Counted from 0 at the entity's first line: the unknown tag stands on the second line, so
        // it has 1.
        int lineInEntity;  // of the reported error
        std::string message;
    };
    // The last two are both syntax errors. The nested colon leaves the entity borders clear, so
    // the text is cut and the piece's parser reports it; the unmatched bracket makes the splitter
    // give up, and the whole text is read at once.
    const Case cases[] = {
        {"unknown component", true, "  - name: Bad\n    components:\n      - type: NoSuchThing\n",
         2, "unknown component \"NoSuchThing\""},
        {"wrong value", true,
         "  - name: Bad\n    components:\n      - type: PieceProbe\n        count: lots\n", 3,
         "expected a whole number"},
        {"dangling reference", true,
         "  - name: Bad\n    components:\n      - type: PieceProbe\n        target: Nowhere\n", 3,
         "reference to nothing: no entity \"Nowhere\""},
        {"unknown tag", true, "  - name: Bad\n    tag: Villain\n", 1, "unknown tag \"Villain\""},
        {"missing template", true, "  - template: Props/Nothing\n", 0, "Props/Nothing"},
        {"syntax error inside a piece", true, "  - name: Bad\n    label: a: b\n", 1,
         "syntax error"},
        {"syntax error the splitter declines", false, "  - name: Bad\n    position: [1, 2]]\n", 1,
         "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto entities = entityTexts();
        // Entity 590 is a template instance (590 % 4 == 2). No other entity uses one as target or
        // partner, so replacing it breaks no reference and the case's own error stays the only
        // one. Keep that in mind when choosing another index.
        const size_t late = kEntities - 10;
        entities[late] = c.entity;
        const std::string text = join(entities);
        const int line = lineOfEntity(entities, late) + c.lineInEntity;
        auto chunks = SceneChunks::split(text, 8, SceneText::kMinSplitEntities);
        ASSERT_EQ(chunks.has_value(), c.cut);
        if (chunks) {
            // The error lies in the last piece, so a line number counted from the start of that
            // piece would be wrong for the file.
            EXPECT_LT(chunks->pieces().back().firstLine, line);
        }

        std::string error;
        EXPECT_FALSE(SceneText::parse(text, kShown, error, SceneText::Reading::Split));
        // rfind with position 0 tries only the start of the string, so this checks that the
        // message begins with the file and line.
        EXPECT_EQ(error.rfind(kShown + ":" + std::to_string(line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        expectSameBothWays(text);
    }
}

TEST_F(SceneTextTest, FirstErrorIsTheEarliestInFileOrderAcrossPieces) {
    auto entities = entityTexts();
    // E32 points to E595/Child (32 * 37 + 11 = 1195, less 600), which disappears with this
    // replacement. The error expected below is still the one at entity 150, so a dangling
    // reference must not come ahead of an entity that cannot be read.
    entities[kEntities - 5] = "  - name: Late\n    tag: Villain\n";
    entities[150] = "  - name: Early\n    components:\n      - type: Nope\n";
    std::string error;
    // Leaves the way of reading at its default; expectSameBothWays then forces each of the two.
    EXPECT_FALSE(SceneText::parse(join(entities), kShown, error));
    EXPECT_EQ(error, kShown + ":" + std::to_string(lineOfEntity(entities, 150) + 2) +
                         ": unknown component \"Nope\"");
    expectSameBothWays(join(entities));

    // Unknown top-level keys are reported first, even when they follow the list.
    const std::string withKey = join(entities, kTail + "extras: 1\n");
    EXPECT_FALSE(SceneText::parse(withKey, kShown, error));
    EXPECT_NE(error.find("unknown scene key \"extras\""), std::string::npos) << error;
    expectSameBothWays(withKey);
}

// Text that could tie one entity's lines to another's, or the list to the rest
// of the file, is read in one go, with the same result.
TEST_F(SceneTextTest, TextThatCannotBeCutSafelyIsReadInOneGo) {
    // Stops after the type, so that a case can append lines at the indentation of the component's
    // fields.
    const std::string probe = "  - name: Odd\n    components:\n      - type: PieceProbe\n";
    // An alias needs the anchor from another entity, which a separate piece would not have. Lines
    // inside a block scalar, or inside quotes or brackets left open, may look like the start of an
    // entity, so indentation alone does not tell where to cut.
    const std::pair<const char*, std::string> cases[] = {
        {"anchor and alias", probe + "        label: &word x\n  - name: Odd2\n"
                                     "    components:\n      - type: PieceProbe\n"
                                     "        label: *word\n"},
        {"tag", probe + "        label: !!str x\n"},
        {"block scalar", probe + "        label: |\n          two\n          lines\n"},
        {"flow list over lines", probe + "        offset: [1,\n          2, 3]\n"},
        {"quotes over lines", probe + "        label: \"two\n          lines\"\n"},
        {"complex key", probe + "        ? label\n        : x\n"},
        {"odd indentation", " - name: Odd\n"},
        {"entity at the key's indentation", "- name: Odd\n"},
        {"tab", "  - name: Odd\n\tlayer: Wall\n"},
        {"second entities key", "entities:\n  - name: Odd\n"},
    };
    for (auto& [what, entity] : cases) {
        SCOPED_TRACE(what);
        auto entities = entityTexts();
        entities[kEntities / 2] = entity;
        const std::string text = join(entities);
        // This check is what shows that the text is not cut; the comparison after it would pass
        // either way.
        EXPECT_FALSE(SceneChunks::split(text, 8, SceneText::kMinSplitEntities));
        expectSameBothWays(text);
    }
    // With a minimum of one entity the size cannot be the reason for refusing: it is the document
    // markers, before the list here and after it on the next line.
    EXPECT_FALSE(SceneChunks::split("---\n" + join(entityTexts()), 8, 1));
    EXPECT_FALSE(SceneChunks::split(join(entityTexts(), "...\n"), 8, 1));
}

TEST_F(SceneTextTest, CutsListsAtAnyIndentationWithCarriageReturns) {
    std::string flush, crlf;
    for (auto& e : entityTexts()) {
        std::istringstream lines(e);
        for (std::string l; std::getline(lines, l);) {
            // Removes the two leading spaces, which puts the list at the same column as its key.
            // Every generated line has them; substr would throw on a line shorter than two
            // characters.
            flush += l.substr(2) + "\n";
            crlf += l + "\r\n";
        }
    }
    // Only the entities get carriage returns. Head and tail keep plain newlines, so the second
    // text mixes both line endings.
    for (const std::string& text : {kHead + flush + kTail, kHead + crlf + kTail}) {
        auto chunks = SceneChunks::split(text, 4, 1);
        ASSERT_TRUE(chunks);
        EXPECT_EQ(chunks->pieces().size(), 4u);
        EXPECT_EQ(chunks->entityCount(), size_t(kEntities));
        expectSameBothWays(text);
        EXPECT_TRUE(read(text, SceneText::Reading::Split).ok);
    }
    // Short lists stay in one piece.
    EXPECT_FALSE(SceneChunks::split(join({entityText(0)}), 8, SceneText::kMinSplitEntities));
}

// The scene fixtures of the data tests (their component, Probe, is registered by
// those tests in this program), each read after 300 more entities so that its own
// end up in the last piece: the same outcome both ways, and every error moved by
// exactly the 300 lines in front of it.
TEST(SceneTextFixtures, BrokenScenesReportTheSameErrorInPieces) {
    useFixtureAssets("data");
    const std::string key = "entities:\n";
    int broken = 0;
    for (auto& file : std::filesystem::directory_iterator(TIPTOE_FIXTURES_DIR "/data/scenes")) {
        SCOPED_TRACE(file.path().filename().string());
        std::ifstream in(file.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string filler;
        // One line per entity, so 300 fillers move everything behind them by exactly 300 lines.
        // They are indented by two spaces, and the list in each fixture has to match that.
        for (int i = 0; i < 300; ++i) filler += "  - name: Filler" + std::to_string(i) + "\n";
        auto at = text.find(key);
        // Each fixture needs its entities key alone on a line; without it there is no place for
        // the fillers and the test stops.
        ASSERT_NE(at, std::string::npos);
        std::string padded = text;
        padded.insert(at + key.size(), filler);

        std::string original, serial, split;
        // The unpadded text gives the reference outcome; the padded one is then read both ways
        // against it.
        bool okBefore =
            SceneText::parse(text, kShown, original, SceneText::Reading::Serial).has_value();
        bool okSerial =
            SceneText::parse(padded, kShown, serial, SceneText::Reading::Serial).has_value();
        bool okSplit =
            SceneText::parse(padded, kShown, split, SceneText::Reading::Split).has_value();
        EXPECT_EQ(okSplit, okSerial);
        EXPECT_EQ(okSplit, okBefore);
        EXPECT_EQ(split, serial);
        if (okBefore) continue;
        ++broken;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(original, m, std::regex("([^:]*):([0-9]+): (.*)")));
        EXPECT_EQ(split, m[1].str() + ":" + std::to_string(std::stoi(m[2].str()) + 300) + ": " +
                             m[3].str());
        // Texts with a syntax error are left out because the splitter may decline them; all other
        // broken scenes must really have been cut.
        if (original.find("syntax error") == std::string::npos) {
            EXPECT_TRUE(SceneChunks::split(padded, 8, SceneText::kMinSplitEntities));
        }
    }
    // Keeps the test from passing without having compared anything, for instance when the folder
    // holds no broken scenes.
    EXPECT_GE(broken, 10);
}

}  // namespace
