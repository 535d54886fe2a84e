#include "engine/render/gl/GlShader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5_webgl.h>
#endif

namespace pp {
namespace {

// KHR_parallel_shader_compile's query: true once the driver has finished with the program.
constexpr GLenum kCompletionStatus = 0x91B1;

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length counts the terminating null and is 0 when there is no log, so at least
    // one byte is kept.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    // Going through c_str() ends the result at the first null, dropping the terminator and any
    // padding.
    return log.c_str();
}

// The shaders are written for GLSL 3.30 core; OpenGL ES 3.0 takes the same text as GLSL ES 3.00
// with default precisions, which its fragment stage has none of for floats and shadow samplers.
// The defines go after the version line (and the precisions), where GLSL wants them.
std::string ForThisContext(const char* source, const std::string& defines) {
    std::string text(source);
    const std::string desktop = "#version 330 core\n";
    if (text.compare(0, desktop.size(), desktop) != 0) return defines + text;
#ifdef POOLPARK_GLES
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
           "sampler2DShadow;\n" +
           defines + text.substr(desktop.size());
#else
    return desktop + defines + text.substr(desktop.size());
#endif
}

GLuint StartCompile(GLenum stage, const char* source, const std::string& defines) {
    const GLuint s = glCreateShader(stage);
    const std::string text = ForThisContext(source, defines);
    const char* texts[] = {text.c_str()};
    glShaderSource(s, 1, texts, nullptr);
    glCompileShader(s);
    return s;
}

#ifndef __EMSCRIPTEN__
bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        // The browser's names come without the "GL_" that desktop drivers put first.
        if (e &&
            (std::strcmp(e, name) == 0 || (std::strncmp(e, "GL_", 3) != 0 && std::strcmp(e, name + 3) == 0)))
            return true;
    }
    return false;
}
#endif

}  // namespace

bool GlShader::ParallelCompile() {
#ifdef __EMSCRIPTEN__
    // The page turns on only the extensions the game asks for (turning on all that the browser
    // offers took a round trip to the GPU process each): asking is the check.
    static const bool has = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                                              "KHR_parallel_shader_compile") != 0;
#else
    static const bool has = HasExtension("GL_KHR_parallel_shader_compile");
#endif
    return has;
}

GlShader::GlShader(const char* vertexSource, const char* fragmentSource, const std::string& defines) {
    vertex_ = StartCompile(GL_VERTEX_SHADER, vertexSource, defines);
    fragment_ = StartCompile(GL_FRAGMENT_SHADER, fragmentSource, defines);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex_);
    glAttachShader(program_, fragment_);
    glLinkProgram(program_);
    checked_ = false;
}

bool GlShader::Ready() const {
    if (checked_ || !program_ || !ParallelCompile()) return true;
    GLint done = GL_FALSE;
    glGetProgramiv(program_, kCompletionStatus, &done);
    return done != GL_FALSE;
}

void GlShader::Finish() const {
    checked_ = true;
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    std::string problem;
    if (!ok) {
        // The stage that failed says why; the link's own log only when both stages compiled.
        for (GLuint s : {vertex_, fragment_}) {
            GLint compiled = GL_FALSE;
            glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
            if (!compiled && problem.empty())
                problem = std::string(s == vertex_ ? "vertex" : "fragment") +
                          " shader does not compile: " + InfoLog(s, false);
        }
        if (problem.empty()) problem = "shader program does not link: " + InfoLog(program_, true);
    }
    glDetachShader(program_, vertex_);
    glDetachShader(program_, fragment_);
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    vertex_ = fragment_ = 0;
    if (!ok) {
        glDeleteProgram(program_);
        program_ = 0;
        throw std::runtime_error(problem);
    }
}

GlShader::~GlShader() {
    if (vertex_) glDeleteShader(vertex_);
    if (fragment_) glDeleteShader(fragment_);
    if (program_) glDeleteProgram(program_);
}

GlShader::GlShader(GlShader&& other) noexcept
    : program_(std::exchange(other.program_, 0)),
      vertex_(std::exchange(other.vertex_, 0)),
      fragment_(std::exchange(other.fragment_, 0)),
      checked_(std::exchange(other.checked_, true)) {}

GlShader& GlShader::operator=(GlShader&& other) noexcept {
    if (this != &other) {
        if (vertex_) glDeleteShader(vertex_);
        if (fragment_) glDeleteShader(fragment_);
        if (program_) glDeleteProgram(program_);
        program_ = std::exchange(other.program_, 0);
        vertex_ = std::exchange(other.vertex_, 0);
        fragment_ = std::exchange(other.fragment_, 0);
        checked_ = std::exchange(other.checked_, true);
    }
    return *this;
}

}  // namespace pp
