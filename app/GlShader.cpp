/*
 * Builds a GL program from two sources, either at once through Build or on first need after
 * Define. Use and Uniform both trigger the pending build, so callers needn't order them. Uniform
 * locations are cached by name and belong to the current program.
 */
#include "app/GlShader.h"

#include <vector>

#include "engine/core/Log.h"

namespace kuji::app {

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

GLuint GlShader::Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so an empty log still reads as an ended string.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        engine::Log::Error("shader " + name_ + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void GlShader::Define(std::string name, std::string vertexSource, std::string fragmentSource) {
    name_ = std::move(name);
    vertexSource_ = std::move(vertexSource);
    fragmentSource_ = std::move(fragmentSource);
    pending_ = true;
    failed_ = false;
}

void GlShader::BuildIfPending() {
    if (!pending_) return;
    // Cleared before building, so a failed program is tried and logged once, not every frame.
    pending_ = false;
    failed_ = !Build(name_, vertexSource_.c_str(), fragmentSource_.c_str());
    // Assigning new strings lets go of the source text, which is not needed after the attempt.
    vertexSource_ = std::string();
    fragmentSource_ = std::string();
}

void GlShader::Use() {
    BuildIfPending();
    glUseProgram(program_);
}

bool GlShader::Build(std::string name, const char* vertexSource, const char* fragmentSource) {
    name_ = std::move(name);
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this check, so errors in each get logged in one run;
    // whichever succeeded is deleted here.
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // GL keeps an attached shader alive until its program goes, so the handles can be dropped
    // right after linking.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        engine::Log::Error("shader " + name_ + " (link): " + log.data());
        glDeleteProgram(program);
        return false;
    }
    // Replaced only after a good link: a failed rebuild keeps the earlier program and its cached
    // locations.
    if (program_) glDeleteProgram(program_);
    program_ = program;
    uniforms_.clear();
    return true;
}

GLint GlShader::Uniform(const char* name) {
    BuildIfPending();
    auto found = uniforms_.find(name);
    if (found != uniforms_.end()) return found->second;
    GLint location = glGetUniformLocation(program_, name);
    // A missing name is cached too, as -1, which glUniform calls silently ignore.
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace kuji::app
