#pragma once

#include "engine/render/gl/GlApi.h"

#include <string>

namespace pp {

// A linked vertex + fragment program. Made without waiting for the driver: the compile and link
// are only checked when the program is first used (or when Ready says the driver is done, where
// it can compile in the background), so a frame can be shown meanwhile. Throws
// std::runtime_error with the driver's log, at that first use, when a stage does not compile or
// the program does not link.
class GlShader {
  public:
    GlShader() = default;
    // `defines` is put after the version line: "#define NAME VALUE\n" lines.
    GlShader(const char* vertexSource, const char* fragmentSource, const std::string& defines = {});
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;
    GlShader(GlShader&& other) noexcept;
    GlShader& operator=(GlShader&& other) noexcept;

    // True once using the program will not wait for the driver: always where the driver cannot
    // say (no KHR_parallel_shader_compile).
    bool Ready() const;
    void Use() const {
        Check();
        glUseProgram(program_);
    }
    GLint Uniform(const char* name) const {
        Check();
        return glGetUniformLocation(program_, name);
    }
    GLuint Id() const { return program_; }

    // Whether the driver compiles in the background (asked once per context).
    static bool ParallelCompile();

  private:
    void Check() const {
        if (!checked_) Finish();
    }
    void Finish() const;

    // Changed by the first use's check, which may delete them.
    mutable GLuint program_ = 0;
    mutable GLuint vertex_ = 0, fragment_ = 0;
    mutable bool checked_ = true;
};

}  // namespace pp
