#include "engine/data/SceneText.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

#include "engine/data/ParseContext.h"
#include "engine/data/SceneChunks.h"
#include "engine/data/SpecParser.h"
#include "engine/data/YamlFile.h"

namespace engine {

namespace {
// More threads than this gain little on a scene: the merge and the checks that
// follow run on one thread.
constexpr size_t kMaxThreads = 12;

// At least two, so that a one-core machine reads pieces the same way as others.
size_t threadsToUse() {
    size_t hw = std::thread::hardware_concurrency();
    return std::clamp<size_t>(hw, 2, kMaxThreads);
}

// What one worker made of one piece of the entity list.
struct PieceResult {
    std::optional<ParseContext> ctx;
    std::vector<EntitySpec> roots;
    bool unreadable = false;  // not valid YAML (or not a list) on its own
    std::exception_ptr thrown;
};

void readPiece(const SceneChunks::Piece& piece, const std::string& shownName, PieceResult& out) {
    try {
        YAML::Node list;
        try {
            // What the serial read refuses (deep nesting) it also reports.
            if (!YamlFile::checkStructure(piece.text, shownName).empty()) {
                out.unreadable = true;
                return;
            }
            list = YAML::Load(piece.text);
        } catch (const YAML::Exception&) {
            out.unreadable = true;
            return;
        }
        if (!list.IsSequence()) {
            out.unreadable = true;
            return;
        }
        out.ctx.emplace(shownName);
        out.roots = SpecParser(*out.ctx).parseList(list);
    } catch (...) {
        out.thrown = std::current_exception();
    }
}
}  // namespace

std::optional<SceneText::Parsed> SceneText::parse(const std::string& text,
                                                  const std::string& shownName, std::string& error,
                                                  Reading how) {
    if (how == Reading::Split) {
        std::optional<Parsed> result;
        if (parseSplit(text, shownName, error, result)) return result;
    }
    return parseSerial(text, shownName, error);
}

void SceneText::checkTopKeys(const YAML::Node& doc, ParseContext& ctx) {
    for (const auto& kv : doc) {
        const std::string& key = kv.first.Scalar();
        if (key != "entities" && key != "settings")
            ctx.error(kv.first, "unknown scene key \"" + key + "\"");
    }
}

std::optional<SceneText::Parsed> SceneText::finish(ParseContext& ctx, Parsed parsed,
                                                   const YAML::Node& doc, std::string& error) {
    if (!ctx.failed()) SpecParser(ctx).checkReferences(parsed.roots, false);
    if (ctx.failed()) {
        error = ctx.firstError();
        return std::nullopt;
    }
    // The node itself (not a clone) keeps its line marks.
    if (doc["settings"]) parsed.settings = doc["settings"];
    return parsed;
}

std::optional<SceneText::Parsed> SceneText::parseSerial(const std::string& text,
                                                        const std::string& shownName,
                                                        std::string& error) {
    auto doc = YamlFile::parse(text, shownName, error);
    if (!doc) return std::nullopt;
    ParseContext ctx(shownName);
    if (!doc->IsMap()) {
        ctx.error(*doc, "a scene file is a map with \"entities\" (and optional \"settings\")");
        error = ctx.firstError();
        return std::nullopt;
    }
    checkTopKeys(*doc, ctx);
    Parsed parsed;
    if ((*doc)["entities"]) parsed.roots = SpecParser(ctx).parseList((*doc)["entities"]);
    return finish(ctx, std::move(parsed), *doc, error);
}

bool SceneText::parseSplit(const std::string& text, const std::string& shownName,
                           std::string& error, std::optional<Parsed>& result) {
    auto chunks = SceneChunks::split(text, threadsToUse(), kMinSplitEntities);
    if (!chunks || chunks->pieces().size() < 2) return false;
    const auto& pieces = chunks->pieces();

    // Piece 0 and the rest of the file are read here; a piece whose thread could
    // not be started is read here too.
    std::vector<PieceResult> results(pieces.size());
    std::vector<std::thread> workers;
    std::vector<size_t> here{0};
    here.reserve(pieces.size());
    workers.reserve(pieces.size());
    for (size_t i = 1; i < pieces.size(); ++i) {
        try {
            workers.emplace_back(readPiece, std::cref(pieces[i]), std::cref(shownName),
                                 std::ref(results[i]));
        } catch (const std::system_error&) {
            here.push_back(i);
        }
    }
    // Nothing may leave this block before the workers are joined.
    std::optional<YAML::Node> doc;
    std::exception_ptr restThrown;
    try {
        // What checkStructure refuses there is left to the serial read, which reports it.
        if (YamlFile::checkStructure(chunks->rest(), shownName).empty())
            doc = YAML::Load(chunks->rest());
    } catch (const YAML::Exception&) {
    } catch (...) {
        restThrown = std::current_exception();
    }
    for (size_t i : here) readPiece(pieces[i], shownName, results[i]);
    for (auto& w : workers) w.join();
    if (restThrown) std::rethrow_exception(restThrown);

    if (!doc || !doc->IsMap()) return false;
    const YAML::Node& top = *doc;
    const YAML::Node placeholder = top["entities"];
    if (!placeholder.IsSequence() || placeholder.size() != 0) return false;
    for (auto& r : results)
        if (r.unreadable) return false;
    for (auto& r : results)
        if (r.thrown) std::rethrow_exception(r.thrown);

    // Merged in file order, so the first error is the one a serial read reports.
    ParseContext ctx(shownName);
    checkTopKeys(*doc, ctx);
    Parsed parsed;
    parsed.roots.reserve(chunks->entityCount());
    for (auto& r : results) {
        ctx.append(std::move(*r.ctx));
        std::move(r.roots.begin(), r.roots.end(), std::back_inserter(parsed.roots));
    }
    result = finish(ctx, std::move(parsed), *doc, error);
    return true;
}

}  // namespace engine
