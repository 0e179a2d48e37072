// tiptoe_icons: paints the interface icons from code.
//   tiptoe_icons <out>   writes <out>/UI/Icons/<name>.png for every icon

#include <filesystem>
#include <iostream>
#include <string>

#include "IconCatalogue.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::cerr << "usage: tiptoe_icons <output-folder>\n";
        // Asking for help counts as success, while a wrong number of arguments returns 2.
        return argc == 2 ? 0 : 2;
    }
    constexpr int kSize = 256;
    for (const auto& icon : icons::IconCatalogue::all()) {
        std::filesystem::path file = icons::IconCatalogue::fileFor(argv[1], icon);
        // A failure to create the folder is not reported here; it shows up when the file cannot be
        // written.
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::string error;
        if (!icon.paint(kSize).writePng(file.string(), error)) {
            std::cerr << "tiptoe_icons: " << icon.name << ": " << error << "\n";
            // Stops at the first failure, leaving the icons already written in place.
            return 1;
        }
    }
    return 0;
}
