/*
 * Builds PCM WAV files in memory and writes them to disk, so tests can choose the format and
 * length or cut the bytes short before writing.
 */
#pragma once
// Small WAV files for the audio tests.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

// Lowest byte first, as WAV requires: 441 in 2 bytes becomes b9 01.
inline void putLe(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A PCM WAV file of `frames` frames of silence-ish ramp.
inline std::string wavBytes(int rate, int channels, int bits, std::uint32_t frames) {
    std::uint32_t blockAlign = channels * bits / 8;
    std::uint32_t dataBytes = frames * blockAlign;
    std::string out = "RIFF";
    // The size leaves out the 8 bytes up to its own end: 44 of header less 8 is 36.
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, channels, 2);
    putLe(out, rate, 4);
    putLe(out, rate * blockAlign, 4);
    putLe(out, blockAlign, 2);
    putLe(out, bits, 2);
    out += "data";
    putLe(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < dataBytes; ++i) out.push_back(static_cast<char>(i * 7));
    return out;
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes with this statement, so the file is complete on return.
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace audiotest
