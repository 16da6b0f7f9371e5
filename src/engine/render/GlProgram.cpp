/*
 * Turns two shader sources into a linked GL program: Build puts a header string, such as the one
 * Header makes, in front of each, compiles both and links them. A failed step gives 0 and a
 * message, and the GL objects made up to then are deleted. A GL context must be current on the
 * calling thread.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace engine {

namespace {

unsigned Compile(GLenum kind, const std::string& source, const char* what, std::string& error) {
    const unsigned shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = fmt::format("the {} shader does not compile: {}", what, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string GlProgram::Header(bool gles, const char* precision) {
    // GLES fragment shaders have no default float precision, hence the extra line; the version
    // directive has to come before the rest of the source.
    return gles ? fmt::format("#version 300 es\nprecision {} float;\n", precision) : "#version 330 core\n";
}

unsigned GlProgram::Build(const std::string& header, const char* vertexSource, const char* fragmentSource,
                          const char* what, std::string& error) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, header + vertexSource, what, error);
    if (!vs) return 0;
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, header + fragmentSource, what, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // On an attached shader this only marks it; GL frees it with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = fmt::format("the {} shaders do not link: {}", what, log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine
