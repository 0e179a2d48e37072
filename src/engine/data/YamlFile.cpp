#include "engine/data/YamlFile.h"

#include <fstream>
#include <sstream>

namespace engine {

std::optional<YAML::Node> YamlFile::read(const std::filesystem::path& file,
                                         const std::string& shownName, std::string& error) {
    auto text = readText(file, shownName, error);
    if (!text) return std::nullopt;
    return parse(*text, shownName, error);
}

std::optional<std::string> YamlFile::readText(const std::filesystem::path& file,
                                              const std::string& shownName, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = shownName + ": cannot be opened";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

std::optional<YAML::Node> YamlFile::parse(const std::string& text, const std::string& shownName,
                                          std::string& error) {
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
