/*
 * Turns a vertex and a fragment source into a linked GL program, taken from a kept binary when the
 * cache has one and compiled otherwise, and hands values to its uniforms. A failed build deletes
 * the GL objects it made and reports through the error string. The setters write to whichever
 * program is bound, so use() has to come before them.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/render/GlContext.h"
#include "engine/render/ProgramCache.h"

namespace engine {

namespace {
GLuint compile(GLenum kind, const char* body, const std::string& defines, std::string& log) {
    GLuint s = glCreateShader(kind);
    // GL joins the three strings into one source, so the #version line stays first, as GLSL
    // demands, and the defines take effect before the body.
    const char* parts[3] = {Shader::kHeader, defines.c_str(), body};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so text.data() is a valid empty string even when the driver
        // reports a log length of 0.
        std::vector<char> text(size_t(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, text.data());
        log = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
              text.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

std::unique_ptr<Shader> Shader::build(const std::string& name, const char* vs, const char* fs,
                                      std::string& error, const std::string& defines) {
    ProgramCache* cache = ProgramCache::current();
    std::string sources;
    if (cache) {
        // Both stages exactly as compiled: a kept binary of other text is never taken.
        sources = std::string(kHeader) + defines + vs + '\0' + kHeader + defines + fs;
        if (GLuint kept = cache->load(sources)) return std::unique_ptr<Shader>(new Shader(kept));
    }
    std::string log;
    GLuint v = compile(GL_VERTEX_SHADER, vs, defines, log);
    if (!v) {
        error = name + ": " + log;
        return nullptr;
    }
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, defines, log);
    if (!f) {
        glDeleteShader(v);
        error = name + ": " + log;
        return nullptr;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    const bool keep = cache && cache->wantBinary();
    // The hint only counts at the next link, so it has to be set before glLinkProgram.
    if (keep) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p);
    // Still attached, the stages are only marked for deletion here and go away with the program,
    // also when the link failed.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> text(size_t(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, text.data());
        error = name + ": link: " + text.data();
        glDeleteProgram(p);
        return nullptr;
    }
    if (keep) cache->store(sources, p);
    return std::unique_ptr<Shader>(new Shader(p));
}

Shader::~Shader() {
    if (program_ && GlContext::current()) glDeleteProgram(program_);
}

void Shader::use() const {
    glUseProgram(program_);
}

int Shader::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    // A uniform the program lacks, or that a variant compiled away, gives -1, which is cached like
    // any other location; glUniform calls ignore -1, so setting it does nothing.
    int loc = glGetUniformLocation(program_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

void Shader::set(const char* u, int v) {
    glUniform1i(location(u), v);
}
void Shader::set(const char* u, float v) {
    glUniform1f(location(u), v);
}
void Shader::set(const char* u, Vec2 v) {
    glUniform2f(location(u), v.x, v.y);
}
void Shader::set(const char* u, Vec3 v) {
    glUniform3f(location(u), v.x, v.y, v.z);
}
void Shader::set(const char* u, Rgba v) {
    glUniform4f(location(u), v.r, v.g, v.b, v.a);
}
void Shader::set(const char* u, const Mat4& v) {
    glUniformMatrix4fv(location(u), 1, GL_FALSE, v.m);
}

}  // namespace engine
