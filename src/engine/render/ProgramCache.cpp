/*
 * Turns linked GL programs into files and back, so that a later run can skip compiling. A file
 * holds a fixed header, then the driver identity, the shader sources and the binary, and is named
 * by a hash of the identity and sources. load() and store() both pass through wantBinary(), which
 * refreshes the identity and format count for the current GL context; the other steps rely on
 * these two values. The first successful store of a run also sweeps the folder, and one failed
 * write ends storing for that run.
 */
#include "engine/render/ProgramCache.h"

#include <epoxy/gl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/render/GlContext.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Shader.h"
#include "engine/services/Log.h"
#include "engine/services/RegularFile.h"
#include "engine/services/ReplaceFile.h"

namespace engine {

namespace {

// wellFormed() compares all eight bytes, so changing them together with the layout makes load()
// pass older files over and lets the sweep remove them.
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

// 64-bit FNV-1a. `h` is the running state, so feeding one call's result into the next hashes
// several pieces as if they were joined.
std::uint64_t fnv1a(std::uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

// Chains the three parts without their lengths; load() has already matched each part's length and
// text before it compares this sum.
std::uint64_t checksum(const std::string& identity, const std::string& sources,
                       const void* binary, size_t size) {
    std::uint64_t h = fnv1a(kFnvStart, identity.data(), identity.size());
    h = fnv1a(h, sources.data(), sources.size());
    return fnv1a(h, binary, size);
}

// Whether the header's magic is this layout's and its part lengths add up to `size`.
bool wellFormed(const Header& h, std::uint64_t size) {
    // The limit on each length comes before the sum, so huge values from a damaged header cannot
    // wrap round to a matching size. With a 48-byte header, parts of 100, 5000 and 20000 bytes
    // need a file of exactly 25148. An empty binary is refused.
    return std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.identityLength < kMaxPart &&
           h.sourcesLength < kMaxPart && h.binaryLength < kMaxPart && h.binaryLength > 0 &&
           size == sizeof h + h.identityLength + h.sourcesLength + h.binaryLength;
}

// Named as the cache names its files: 16 lowercase hex digits and ".bin".
bool keptName(const std::string& name) {
    // The length test comes first, since the compare at 16 and the loop below index the name
    // without further checks.
    if (name.size() != 20 || name.compare(16, 4, ".bin") != 0) return false;
    for (int i = 0; i < 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(name[i]))
            return false;
    return true;
}

std::string glText(GLenum name) {
    // glGetString gives null on an error, and a std::string must not be built from null.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// A refused binary raises an error; it is not the frame's to report.
void drainErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path folder, std::vector<std::string> currentStages)
    : folder_(std::move(folder)), currentStages_(std::move(currentStages)) {}

std::vector<std::string> ProgramCache::builtInStages() {
    return {std::begin(shaders::kAll), std::end(shaders::kAll)};
}

const std::string& ProgramCache::identity() {
    void* context = GlContext::handle();
    // Asked once per context and kept until the handle changes, because the strings and the format
    // count belong to the driver behind that context.
    if (context != identityContext_ || formats_ < 0) {
        identityContext_ = context;
        identity_ = glText(GL_VENDOR) + "\n" + glText(GL_RENDERER) + "\n" + glText(GL_VERSION) +
                    "\n" + glText(GL_SHADING_LANGUAGE_VERSION);
        // Stays 0 if the driver does not know this query; the error it then raises is drained, and
        // wantBinary() answers false.
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        drainErrors();
        formats_ = formats;
    }
    return identity_;
}

bool ProgramCache::wantBinary() {
    if (!GlContext::current()) return false;
    // Called for its side effect: it brings formats_ up to date for the current context.
    identity();
    return formats_ > 0;
}

std::filesystem::path ProgramCache::fileFor(const std::string& sources) {
    const std::string& id = identity();
    // Identity and sources both go into the name, so two drivers sharing a folder get separate
    // files for the same program.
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
    // readAll() loads the whole file into memory, so the size is limited first, to 3 x 64 MiB =
    // 192 MiB for the three parts.
    if (ec || size > 3 * kMaxPart || !RegularFile::readAll(file, bytes, why)) {
        ++passedOver_;
        return 0;
    }
    const std::string& id = identity();
    Header h{};
    // Each later step runs only while `ok` holds. The header must be complete before it is copied,
    // and its lengths proven against the file size before they are used to cut out the parts.
    bool ok = bytes.size() >= sizeof h;
    if (ok) std::memcpy(&h, bytes.data(), sizeof h);
    ok = ok && wellFormed(h, bytes.size());
    const char* parts = bytes.data() + sizeof h;
    // The name is only a hash, so the full texts are compared; two sources that share a name
    // cannot be given each other's program.
    ok = ok && std::string_view(parts, h.identityLength) == id &&
         std::string_view(parts + h.identityLength, h.sourcesLength) == sources;
    const char* binary = parts + h.identityLength + h.sourcesLength;
    ok = ok && checksum(id, sources, binary, h.binaryLength) == h.checksum;
    if (!ok) {
        ++passedOver_;
        return 0;
    }
    GLuint program = glCreateProgram();
    // The driver may still refuse its own binary, for example after an update, so the link status
    // decides, as it does after an ordinary link.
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
    // The driver reports the bytes it really wrote; from here on `got` counts, not the length
    // asked for.
    if (got <= 0) return;
    const std::string& id = identity();
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = format;
    h.identityLength = id.size();
    h.sourcesLength = sources.size();
    h.binaryLength = std::uint64_t(got);
    h.checksum = checksum(id, sources, binary.data(), size_t(got));
    // The header is written as it lies in memory, in this machine's byte order. Value-initialising
    // it above keeps the reserved field at zero.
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
    // Swept only after a successful write, and the new file is passed along so that it is not
    // examined.
    if (!swept_) removeUnusable(fileFor(sources));
}

void ProgramCache::removeUnusable(const std::filesystem::path& kept) {
    // Set before the work, so a folder that cannot be listed is not tried again at each store.
    swept_ = true;
    std::error_code ec;
    // Collected first and removed after the loop, because it is unspecified whether a directory
    // iterator sees changes made while it runs.
    std::vector<std::filesystem::path> unusable;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        // symlink_status: a link is never followed, nor removed.
        if (!keptName(file.filename().string()) || file == kept ||
            !std::filesystem::is_regular_file(it->symlink_status(ec)))
            continue;
        if (!usable(file)) unusable.push_back(file);
    }
    for (const std::filesystem::path& file : unusable)
        if (std::filesystem::remove(file, ec)) ++removed_;
    // removed_ counts only deletions that succeeded; a file that could not be removed just stays.
    if (removed_ > 0)
        Log::info("shader programs: removed " + std::to_string(removed_) +
                  " kept file(s) no longer usable from " + folder_.string());
}

// Whether `file` could still be taken by some run of this build on this driver.
// Only the header, identity and sources are read, never the binary.
bool ProgramCache::usable(const std::filesystem::path& file) {
    std::string why;
    int fd = RegularFile::open(file, O_RDONLY | O_NOFOLLOW, why);
    if (fd < 0) return true;  // cannot say: leave it
    struct stat st {};
    Header h{};
    // The size comes from the open descriptor, not the path, so it describes the same file that is
    // being read.
    bool ok = ::fstat(fd, &st) == 0 &&
              RegularFile::readExactly(fd, reinterpret_cast<char*>(&h), sizeof h) &&
              wellFormed(h, std::uint64_t(st.st_size));
    std::string parts;
    if (ok) {
        parts.resize(h.identityLength + h.sourcesLength);
        ok = RegularFile::readExactly(fd, parts.data(), parts.size());
    }
    ::close(fd);
    if (!ok) return false;
    const std::string_view id(parts.data(), h.identityLength);
    const std::string sources = parts.substr(h.identityLength);
    // The name is worked out again from the contents; a renamed or copied file would not be found
    // by load() under its present name. The comparison works because both paths start from
    // folder_.
    if (id != identity() || fileFor(sources) != file) return false;
    // The sources are two stage texts joined by a null character; each side must be a current
    // stage by itself.
    const size_t split = sources.find('\0');
    return split != std::string::npos && currentStage(std::string_view(sources).substr(0, split)) &&
           currentStage(std::string_view(sources).substr(split + 1));
}

// A stage as Shader::build writes it: the header, any defines, then a current text.
bool ProgramCache::currentStage(std::string_view stage) const {
    const std::string_view header = Shader::kHeader;
    if (stage.substr(0, header.size()) != header) return false;
    // Only the start and the end are compared, so whatever defines stand between them do not make
    // a stage outdated.
    for (const std::string& text : currentStages_)
        if (stage.size() >= text.size() && stage.substr(stage.size() - text.size()) == text)
            return true;
    return false;
}

}  // namespace engine
