#include "platform/sdl/GlTextureCopy.h"

#include <GLES3/gl3.h>

#include "platform/sdl/GlProgram.h"

namespace platform {
namespace {

// A strip of two triangles over the box; texel centres fall on pixel centres, so an unscaled copy
// is exact.
const char* kCopyVs = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 1), float(gl_VertexID & 2)) - 1.0;
    vUv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* kCopyFs = R"(#version 300 es
precision mediump float;
in highp vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv); }
)";

}  // namespace

void GlTextureCopy::warmUp() {
    if (program_) return;
    program_ = linkProgram(kCopyVs, kCopyFs);
    uTex_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);  // no attributes: the shader makes its corners
}

void GlTextureCopy::draw(unsigned texture, int width, int height, const PixelBox& box) {
    warmUp();
    glViewport(box.x, box.y, box.width, box.height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(uTex_, 0);
    // Texel for texel at the same size; bilinear while a resize is on its way.
    const GLint filter = box.width == width && box.height == height ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

void GlTextureCopy::releaseContext() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    forgetContext();
}

}  // namespace platform
