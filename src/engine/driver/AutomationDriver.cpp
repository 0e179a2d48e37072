/*
 * Turns one text line into one JSON answer: the line is split into words, the first word picks a
 * handler, and the handler reads or changes the world through entity paths, the type registry and
 * the input queue. Frames run only through stepFrame_, called by `step`, `tap` and `until`;
 * pointer and key commands just queue input. A log sink, held for the driver's lifetime, fills one
 * buffer that `log` empties and another that `until log` searches. Refusals travel back as
 * {"error": ...} objects, and execute gives exceptions that same shape.
 */
#include "engine/driver/AutomationDriver.h"

#include <cctype>
#include <set>

#include "engine/core/EntityPath.h"
#include "engine/core/Input.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/NumberText.h"
#include "engine/driver/DriverCommands.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/services/Log.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/Services.h"

namespace engine {

using nlohmann::json;

namespace {

json errorAnswer(const std::string& text) {
    return json{{"error", text}};
}

json vec(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// Tokens with the offset where each starts, so a command can take "the rest".
struct Token {
    std::string text;
    size_t start;
};

// A quote opens a quoted token only at the start of a word; inside a bare word it is an ordinary
// character. For `set "My Cube" X` the tokens are set, My Cube and X, starting at 0, 4 and 14. On
// an unterminated quote the list comes back empty, so callers must look at `error` before using
// it.
std::vector<Token> split(const std::string& line, std::string& error) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        // The offset is taken before the opening quote is skipped, so text cut from the line at
        // `start` still has its quotes. JSON strings given to `set` depend on that, and so does
        // unquote.
        Token t{{}, i};
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                // The backslash is dropped and the next character taken as it stands, so \" does
                // not close the token and \n is just the letter n.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                t.text += line[i++];
            }
            if (i >= line.size()) {
                error = "unterminated quote";
                return {};
            }
            ++i;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Trailing blanks go first, otherwise a closing quote followed by a space would not be seen. The
// size check keeps a lone quote character from counting as both ends.
std::string unquote(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

// The first word of a value text that means a number no float holds ("nan",
// "-inf", "1e999"), or nothing.
std::string wordBeyondFloat(const std::string& text) {
    std::string word;
    // Runs one step past the end with a blank standing in, so that a last word with no separator
    // after it is tested too. In "[1, nan]" the bracket closes "nan"; in plain "1e999" the extra
    // blank does.
    for (size_t i = 0; i <= text.size(); ++i) {
        char ch = i < text.size() ? text[i] : ' ';
        if (ch == '[' || ch == ']' || ch == ',' || std::isspace(static_cast<unsigned char>(ch))) {
            if (NumberText::beyondFloat(word)) return word;
            word.clear();
        } else {
            word += ch;
        }
    }
    return {};
}

// Picks the first component whose type is the named one or derives from it, so a base type's name
// works as well. A component without a type record is passed over, which is why callers may use
// typeRecord() on the result unchecked. The pointer stays owned by the entity.
Component* componentOf(Entity& e, const std::string& typeName, std::string& error) {
    const TypeRecord* wanted = TypeRegistry::instance().find(typeName);
    if (!wanted) {
        error = "unknown component \"" + typeName + "\"";
        return nullptr;
    }
    for (auto& c : e.components()) {
        const TypeRecord* r = c->typeRecord();
        if (r && r->isA(wanted->type())) return c.get();
    }
    error = "entity \"" + e.path() + "\" has no " + typeName;
    return nullptr;
}

// Sign and digits only: text meant as a whole number, whether or not it fits.
bool isWholeNumber(const std::string& text) {
    size_t from = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    return text.size() > from && text.find_first_not_of("0123456789", from) == std::string::npos;
}

// Reads a count of frames, 0 to kMaxFrames, into `out`; on refusal what it needs.
std::string frameCount(const std::string& text, long& out) {
    const std::string range =
        "a whole number of frames from 0 to " + std::to_string(AutomationDriver::kMaxFrames);
    auto v = NumberText::toLong(text);
    if (!v && !isWholeNumber(text)) return "a whole number of frames, not \"" + text + "\"";
    if (!v || *v < 0 || *v > AutomationDriver::kMaxFrames) return range + ", not " + text;
    out = *v;
    return {};
}

}  // namespace

// `out` needs room for `count` floats. Values read before a failure are already written, so its
// contents count only when the result is true; for a word that is no number, toFloat itself fills
// `why`.
bool readNumbers(const std::vector<std::string>& args, size_t from, size_t count, float* out,
                 std::string& why) {
    for (size_t i = 0; i < count; ++i) {
        if (from + i >= args.size()) {
            why = "a number is missing";
            return false;
        }
        auto v = NumberText::toFloat(args[from + i], &why);
        if (!v) return false;
        out[i] = *v;
    }
    return true;
}

AutomationDriver::AutomationDriver(World& world, std::function<void()> stepFrame)
    : world_(world), stepFrame_(std::move(stepFrame)) {
    sink_ = Log::addSink([this](LogLevel, const std::string& line) {
        logLines_.push_back(line);
        if (logLines_.size() > kLogWindow) {
            logLines_.pop_front();
            ++droppedLines_;
        }
        recentLines_.push_back(line);
    });
}

AutomationDriver::~AutomationDriver() {
    // Without this, the next logged line would call a lambda holding a dangling `this`.
    Log::removeSink(sink_);
}

// Gives the words of split without their offsets; on error the result is empty and `error` says
// why.
std::vector<std::string> AutomationDriver::tokenize(const std::string& line, std::string& error) {
    std::vector<std::string> out;
    for (auto& t : split(line, error)) out.push_back(t.text);
    return out;
}

// Everything is copied into the JSON, so the answer stays valid after the entity changes or goes.
// "active" takes the parents into account, "activeSelf" is the entity's own switch, and "scale" is
// the local scale.
json AutomationDriver::describe(const Entity& e) {
    json comps = json::array();
    for (auto& c : e.components()) comps.push_back(c->typeName());
    const Transform& t = e.transform();
    return {{"path", e.path()},
            {"id", e.id()},
            {"name", e.name()},
            {"tag", e.tag()},
            {"layer", e.layer()},
            {"active", e.activeInHierarchy()},
            {"activeSelf", e.activeSelf()},
            {"pos", vec(t.position())},
            {"euler", vec(t.eulerAngles())},
            {"forward", vec(t.forward())},
            {"scale", vec(t.localScale())},
            {"components", comps}};
}

json AutomationDriver::execute(const std::string& line) {
    size_t first = line.find_first_not_of(" \t\r\n\v\f");
    // Besides skipping blanks and comments, this guarantees at least one token below, which
    // args[0] relies on.
    if (first == std::string::npos || line[first] == '#') return {{"skipped", true}};
    // Handlers, field setters, operations and added commands all run inside this block, so an
    // exception from one of them becomes an error answer instead of leaving the driver.
    try {
        std::string error;
        auto tokens = split(line, error);
        if (!error.empty()) return errorAnswer(error);
        std::vector<std::string> args;
        for (auto& t : tokens) args.push_back(t.text);
        // The raw text from the second word on lets a path or name hold spaces without quotes:
        // `find Big Box` looks for "Big Box", although args holds two words.
        std::string rest = tokens.size() > 1 ? line.substr(tokens[1].start) : std::string();
        // `set` branches off before run because its value must reach the JSON parser as typed. A
        // value [1, 2, 3] is split into three tokens, but cutting the line at the fifth token's
        // start returns it whole, with any quotes.
        if (args[0] == "set") {
            if (tokens.size() < 5) return errorAnswer("usage: set PATH COMPONENT FIELD VALUE");
            return setField(args, line.substr(tokens[4].start));
        }
        return run(args, unquote(rest));
    } catch (const std::exception& e) {
        return errorAnswer(std::string("command failed: ") + e.what());
    } catch (...) {
        return errorAnswer("command failed");
    }
}

std::string AutomationDriver::answer(const std::string& line) {
    // Text that is not UTF-8 (a name, an echoed argument) is written with U+FFFD.
    return execute(line).dump(-1, ' ', false, json::error_handler_t::replace);
}

json AutomationDriver::run(const std::vector<std::string>& args, const std::string& rest) {
    const std::string& cmd = args[0];
    if (cmd == "step") {
        long n = 1;
        if (args.size() > 2) return errorAnswer("usage: step [N]");
        if (args.size() == 2) {
            std::string why = frameCount(args[1], n);
            if (!why.empty()) return errorAnswer("step needs " + why);
        }
        return stepFrames(n);
    }
    if (cmd == "until") return until(args);
    if (cmd == "scene") {
        json loaded = json::array();
        for (Scene* s : world_.loadedScenes()) loaded.push_back(s->name());
        return {{"active", world_.activeScene().name()}, {"loaded", loaded}};
    }
    if (cmd == "find") {
        if (rest.empty()) return errorAnswer("usage: find PATH");
        // Three outcomes: a refused path is an error, a match is described, and a path that fits
        // nothing answers null. The get, set and call commands treat that last case as an error.
        EntityPath::Found found = EntityPath::resolve(world_, rest);
        if (found.refused) return errorAnswer(found.error);
        return found.entity ? describe(*found.entity) : json(nullptr);
    }
    if (cmd == "findall" || cmd == "tagged" || cmd == "with") {
        if (rest.empty()) return errorAnswer("usage: " + cmd + " TEXT");
        return listOf(cmd, rest);
    }
    if (cmd == "get") return getField(args);
    if (cmd == "call") return callOperation(args);
    if (cmd == "screen") return {{"w", Screen::width}, {"h", Screen::height}};
    if (cmd == "pointer") return pointer(args);
    if (cmd == "tap") {
        if (args.size() != 3) return errorAnswer("usage: tap X Y");
        auto down = pointer({"pointer", "down", args[1], args[2]});
        // A bad coordinate is refused here, before any frame has run.
        if (down.contains("error")) return down;
        // This frame separates press from release; queued together, both would reach the same
        // frame.
        stepFrames(1);
        pointer({"pointer", "up", args[1], args[2]});
        return stepFrames(1);
    }
    if (cmd == "key") return key(args);
    if (cmd == "log") {
        // The lines are copied into the answer before the clear; the counter is reset with them,
        // so each `log` reports only what came since the one before.
        json answer = {{"lines", logLines_}, {"dropped", droppedLines_}};
        logLines_.clear();
        droppedLines_ = 0;
        return answer;
    }
    if (cmd == "prefs") return prefs();
    if (cmd == "quit") {
        // Only sets a flag: stopped() then keeps later `step` and `until` commands from running
        // frames, and the owner reads quitRequested().
        quit_ = true;
        return {{"quit", true}};
    }
    // Looked up after the built-in names, so an added command cannot replace one of those.
    if (auto extra = commands_.find(cmd); extra != commands_.end()) {
        std::vector<std::string> extraArgs(args.begin() + 1, args.end());
        return extra->second(extraArgs, world_);
    }
    // Reached only when no handler was added under the name; these commands get their own message
    // rather than "unknown command".
    static const std::set<std::string> later = {"rect", "project", "navpath", "screenshot"};
    if (later.count(cmd)) return errorAnswer("\"" + cmd + "\" is not available in this build");
    return errorAnswer("unknown command \"" + cmd + "\"");
}

json AutomationDriver::frameAnswer() const {
    return {{"frame", world_.frame()}, {"time", Time::time}};
}

json AutomationDriver::stepFrames(long count) {
    // The stop test comes before each frame, so a run already stopped advances by none. An early
    // end is not flagged; a script can tell by comparing frame numbers. `step 0` just reports the
    // current frame.
    for (long i = 0; i < count && !stopped(); ++i) stepFrame_();
    return frameAnswer();
}

// Tests the condition once before any frame and again after each one, for at most `max` frames.
// Running out of frames or being stopped is no error: the answer then has "found" false.
json AutomationDriver::until(const std::vector<std::string>& args) {
    if (args.size() < 3)
        return errorAnswer(
            "usage: until log TEXT [MAX] | until scene NAME [MAX] | until active PATH [MAX]");
    const std::string& what = args[1];
    if (what != "log" && what != "scene" && what != "active")
        return errorAnswer("until needs log, scene or active");
    long max = 3600;
    // `until scene Level 2` waits for "Level" for at most 2 frames, whereas in `until log 42` the
    // number is the text, as a target must remain.
    size_t end = args.size();
    // A last word of digits is MAX (a target text of several words may end in a number
    // only in quotes); one that is no count is refused rather than waited for.
    if (args.size() > 3 && isWholeNumber(args.back())) {
        std::string why = frameCount(args.back(), max);
        if (!why.empty()) return errorAnswer("until's MAX needs " + why);
        --end;
    }
    std::string target;
    // Words are joined by single spaces, so a target with wider gaps has to be quoted.
    for (size_t i = 2; i < end; ++i) target += (i > 2 ? " " : "") + args[i];
    // Forgets lines logged before this command, so `until log` matches only what the coming frames
    // write. Its first test therefore finds nothing, and a MAX of 0 cannot succeed.
    recentLines_.clear();
    // An `active` path that fits several entities, or is no path, ends the wait.
    std::string refusal;
    // For `log` this test uses up the lines it looks at, so its result must be kept, as `found`
    // does, and not asked for twice in a frame.
    auto holds = [&] {
        if (what == "log") {
            bool seen = false;
            for (auto& l : recentLines_) seen = seen || l.find(target) != std::string::npos;
            recentLines_.clear();  // looked at once: the list holds one frame's lines at most
            return seen;
        }
        if (what == "scene") return world_.activeScene().name() == target;
        EntityPath::Found e = EntityPath::resolve(world_, target);
        // Only a refused path stops the wait. One that fits no entity yet simply does not hold, so
        // a script can wait for something still to be spawned.
        if (e.refused) refusal = e.error;
        return e.entity && e.entity->activeInHierarchy();
    };
    bool found = holds();
    for (long i = 0; i < max && !found && refusal.empty() && !stopped(); ++i) {
        stepFrame_();
        found = holds();
    }
    if (!refusal.empty()) return errorAnswer(refusal);
    json answer = frameAnswer();
    answer["found"] = found;
    return answer;
}

json AutomationDriver::listOf(const std::string& how, const std::string& what) {
    json out = json::array();
    // Checked up front so that a misspelt type gives an error and not an empty list.
    if (how == "with" && !TypeRegistry::instance().find(what))
        return errorAnswer("unknown component \"" + what + "\"");
    for (auto& e : world_.entities()) {
        // Entities marked for destruction can still be in the world's list; they are left out.
        if (e->destroyRequested()) continue;
        bool match = false;
        if (how == "findall")
            match = e->name().find(what) != std::string::npos;
        else if (how == "tagged")
            match = e->tag() == what;
        else {
            // A missing component is an ordinary non-match here, so componentOf's message is
            // dropped.
            std::string ignored;
            match = componentOf(*e, what, ignored) != nullptr;
        }
        if (match) out.push_back(describe(*e));
    }
    return out;
}

json AutomationDriver::getField(const std::vector<std::string>& args) {
    if (args.size() != 4) return errorAnswer("usage: get PATH COMPONENT FIELD");
    EntityPath::Found e = EntityPath::resolve(world_, args[1]);
    if (!e.entity) return errorAnswer(e.error);
    std::string error;
    Component* c = componentOf(*e.entity, args[2], error);
    if (!c) return errorAnswer(error);
    // `enabled` belongs to the component itself and not to its record, so it is answered before
    // the field lookup.
    if (args[3] == "enabled") return {{"value", c->enabled()}};
    // Searches the record of the component actually found, so naming a base type still reaches
    // fields of the derived one.
    const TypeRecord::Field* f = c->typeRecord()->findField(args[3]);
    if (!f) return errorAnswer(args[2] + " has no field \"" + args[3] + "\"");
    return {{"value", f->get(*c)}};
}

json AutomationDriver::setField(const std::vector<std::string>& args,
                                const std::string& valueText) {
    EntityPath::Found e = EntityPath::resolve(world_, args[1]);
    if (!e.entity) return errorAnswer(e.error);
    std::string error;
    Component* c = componentOf(*e.entity, args[2], error);
    if (!c) return errorAnswer(error);
    // From here on a null `f` stands for `enabled`; an unknown field name is turned away just
    // below.
    const TypeRecord::Field* f =
        args[3] == "enabled" ? nullptr : c->typeRecord()->findField(args[3]);
    if (!f && args[3] != "enabled")
        return errorAnswer(args[2] + " has no field \"" + args[3] + "\"");
    // With exceptions off, bad text yields a discarded value. Text fields need JSON quotes: "red"
    // parses, bare red does not.
    json value = json::parse(valueText, nullptr, false);
    if (value.is_discarded()) {
        // JSON has no nan or infinity and refuses numbers past a double: say so
        // plainly when the field is made of numbers.
        static const std::set<std::string> numeric = {"int",  "float", "vec2",
                                                      "vec3", "euler", "colour"};
        std::string word = wordBeyondFloat(valueText);
        if (f && numeric.count(f->kind) && !word.empty())
            return errorAnswer(args[2] + "." + args[3] + " takes finite numbers only, not " + word);
        return errorAnswer("the value is not JSON: " + valueText);
    }
    if (!f) {
        if (!value.is_boolean()) return errorAnswer("enabled is true or false");
        c->setEnabled(value.get<bool>());
        return {{"value", c->enabled()}};
    }
    // An empty string from the setter means success; anything else is its reason for refusing.
    std::string err = f->set(*c, value, world_);
    if (!err.empty()) return errorAnswer(args[2] + "." + args[3] + ": " + err);
    // Reads the field back, so the answer shows what the component now holds and not merely what
    // was sent.
    return {{"value", f->get(*c)}};
}

// An operation receives the component and nothing else, and the answer confirms only that it was
// called.
json AutomationDriver::callOperation(const std::vector<std::string>& args) {
    if (args.size() != 4) return errorAnswer("usage: call PATH COMPONENT OPERATION");
    EntityPath::Found e = EntityPath::resolve(world_, args[1]);
    if (!e.entity) return errorAnswer(e.error);
    std::string error;
    Component* c = componentOf(*e.entity, args[2], error);
    if (!c) return errorAnswer(error);
    const TypeRecord::Operation* op = c->typeRecord()->findOperation(args[3]);
    if (!op) return errorAnswer(args[2] + " has no operation \"" + args[3] + "\"");
    (*op)(*c);
    return {{"called", args[3]}};
}

json AutomationDriver::pointer(const std::vector<std::string>& args) {
    if (args.size() != 4) return errorAnswer("usage: pointer down|move|up X Y");
    float at[2];
    std::string why;
    // Index 2 because args[0] is the command's own name; `tap` builds its argument lists in the
    // same layout. Numbers are checked before the phase word, so with both wrong the number is
    // reported.
    if (!readNumbers(args, 2, 2, at, why))
        return errorAnswer("pointer needs numbers for X and Y: " + why);
    PointerPhase phase;
    if (args[1] == "down")
        phase = PointerPhase::Down;
    else if (args[1] == "move")
        phase = PointerPhase::Move;
    else if (args[1] == "up")
        phase = PointerPhase::Up;
    else
        return errorAnswer("pointer needs down, move or up");
    world_.input().queuePointer({phase, {at[0], at[1]}});
    return {{"queued", args[1]}};
}

json AutomationDriver::key(const std::vector<std::string>& args) {
    if (args.size() != 3 || (args[1] != "down" && args[1] != "up"))
        return errorAnswer("usage: key down|up KEY");
    auto k = keyFromName(args[2]);
    if (!k) return errorAnswer("unknown key \"" + args[2] + "\"");
    // As with the pointer, no frame runs here: the script has to step before looking for an
    // effect.
    world_.input().queueKey(*k, args[1] == "down");
    return {{"queued", args[1]}};
}

json AutomationDriver::prefs() const {
    // The store is optional, and a run without one gets an error rather than an empty object.
    if (!Services::prefs) return errorAnswer("no preference store in this run");
    json out = json::object();
    for (auto& [k, v] : Services::prefs->all()) out[k] = v;
    return out;
}

}  // namespace engine
