/*
 * Compiles a vertex and a fragment shader and links them into a program; errors go to the log and
 * the program's name is returned either way.
 */
#include "platform/sdl/GlProgram.h"

#include <GLES3/gl3.h>

#include "engine/core/Log.h"

namespace platform {
namespace {

unsigned compile(GLenum type, const char* head, const char* src) {
    const unsigned s = glCreateShader(type);
    // GL joins the strings in order, so a version line in `head` comes first, where GLSL requires
    // it.
    const char* parts[] = {head, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        engine::Log::error("shader compile failed: {}", log);
    }
    return s;
}

}  // namespace

unsigned linkProgram(const char* vs, const char* fs, const char* head) {
    const unsigned p = glCreateProgram();
    const unsigned v = compile(GL_VERTEX_SHADER, head, vs), f = compile(GL_FRAGMENT_SHADER, head, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        engine::Log::error("shader link failed: {}", log);
    }
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

}  // namespace platform
