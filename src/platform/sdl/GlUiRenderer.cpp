/*
 * Turns a frame's UI items into triangles and draws them with three small programs: flat colour,
 * text, and shapes worked out per pixel. prepare() sorts the items into four lists and uploads
 * their vertices together; draw() then replays one list at a time into a box of the bound
 * framebuffer. Items the cache keeps go through refreshPicture() into a texture, repainted only
 * while the cache is stale, and drawing the Picture list copies that texture. The order is
 * therefore build() once per context, then for each frame prepare(), refreshPicture() and the
 * draws.
 */
#include "platform/sdl/GlUiRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <span>

#include "engine/core/Log.h"
#include "platform/sdl/Font.h"
#include "platform/sdl/GlProgram.h"

namespace platform {
namespace {

// Pixels from the top-left of the frame to clip space.
#define UI_POSITION \
    "gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);\n"

// With uScreen at 800 x 600, the pixel (200, 150) lands at (-0.5, 0.5) in clip space; y is flipped
// because frame pixels count downwards.
const char* kFlatVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
    vColor = aColor;
    )" UI_POSITION "}\n";

const char* kFlatFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

const char* kTextVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    )" UI_POSITION "}\n";

// Coverage scales alpha alone and leaves the colour unmultiplied, as the GL_SRC_ALPHA blend in
// drawBatches() expects.
const char* kTextFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r); }
)";

// aUv has two meanings: atlas coordinates in mode 1, otherwise the pixel offset from the shape's
// centre, with y downwards.
const char* kShapeVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;  // half width, half height, corner radius, mode
layout(location = 4) in vec4 aExtra;  // fill method, fill amount, ring thickness, fill origin
layout(location = 5) in vec4 aClip;   // x, y, w, h (w < 0: none)
uniform vec2 uScreen;
out vec2 vPix;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vExtra;
out vec4 vClip;
void main() {
    vPix = aPos;
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vExtra = aExtra;
    vClip = aClip;
    )" UI_POSITION "}\n";

// Mode 2 is a circle or ring: with half size 10 and thickness 3, a pixel 8 from the centre has d =
// -2 and is solid, while one 6 away has d = -4 and the inner edge takes it to 0. Other modes
// except 1 are boxes, whose edges are softened only when the radius is above zero. Fills then cut
// pixels away: method 3 with origin 2 and amount 0.25 leaves the top right quarter, and origin 6,
// the same start run counter-clockwise, leaves the top left.
const char* kShapeFs = R"(#version 300 es
precision highp float;
in vec2 vPix;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vExtra;
in vec4 vClip;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    if (vClip.z >= 0.0 && (vPix.x < vClip.x || vPix.y < vClip.y || vPix.x > vClip.x + vClip.z ||
                           vPix.y > vClip.y + vClip.w)) discard;
    int mode = int(vShape.w + 0.5);
    if (mode == 1) {
        float a = texture(uTex, vUv).r;
        oColor = vec4(vColor.rgb, vColor.a * a);
        return;
    }
    vec2 h = vShape.xy;
    float alpha;
    if (mode == 2) {
        float d = length(vUv) - min(h.x, h.y);
        alpha = clamp(0.5 - d, 0.0, 1.0);
        if (vExtra.z > 0.0) alpha *= clamp(0.5 + d + vExtra.z, 0.0, 1.0);
    } else {
        float r = min(vShape.z, min(h.x, h.y));
        vec2 q = abs(vUv) - (h - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        alpha = r > 0.0 ? clamp(0.5 - d, 0.0, 1.0) : 1.0;
    }
    int fill = int(vExtra.x + 0.5);
    int origin = int(vExtra.w + 0.5);
    bool counter = origin >= 4;
    origin = origin - (counter ? 4 : 0);
    float f = vExtra.y;
    if (fill == 1) {
        if (origin == 0 && vUv.x > -h.x + 2.0 * h.x * f) discard;
        if (origin == 1 && vUv.x < h.x - 2.0 * h.x * f) discard;
    } else if (fill == 2) {
        if (origin == 0 && vUv.y < h.y - 2.0 * h.y * f) discard;
        if (origin == 1 && vUv.y > -h.y + 2.0 * h.y * f) discard;
    } else if (fill == 3) {
        // Angles run clockwise on screen from the top; origins start at bottom, right, top, left.
        const float tau = 6.28318530718;
        float start = origin == 0 ? 0.5 * tau : origin == 1 ? 0.25 * tau : origin == 2 ? 0.0 : 0.75 * tau;
        float a = atan(vUv.x, -vUv.y);
        a = counter ? start - a : a - start;
        a = mod(a + 2.0 * tau, tau);
        if (a > f * tau) discard;
    }
    if (alpha <= 0.0) discard;
    oColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

#undef UI_POSITION

struct ShaderSource {
    const char* vertex;
    const char* fragment;
};
// In the order of GlUiRenderer::Shader.
const ShaderSource kSources[] = {{kFlatVs, kFlatFs}, {kTextVs, kTextFs}, {kShapeVs, kShapeFs}};

// Attribute sizes of each stream's vertex, in the order of UiBatcher::Stream.
constexpr int kFlatLayout[] = {2, 4}, kTextLayout[] = {2, 2, 4}, kShapeLayout[] = {2, 2, 4, 4, 4, 4};
// An entry's place is its attribute location, so these sizes must match the shaders' inputs. The
// vertices come to 6, 8 and 20 floats.
const std::span<const int> kLayouts[] = {kFlatLayout, kTextLayout, kShapeLayout};

}  // namespace

// An id of 0 marks a program not linked yet. uTex stays -1 for the flat program, which has no
// sampler.
const GlUiRenderer::Program& GlUiRenderer::program(Shader s) {
    Program& p = programs_[static_cast<size_t>(s)];
    if (p.id) return p;
    const ShaderSource& src = kSources[static_cast<size_t>(s)];
    p.id = linkProgram(src.vertex, src.fragment);
    p.uScreen = glGetUniformLocation(p.id, "uScreen");
    p.uTex = glGetUniformLocation(p.id, "uTex");
    return p;
}

void GlUiRenderer::warmUp() {
    for (size_t i = 0; i < programs_.size(); ++i) program(static_cast<Shader>(i));
}

// Makes new names without checking built_, so a second run in the same context would leak the
// first set.
void GlUiRenderer::build(const FontAtlas* font) {
    glGenVertexArrays(static_cast<GLsizei>(vaos_.size()), vaos_.data());
    glGenBuffers(static_cast<GLsizei>(vbos_.size()), vbos_.data());
    for (size_t s = 0; s < vaos_.size(); ++s) {
        glBindVertexArray(vaos_[s]);
        // The buffer must be bound before the pointers are set, since each pointer records the
        // buffer bound at that moment.
        glBindBuffer(GL_ARRAY_BUFFER, vbos_[s]);
        // For the shape stream the stride is 80 bytes and the offsets are 0, 8, 16, 32, 48 and 64.
        int floats = 0;
        for (int n : kLayouts[s]) floats += n;
        int offset = 0;
        for (size_t a = 0; a < kLayouts[s].size(); ++a) {
            glEnableVertexAttribArray(static_cast<GLuint>(a));
            glVertexAttribPointer(static_cast<GLuint>(a), kLayouts[s][a], GL_FLOAT, GL_FALSE,
                                  static_cast<GLsizei>(floats * sizeof(float)),
                                  reinterpret_cast<void*>(offset * sizeof(float)));
            offset += kLayouts[s][a];
        }
    }
    glBindVertexArray(0);

    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Atlas rows are packed bytes; under the default alignment of 4, a row 5 texels wide would be
    // read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font) {
        int w = font->width(), h = font->height();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, font->pixels().data());
        int level = 0;
        // The mipmap filter needs a complete chain down to 1 x 1: a 512 x 256 atlas takes 9 levels
        // after the base.
        for (const std::vector<uint8_t>& pixels : font->mipLevels()) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, ++level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // A single zero texel gives text no coverage, so it blends to nothing while flat fills
        // still draw.
        const uint8_t none = 0;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &none);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    built_ = true;
}

// Makes no GL calls. The capacities must drop to 0 too, or prepare() would write into new buffers
// that have no storage yet.
void GlUiRenderer::forgetContext() {
    built_ = false;
    programs_ = {};
    vaos_ = {};
    vbos_ = {};
    capacities_ = {};
    fontTexture_ = pictureFbo_ = pictureTex_ = 0;
    pictureW_ = pictureH_ = 0;
    cache_.forget();
}

void GlUiRenderer::releaseContext() {
    if (!built_) return;
    for (const Program& p : programs_) glDeleteProgram(p.id);  // 0 (never linked) is ignored
    glDeleteVertexArrays(static_cast<GLsizei>(vaos_.size()), vaos_.data());
    glDeleteBuffers(static_cast<GLsizei>(vbos_.size()), vbos_.data());
    glDeleteTextures(1, &fontTexture_);
    if (pictureFbo_) {
        glDeleteFramebuffers(1, &pictureFbo_);
        glDeleteTextures(1, &pictureTex_);
    }
    forgetContext();
}

void GlUiRenderer::prepare(const RenderFrame& frame, TextLayouts* text) {
    screenW_ = static_cast<float>(frame.width);
    screenH_ = static_cast<float>(frame.height);
    drawCalls_ = 0;
    // Both counts run from the start of frame.ui and are clamped to nest. With 10 items,
    // canvasItems 7 and backdropItems 4, items 0-3 are backdrop, 4-6 canvases and 7-9 overlay.
    const size_t canvasEnd = std::min(frame.canvasItems, frame.ui.size());
    const size_t backdropEnd = std::min(frame.backdropItems, canvasEnd);
    // Must come before the lists are filled, because stale() and kept() are asked about this frame
    // below.
    cache_.update(std::span(frame.ui.data(), backdropEnd), frame.clear, frame.width, frame.height, text);
    batcher_.begin(text);
    // The picture's items are laid into vertices only on the frames it is drawn.
    if (cache_.stale())
        for (size_t i = 0; i < backdropEnd; ++i)
            if (cache_.kept(i)) batcher_.add(frame.ui[i]);
    lists_[Picture] = batcher_.endList();
    // Kept items are left out here, as the picture already shows them and a translucent one would
    // be blended twice.
    for (size_t i = 0; i < backdropEnd; ++i)
        if (!cache_.kept(i)) batcher_.add(frame.ui[i]);
    lists_[Backdrop] = batcher_.endList();
    for (size_t i = backdropEnd; i < canvasEnd; ++i) batcher_.add(frame.ui[i]);
    lists_[Canvases] = batcher_.endList();
    for (size_t i = canvasEnd; i < frame.ui.size(); ++i) batcher_.add(frame.ui[i]);
    lists_[Overlay] = batcher_.endList();

    for (size_t s = 0; s < vbos_.size(); ++s) {
        const std::vector<float>& v = batcher_.vertices(static_cast<UiBatcher::Stream>(s));
        if (v.empty()) continue;
        glBindBuffer(GL_ARRAY_BUFFER, vbos_[s]);
        const size_t bytes = v.size() * sizeof(float);
        // Growth at least doubles: 1000 bytes become 2000 for a need of 1200, but 5000 for a need
        // of 5000. Losing the old contents is harmless, as the whole stream is written next.
        if (bytes > capacities_[s]) {
            capacities_[s] = std::max(bytes, capacities_[s] * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacities_[s]), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), v.data());
    }
}

void GlUiRenderer::ensurePicture(int width, int height) {
    if (pictureFbo_ && width == pictureW_ && height == pictureH_) return;
    if (!pictureFbo_) {
        glGenFramebuffers(1, &pictureFbo_);
        glGenTextures(1, &pictureTex_);
    }
    glBindTexture(GL_TEXTURE_2D, pictureTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // A filter without mipmaps is required, since the default one would make this single-level
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureTex_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        engine::Log::error("the backdrop picture of {} x {} is incomplete", width, height);
    // Recorded even after the error, so neither the allocation nor the message repeats until the
    // size changes.
    pictureW_ = width;
    pictureH_ = height;
}

// Needs prepare() to have run for the same frame. When it repaints, it leaves the picture's
// framebuffer bound, so the caller has to bind its own target before drawing on.
void GlUiRenderer::refreshPicture(const RenderFrame& frame) {
    if (!cache_.stale()) return;
    ensurePicture(frame.width, frame.height);
    // ensurePicture() returns early without binding when the size is unchanged.
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFbo_);
    // glClear obeys the scissor, and a leftover one would keep parts of the old picture.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frame.width, frame.height);
    glClearColor(frame.clear.r, frame.clear.g, frame.clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawBatches(lists_[Picture], {0, 0, frame.width, frame.height});
}

void GlUiRenderer::draw(List list, const PixelBox& box) {
    if (list == Picture) {
        if (!cache_.active()) return;
        copy_.draw(pictureTex_, pictureW_, pictureH_, box);
        ++drawCalls_;
        // The copy turns the depth test off; this leaves it on, as drawBatches() does.
        glEnable(GL_DEPTH_TEST);
        return;
    }
    drawBatches(lists_[list], box);
}

void GlUiRenderer::drawBatches(size_t list, const PixelBox& box) {
    const std::span<const UiBatcher::Draw> draws = batcher_.draws(list);
    if (draws.empty()) return;
    // uScreen maps the whole frame onto the viewport, so a box of another size scales the UI.
    glViewport(box.x, box.y, box.width, box.height);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // The separate alpha factors keep an opaque target opaque: alpha 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    auto shaderOf = [](UiBatcher::Material m) {
        return m == UiBatcher::Material::Text    ? Shader::Text
               : m == UiBatcher::Material::Shape ? Shader::Shape
                                                 : Shader::Flat;
    };
    // Count matches no real shader, so the first draw always binds its program.
    Shader bound = Shader::Count;
    for (const UiBatcher::Draw& d : draws) {
        const Shader s = shaderOf(d.material);
        // The vertex array changes only with the shader, so materials that share a shader must
        // also share a stream.
        if (s != bound) {
            const Program& p = program(s);
            glUseProgram(p.id);
            glUniform2f(p.uScreen, screenW_, screenH_);
            if (p.uTex >= 0) glUniform1i(p.uTex, 0);
            glBindVertexArray(vaos_[static_cast<size_t>(UiBatcher::streamOf(d.material))]);
            bound = s;
        }
        // Set for each draw, because Opaque shares the flat program with blended materials and a
        // change between them skips the block above.
        if (d.material == UiBatcher::Material::Opaque)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.firstVertex), static_cast<GLsizei>(d.vertexCount));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes must come back on, because a later depth clear is masked by this flag too.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace platform
