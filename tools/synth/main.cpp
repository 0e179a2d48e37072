// tiptoe_synth: makes every sound clip of the game from code.
//   tiptoe_synth <out>           writes <out>/Music/BK/Bg.wav and <out>/Music/Sound/*.wav
//   tiptoe_synth --check <out>   verifies those files and prints their lengths and peaks

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "SoundCatalogue.h"
#include "SoundCheck.h"
#include "WavWriter.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: tiptoe_synth <output-folder>\n"
           "       tiptoe_synth --check <output-folder>\n";
}

int generate(const std::filesystem::path& out) {
    for (const auto& entry : synth::SoundCatalogue::entries()) {
        const synth::Track track = entry.make();
        std::string error;
        if (!synth::WavWriter::write(synth::SoundCatalogue::fileFor(out, entry), track, error)) {
            std::cerr << "tiptoe_synth: " << entry.name << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
            usage(std::cout);
            return 0;
        }
        if (argc == 3 && std::string(argv[1]) == "--check") {
            return synth::SoundCheck::run(argv[2], std::cout) ? 0 : 1;
        }
        if (argc == 2 && argv[1][0] != '-') return generate(argv[1]);
        std::cerr << "tiptoe_synth: unexpected arguments\n";
        usage(std::cerr);
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "tiptoe_synth: " << e.what() << "\n";
        return 1;
    }
}
