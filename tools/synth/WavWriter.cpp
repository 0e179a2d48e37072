/*
 * Builds the complete file in memory, header first and then the samples, and only afterwards
 * touches the disk. The bytes go to a temporary file beside the target, which is then renamed over
 * it. Each step that fails fills error and returns false.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

namespace synth {

namespace {

void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Emits the low byte first, as RIFF requires: 0x1234 becomes 34 12 00 00.
void put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putTag(std::vector<char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WavWriter::write(const std::filesystem::path& path, const Track& track, std::string& error) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBits = 16;
    // Two bytes per sample make this even, so the data chunk needs no padding byte.
    const auto dataBytes = static_cast<std::uint32_t>(track.size() * sizeof(std::int16_t));

    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    putTag(bytes, "RIFF");
    // The 44-byte header less the 8 bytes before the counted part leaves 36.
    put32(bytes, 36 + dataBytes);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, kChannels);
    put32(bytes, Track::kSampleRate);
    put32(bytes, Track::kSampleRate * kChannels * kBits / 8);
    put16(bytes, kChannels * kBits / 8);
    put16(bytes, kBits);
    putTag(bytes, "data");
    put32(bytes, dataBytes);
    for (float s : track.samples()) {
        // Clamping keeps an overloud sample from wrapping round to the opposite sign. Scaling by
        // 32767 maps -1.0 to -32767, so both directions are symmetric.
        const double scaled = std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0;
        put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(scaled))));
    }

    std::error_code ec;
    // An existing folder is not an error here.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    std::filesystem::path temp = path;
    // Staying in the target's folder keeps the rename within one file system.
    temp += ".tmp";
    {
        // The enclosing block closes the stream before the rename, which Windows may refuse for an
        // open file.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = "cannot open " + temp.string() + " for writing";
            return false;
        }
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
        // This call overwrites ec, so the message has to be built first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace synth
