#pragma once
// State of parsing one data file: its name for messages, the errors found, and
// the references to check once the whole file has been read.
#include <yaml-cpp/yaml.h>

#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class ParseContext {
  public:
    explicit ParseContext(std::string file);

    const std::string& file() const { return file_; }
    // The same name, kept for the whole run: what built components point to.
    const std::string* fileName() const { return fileName_; }
    // Records "file:line: what".
    void error(const YAML::Node& at, const std::string& what);
    void errorAtLine(int line, const std::string& what);
    // Appends a note to every error recorded since `index`.
    void annotateSince(size_t index, const std::string& note) {
        for (size_t i = index; i < errors_.size(); ++i) errors_[i] += note;
    }
    bool failed() const { return !errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    std::string firstError() const { return errors_.empty() ? std::string() : errors_.front(); }
    static int lineOf(const YAML::Node& node);
    // A line to report when a node has none (e.g. a missing key): its parent's.
    void setFallbackLine(int line) { fallbackLine_ = line; }

    struct RefCheck {
        std::string path;
        int line;
        std::optional<std::type_index> component;
        std::string componentName;
    };
    void requireEntity(const std::string& path, const YAML::Node& at,
                       std::optional<std::type_index> component = std::nullopt,
                       std::string componentName = {});
    const std::vector<RefCheck>& refChecks() const { return refChecks_; }
    // Takes over the errors and references of a context that read a later part
    // of the same file, after this one's.
    void append(ParseContext&& later);

  private:
    std::string file_;
    const std::string* fileName_;
    std::vector<std::string> errors_;
    std::vector<RefCheck> refChecks_;
    int fallbackLine_ = 0;
};

}  // namespace engine
