/*
 * Collects errors and entity references, each with a line number, while a data file is read. Nodes
 * without a position take the fallback line.
 */
#include "engine/data/ParseContext.h"

#include <iterator>
#include <mutex>
#include <set>

namespace engine {

namespace {
// Data file names, one copy each for the whole run (there are few of them).
const std::string* keptName(const std::string& name) {
    static std::mutex lock;
    static std::set<std::string> names;
    std::lock_guard hold(lock);
    // Set elements stay in place when others are added, so the pointer remains valid; a known name
    // yields its existing copy.
    return &*names.insert(name).first;
}
}  // namespace

ParseContext::ParseContext(std::string file) : file_(std::move(file)), fileName_(keptName(file_)) {}

int ParseContext::lineOf(const YAML::Node& node) {
    // yaml-cpp throws when an undefined node is asked for its mark. Its lines count from 0, with
    // -1 for no position, so 0 can mean "none" here.
    if (!node.IsDefined()) return 0;
    int line = node.Mark().line;
    return line >= 0 ? line + 1 : 0;
}

void ParseContext::error(const YAML::Node& at, const std::string& what) {
    int line = lineOf(at);
    errorAtLine(line ? line : fallbackLine_, what);
}

void ParseContext::errorAtLine(int line, const std::string& what) {
    errors_.push_back(file_ + ":" + std::to_string(line) + ": " + what);
}

void ParseContext::requireEntity(const std::string& path, const YAML::Node& at,
                                 std::optional<std::type_index> component,
                                 std::string componentName) {
    int line = lineOf(at);
    refChecks_.push_back({path, line ? line : fallbackLine_, component, std::move(componentName)});
}

void ParseContext::append(ParseContext&& later) {
    errors_.insert(errors_.end(), std::make_move_iterator(later.errors_.begin()),
                   std::make_move_iterator(later.errors_.end()));
    refChecks_.insert(refChecks_.end(), std::make_move_iterator(later.refChecks_.begin()),
                      std::make_move_iterator(later.refChecks_.end()));
    // Moved-from strings still count as elements; without clearing, later.failed() would stay
    // true.
    later.errors_.clear();
    later.refChecks_.clear();
}

}  // namespace engine
