#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace kuji::app {

// A linked GL program; compile and link errors go to the log with the shader's name.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    bool Build(std::string name, const char* vertexSource, const char* fragmentSource);
    bool Valid() const { return program_ != 0; }
    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name);

private:
    GLuint Compile(GLenum kind, const char* source);

    std::string name_;
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace kuji::app
