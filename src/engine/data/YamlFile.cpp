#include "engine/data/YamlFile.h"

#include <yaml-cpp/eventhandler.h>

#include <sstream>
#include <vector>

#include "engine/services/RegularFile.h"

namespace engine {

namespace {

// Counts, from the parser's events, the values each anchored node holds and what
// the aliases to them add; stops at the first alias past the budget, at an alias
// inside the value it names (a loop that no reader would get out of), and past
// kMaxDepth nested lists and maps.
class AliasCount : public YAML::EventHandler {
  public:
    struct Refused {
        YAML::Mark at;
        std::string what;
    };

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { done(anchor, 1); }
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                  const std::string&) override {
        done(anchor, 1);
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        for (const Open& o : open_)
            if (o.anchor == anchor) throw Refused{mark, "an alias inside the value it names"};
        std::uint64_t n = anchor < sizes_.size() ? sizes_[anchor] : 1;
        added_ += n;
        if (added_ > YamlFile::kMaxAliasValues)
            throw Refused{mark, "aliases here stand for more than " +
                                    std::to_string(YamlFile::kMaxAliasValues) +
                                    " values; write them out or use a template"};
        done(0, n);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        open(mark, anchor);
    }
    void OnSequenceEnd() override { close(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        open(mark, anchor);
    }
    void OnMapEnd() override { close(); }

  private:
    struct Open {
        YAML::anchor_t anchor;
        std::uint64_t values;
    };
    void open(const YAML::Mark& mark, YAML::anchor_t anchor) {
        if (open_.size() >= YamlFile::kMaxDepth)
            throw Refused{
                mark, "lists and maps nested deeper than " + std::to_string(YamlFile::kMaxDepth)};
        open_.push_back({anchor, 1});
    }
    // A node of `values` values (itself and what it holds) is complete.
    void done(YAML::anchor_t anchor, std::uint64_t values) {
        if (anchor) {
            if (anchor >= sizes_.size()) sizes_.resize(anchor + 1, 1);
            sizes_[anchor] = values;
        }
        if (!open_.empty()) open_.back().values += values;
    }
    void close() {
        if (open_.empty()) return;
        Open o = open_.back();
        open_.pop_back();
        done(o.anchor, o.values);
    }

    std::vector<Open> open_;
    std::vector<std::uint64_t> sizes_;  // by anchor
    std::uint64_t added_ = 0;           // values brought in by aliases; <= the budget
};

}  // namespace

std::optional<YAML::Node> YamlFile::read(const std::filesystem::path& file,
                                         const std::string& shownName, std::string& error) {
    auto text = readText(file, shownName, error);
    if (!text) return std::nullopt;
    return parse(*text, shownName, error);
}

std::optional<std::string> YamlFile::readText(const std::filesystem::path& file,
                                              const std::string& shownName, std::string& error) {
    std::string text, why;
    if (!RegularFile::readAll(file, text, why)) {
        error = shownName + ": cannot be read (" + why + ")";
        return std::nullopt;
    }
    return text;
}

std::string YamlFile::checkStructure(const std::string& text, const std::string& shownName) {
    std::istringstream in(text);
    try {
        YAML::Parser parser(in);
        AliasCount count;
        // The document YAML::Load reads: the first (on some broken input, the parser
        // reports further documents without end).
        parser.HandleNextDocument(count);
    } catch (const AliasCount::Refused& refused) {
        return shownName + ":" + std::to_string(refused.at.line + 1) + ": " + refused.what;
    } catch (const YAML::Exception&) {
        // Syntax errors are reported by the parse proper.
    }
    return {};
}

std::optional<YAML::Node> YamlFile::parse(const std::string& text, const std::string& shownName,
                                          std::string& error) {
    if (error = checkStructure(text, shownName); !error.empty()) return std::nullopt;
    try {
        return YAML::Load(text);
    } catch (const YAML::ParserException& e) {
        error = shownName + ":" + std::to_string(e.mark.line + 1) + ": syntax error: " + e.msg;
    } catch (const YAML::Exception& e) {
        error = shownName + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace engine
