#include "engine/render/ProgramCache.h"

#include <epoxy/gl.h>

#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/render/GlContext.h"
#include "engine/services/Log.h"
#include "engine/services/RegularFile.h"
#include "engine/services/ReplaceFile.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'T', 'T', 'P', 'R', 'O', 'G', '0', '1'};
constexpr std::uint64_t kMaxPart = 64u << 20;  // no kept part is near this large

// The fixed part of a kept file; the driver identity, the sources and the binary follow.
struct Header {
    char magic[8];
    std::uint32_t format;
    std::uint32_t reserved;
    std::uint64_t identityLength, sourcesLength, binaryLength;
    std::uint64_t checksum;  // of the three parts, in order
};

std::uint64_t fnv1a(std::uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

std::uint64_t checksum(const std::string& identity, const std::string& sources,
                       const void* binary, size_t size) {
    std::uint64_t h = fnv1a(kFnvStart, identity.data(), identity.size());
    h = fnv1a(h, sources.data(), sources.size());
    return fnv1a(h, binary, size);
}

std::string glText(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// A refused binary raises an error; it is not the frame's to report.
void drainErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

const std::string& ProgramCache::identity() {
    void* context = GlContext::handle();
    if (context != identityContext_ || formats_ < 0) {
        identityContext_ = context;
        identity_ = glText(GL_VENDOR) + "\n" + glText(GL_RENDERER) + "\n" + glText(GL_VERSION) +
                    "\n" + glText(GL_SHADING_LANGUAGE_VERSION);
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        drainErrors();
        formats_ = formats;
    }
    return identity_;
}

bool ProgramCache::wantBinary() {
    if (!GlContext::current()) return false;
    identity();
    return formats_ > 0;
}

std::filesystem::path ProgramCache::fileFor(const std::string& sources) {
    const std::string& id = identity();
    std::uint64_t h = fnv1a(kFnvStart, id.data(), id.size());
    h = fnv1a(h, "", 1);
    h = fnv1a(h, sources.data(), sources.size());
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
    return folder_ / name;
}

unsigned ProgramCache::load(const std::string& sources) {
    if (!wantBinary()) return 0;
    const std::filesystem::path file = fileFor(sources);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return 0;  // never kept
    // Only a regular file of a sensible size is read: a pipe would block the start.
    std::string bytes, why;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > 3 * kMaxPart || !RegularFile::readAll(file, bytes, why)) {
        ++passedOver_;
        return 0;
    }
    const std::string& id = identity();
    Header h{};
    bool ok = bytes.size() >= sizeof h;
    if (ok) std::memcpy(&h, bytes.data(), sizeof h);
    ok = ok && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.identityLength < kMaxPart &&
         h.sourcesLength < kMaxPart && h.binaryLength < kMaxPart && h.binaryLength > 0 &&
         bytes.size() == sizeof h + h.identityLength + h.sourcesLength + h.binaryLength;
    const char* parts = bytes.data() + sizeof h;
    ok = ok && std::string_view(parts, h.identityLength) == id &&
         std::string_view(parts + h.identityLength, h.sourcesLength) == sources;
    const char* binary = parts + h.identityLength + h.sourcesLength;
    ok = ok && checksum(id, sources, binary, h.binaryLength) == h.checksum;
    if (!ok) {
        ++passedOver_;
        return 0;
    }
    GLuint program = glCreateProgram();
    glProgramBinary(program, h.format, binary, GLsizei(h.binaryLength));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    drainErrors();
    if (!linked) {
        glDeleteProgram(program);
        ++passedOver_;
        return 0;
    }
    ++loaded_;
    return program;
}

void ProgramCache::store(const std::string& sources, unsigned program) {
    if (!writable_ || !wantBinary()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) {
        drainErrors();
        return;
    }
    std::vector<char> binary(static_cast<size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &got, &format, binary.data());
    drainErrors();
    if (got <= 0) return;
    const std::string& id = identity();
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = format;
    h.identityLength = id.size();
    h.sourcesLength = sources.size();
    h.binaryLength = std::uint64_t(got);
    h.checksum = checksum(id, sources, binary.data(), size_t(got));
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes += id;
    bytes += sources;
    bytes.append(binary.data(), size_t(got));
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::string why;
    if (!replaceFile(fileFor(sources), bytes, why)) {
        writeFailed_.warn("shader programs are not kept in " + folder_.string() + ": " + why +
                          "; they are compiled at every start");
        writable_ = false;  // the rest of this run need not fetch binaries it cannot keep
        return;
    }
    ++stored_;
}

}  // namespace engine
