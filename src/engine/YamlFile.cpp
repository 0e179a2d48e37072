/*
 * Reads the whole file into memory and parses it, returning no value and a message if opening or
 * parsing fails.
 */
#include "engine/YamlFile.h"

#include <fstream>
#include <sstream>

namespace engine {

std::optional<YAML::Node> YamlFile::read(const std::filesystem::path& file,
                                         const std::string& shownName, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = shownName + ": cannot be opened";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return YAML::Load(text.str());
    } catch (const YAML::ParserException& e) {
        error = shownName + ":" + std::to_string(e.mark.line + 1) + ": syntax error: " + e.msg;
    } catch (const YAML::Exception& e) {
        error = shownName + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace engine
