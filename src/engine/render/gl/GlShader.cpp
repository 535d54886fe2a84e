/*
 * Compiles a vertex and a fragment stage from source text, links them into one program and owns
 * that program until destruction or a move. Each source is first adapted to the context's GLSL
 * dialect. A failure at either step throws with the driver's log, after deleting the GL objects
 * made so far.
 */
#include "engine/render/gl/GlShader.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace pp {
namespace {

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
std::string ForThisContext(const char* source) {
    std::string text(source);
#ifdef POOLPARK_GLES
    const std::string desktop = "#version 330 core\n";
    // Only an exact match at the very start is replaced; other text passes through unchanged.
    if (text.compare(0, desktop.size(), desktop) == 0)
        text =
            "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
            "sampler2DShadow;\n" +
            text.substr(desktop.size());
#endif
    return text;
}

GLuint Compile(GLenum stage, const char* source) {
    const GLuint s = glCreateShader(stage);
    const std::string text = ForThisContext(source);
    const char* texts[] = {text.c_str()};
    glShaderSource(s, 1, texts, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log belongs to the shader object, so it is copied out before the delete.
        const std::string log = InfoLog(s, false);
        glDeleteShader(s);
        throw std::runtime_error(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader does not compile: " + log);
    }
    return s;
}

}  // namespace

GlShader::GlShader(const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // A throwing constructor never runs the destructor, so the vertex stage is released here.
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Still attached, the stages are only flagged here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(program_, true);
        glDeleteProgram(program_);
        program_ = 0;
        throw std::runtime_error("shader program does not link: " + log);
    }
}

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

// Zeroing the source leaves one owner, so the program is deleted once.
GlShader::GlShader(GlShader&& other) noexcept : program_(std::exchange(other.program_, 0)) {}

GlShader& GlShader::operator=(GlShader&& other) noexcept {
    if (this != &other) {
        if (program_) glDeleteProgram(program_);
        program_ = std::exchange(other.program_, 0);
    }
    return *this;
}

}  // namespace pp
