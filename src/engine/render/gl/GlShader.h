#pragma once

#include "engine/render/gl/GlApi.h"

namespace pp {

// A linked vertex + fragment program. Throws std::runtime_error with the
// driver's log when a stage does not compile or the program does not link.
class GlShader {
  public:
    GlShader() = default;
    GlShader(const char* vertexSource, const char* fragmentSource);
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;
    GlShader(GlShader&& other) noexcept;
    GlShader& operator=(GlShader&& other) noexcept;

    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint Id() const { return program_; }

  private:
    GLuint program_ = 0;
};

}  // namespace pp
