#pragma once
// Linked shader programs kept between runs as the driver's own binaries
// (GL_ARB_get_program_binary), one file per program in a folder (the program puts it
// in its data folder). A kept file is used only when it names this driver (vendor,
// renderer, versions) and exactly the sources asked for, its bytes check out and the
// driver takes it back; anything else (stale after a driver or shader change, cut
// short, damaged, refused) is passed over, the program is compiled as usual and its
// file replaced. Drivers that offer no binary formats simply compile every run.
//
// Kept files only pile up as drivers and shaders change, so the first time a run
// keeps a program it also removes the files in the folder that can never be taken
// again: ones named as this cache names its files (16 hex digits, ".bin"), regular
// files (never through a link), that are damaged or of an older layout, made by
// another driver, stored under a name their contents do not give, or holding a
// stage that is none of the current ones.
//
// Shader::build consults the current cache (none by default, as in tests and
// headless runs).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/Log.h"

namespace engine {

class ProgramCache {
  public:
    // `currentStages`: the shader stage texts (defines aside) programs are built from;
    // by default this build's own.
    explicit ProgramCache(std::filesystem::path folder,
                          std::vector<std::string> currentStages = builtInStages());

    static std::vector<std::string> builtInStages();

    static ProgramCache* current() { return current_; }
    static void setCurrent(ProgramCache* cache) { current_ = cache; }

    // A linked program made from the kept binary of `sources` (the full text of both
    // stages, defines included), or 0. A GL context is current.
    unsigned load(const std::string& sources);
    // Keeps the binary of `program`, linked from `sources` with the binary
    // retrievable (see wantBinary). Failing to write only means compiling next run.
    void store(const std::string& sources, unsigned program);
    // Whether the current context can hand binaries back: set the program's
    // retrievable hint before linking when true.
    bool wantBinary();

    // What this run did, for tests and the log.
    int loaded() const { return loaded_; }
    int stored() const { return stored_; }
    int passedOver() const { return passedOver_; }
    int removed() const { return removed_; }

    // The file a program's binary is kept in.
    std::filesystem::path fileFor(const std::string& sources);

  private:
    const std::string& identity();
    void removeUnusable(const std::filesystem::path& kept);
    bool usable(const std::filesystem::path& file);
    bool currentStage(std::string_view stage) const;

    static inline ProgramCache* current_ = nullptr;
    std::filesystem::path folder_;
    std::vector<std::string> currentStages_;
    std::string identity_;
    void* identityContext_ = nullptr;
    int formats_ = -1;  // binary formats of the current context; -1 not asked yet
    int loaded_ = 0, stored_ = 0, passedOver_ = 0, removed_ = 0;
    bool writable_ = true;  // false once a file could not be written
    bool swept_ = false;    // unusable files removed this run
    LogOnce writeFailed_;
};

}  // namespace engine
