#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace kuji::app {

// A linked GL program; compile and link errors go to the log with the shader's name.
// A defined program is compiled and linked when it is first used: on the software renderer every
// program costs compiler memory and start-up time, and a run may never draw with some of them.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    bool Build(std::string name, const char* vertexSource, const char* fragmentSource);
    // Keeps the sources; the program is built at the first Use or Uniform.
    void Define(std::string name, std::string vertexSource, std::string fragmentSource);
    // Built, or defined and not yet tried; false once a build failed.
    bool Valid() const { return program_ != 0 || (pending_ && !failed_); }
    bool Built() const { return program_ != 0; }
    void Use();
    GLint Uniform(const char* name);

private:
    GLuint Compile(GLenum kind, const char* source);
    void BuildIfPending();

    std::string name_;
    GLuint program_ = 0;
    bool pending_ = false;
    bool failed_ = false;
    std::string vertexSource_;
    std::string fragmentSource_;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace kuji::app
