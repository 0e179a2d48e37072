/*
 * Loads a whole file into memory, checks the RIFF header and then walks the chunks, keeping the
 * format fields and the samples. Each failure sets error and returns nothing, so a returned clip
 * has had both a fmt and a data chunk. Its format may still differ from what the caller wants,
 * which SoundCheck tests itself.
 */
#include "WavReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace synth {

namespace {

// WAV numbers are stored low byte first; building them by shifts works whatever the byte order of
// the machine.
std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

double WavReader::Clip::seconds() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0;
    // Samples of all channels are interleaved, so 88200 samples in two channels at 44100 Hz last
    // one second.
    return static_cast<double>(samples.size()) / channels / sampleRate;
}

std::optional<WavReader::Clip> WavReader::read(const std::filesystem::path& path,
                                               std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "missing or unreadable";
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    // The size field leaves out its own 8 leading bytes, so a 144-byte file stores 136. The 64-bit
    // 8ull keeps the sum from wrapping for very large values.
    if (get32(bytes.data() + 4) + 8ull != bytes.size()) {
        error = "RIFF size " + std::to_string(get32(bytes.data() + 4)) +
                " does not match file size " + std::to_string(bytes.size());
        return std::nullopt;
    }

    Clip clip;
    bool haveFormat = false;
    bool haveData = false;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const std::uint64_t size = get32(chunk + 4);
        // Checked before the body is touched, so the reads below stay inside the buffer.
        if (pos + 8 + size > bytes.size()) {
            error = "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                    "' runs past the end of the file";
            return std::nullopt;
        }
        const unsigned char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields used below reach up to byte 16 of the body.
            if (size < 16) {
                error = "fmt chunk too short";
                return std::nullopt;
            }
            if (get16(body) != 1) {
                error = "not PCM (format " + std::to_string(get16(body)) + ")";
                return std::nullopt;
            }
            clip.channels = get16(body + 2);
            clip.sampleRate = static_cast<int>(get32(body + 4));
            clip.bitsPerSample = get16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The sample depth has to be known before the data can be decoded.
            if (!haveFormat) {
                error = "data chunk before fmt chunk";
                return std::nullopt;
            }
            // Other depths leave samples empty but are not an error here, so the caller can report
            // the actual format.
            if (clip.bitsPerSample == 16) {
                clip.samples.resize(size / 2);
                for (std::size_t i = 0; i < clip.samples.size(); ++i) {
                    clip.samples[i] = static_cast<std::int16_t>(get16(body + 2 * i));
                }
            }
            haveData = true;
        }
        // A chunk of size 5 advances 8 + 5 + 1 = 14 bytes. Unknown chunks are skipped the same
        // way.
        pos += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "no data chunk" : "no fmt chunk";
        return std::nullopt;
    }
    return clip;
}

}  // namespace synth
