#pragma once
// A linked GLSL program with cached uniform locations. Sources are written
// without a #version line; the header added here is "#version 330 core" on the
// desktop. Shader bodies use only what GLSL ES 3.00 also has, so a phone build
// swaps the header for "#version 300 es" and nothing else. `defines` (lines of
// "#define NAME VALUE") follow the header in both stages: a variant's unused
// paths are left out when compiled, which a software rasteriser (that runs both
// sides of a branch) pays for otherwise. With a current ProgramCache a program is
// taken from its kept binary when there is a good one, and kept once linked.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/Rgba.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Mat4.h"

namespace engine {

class Shader {
  public:
    static constexpr const char* kHeader = "#version 330 core\nprecision highp float;\n";

    // Compiles and links; nullptr with `error` ("<name>: ...") on failure.
    static std::unique_ptr<Shader> build(const std::string& name, const char* vertexSource,
                                         const char* fragmentSource, std::string& error,
                                         const std::string& defines = {});
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void use() const;
    unsigned id() const { return program_; }
    int location(const char* uniform);
    void set(const char* uniform, int v);
    void set(const char* uniform, float v);
    void set(const char* uniform, Vec2 v);
    void set(const char* uniform, Vec3 v);
    void set(const char* uniform, Rgba v);
    void set(const char* uniform, const Mat4& v);

  private:
    explicit Shader(unsigned program) : program_(program) {}
    unsigned program_ = 0;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace engine
