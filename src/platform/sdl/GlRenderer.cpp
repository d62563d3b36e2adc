/*
 * Draws a RenderFrame with OpenGL ES 3: views of instanced meshes, particles and debug lines, with
 * the UI lists under, between and over them. The constructor prepares meshes and font on the CPU;
 * the first draw() builds the GL objects and the next one links the programs left over. A frame of
 * the same size as the window's box goes straight to the window, otherwise it goes into a texture
 * that present() copies; direct_ and box_ remember which for present() and readPixels().
 * forgetContext() returns to the unbuilt state after a lost context, while releaseContext()
 * deletes the objects in a living one.
 */
#include "platform/sdl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "platform/sdl/GlProgram.h"

namespace platform {
namespace {

// The mesh programs come in variants made by defines, so that no pixel pays for a branch it does
// not take (a software rasteriser runs every side of a branch): FOG is the view's fog (0 none,
// 1 linear, 2 exp, 3 exp2); PER_FACE lights meshes whose faces are flat once per face in the
// vertex shader, where every corner of a face has the face's normal and so the same light.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec3 aN0;
layout(location = 7) in vec3 aN1;
layout(location = 8) in vec3 aN2;
uniform mat4 uViewProj;
uniform vec3 uEye;
#if PER_FACE
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
flat out vec4 vLit;
#else
out vec3 vNormal;
#endif
#if FOG
out float vDist;
#endif
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
#if PER_FACE
    vec3 n = normalize(mat3(aN0, aN1, aN2) * aNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vLit = vec4(uColor.rgb * (uAmbient + uLightColor * diffuse) + uEmission, uColor.a);
#else
    vNormal = mat3(aN0, aN1, aN2) * aNormal;
#endif
#if FOG
    vDist = length(world.xyz - uEye);
#endif
    gl_Position = uViewProj * world;
}
)";

// The fog factor f is the share of the lit colour that remains: 1 is clear, 0 is all fog. With
// linear fog from 10 to 50, a pixel at distance 20 gets (50 - 20) / 40 = 0.75. The 1e-4 floor
// avoids a division by zero when start and end are equal. The normal is normalised again here
// because interpolating between corners shortens it.
const char* kMeshFs = R"(
precision mediump float;
#if PER_FACE
flat in vec4 vLit;
#else
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#endif
#if FOG
in float vDist;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end
#endif
out vec4 oColor;
void main() {
#if PER_FACE
    vec3 lit = vLit.rgb;
    float alpha = vLit.a;
#else
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 lit = uColor.rgb * (uAmbient + uLightColor * diffuse) + uEmission;
    float alpha = uColor.a;
#endif
#if FOG == 1
    float f = (uFogParams.z - vDist) / max(uFogParams.z - uFogParams.y, 1e-4);
#elif FOG == 2
    float f = exp(-uFogParams.x * vDist);
#elif FOG == 3
    float e = uFogParams.x * vDist;
    float f = exp(-e * e);
#endif
#if FOG
    lit = mix(uFogColor, lit, clamp(f, 0.0, 1.0));
#endif
    oColor = vec4(lit, alpha);
}
)";

// GLSL indexes a matrix by column first, so uView[0][0], uView[1][0] and uView[2][0] together are
// its first row. Corners lie at +-0.5, which makes aPosSize.w the full width of the quad: size 2
// reaches 1 unit to each side of the centre.
const char* kParticleVs = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec2 vUv;
out vec4 vColor;
void main() {
    // Camera right and up are the first two rows of the view rotation.
    vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
    vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
    vec3 world = aPosSize.xyz + (right * aCorner.x + up * aCorner.y) * aPosSize.w;
    vUv = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Rounds the quad into a soft disc. d is 1 at the middle of an edge and about 1.41 at a corner, so
// corners are discarded. Up to d = 0.6 the disc is solid; at 0.8 smoothstep gives 0.5 and half the
// alpha is left.
const char* kParticleFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    float d = length(vUv) * 2.0;  // corners at +-0.5
    float a = 1.0 - smoothstep(0.6, 1.0, d);
    if (a <= 0.0) discard;
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Debug lines: flat colour, no lighting, drawn over the view.
const char* kLineVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// These sources carry their own version line and are linked with an empty head; the mesh pair is
// kept apart because it needs defines in front.
struct ShaderSource {
    const char* vertex;
    const char* fragment;
};
// In the order of GlRenderer::Shader.
const ShaderSource kShaderSources[] = {{kParticleVs, kParticleFs}, {kLineVs, kLineFs}};

// 28 floats, or 112 bytes, per instance. drawView() writes this layout and drawBatch() points the
// attributes into it, so the two have to change together.
constexpr int kInstanceFloats = 16 + 12;  // model matrix, normal matrix as three padded columns

void setColor3(int loc, const engine::Color& c, float k = 1) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

}  // namespace

// Runs before a window or GL context exists, so it prepares CPU data only. meshData_ is indexed by
// PrimitiveMesh and stays in memory, because build() uploads it again after a lost context.
GlRenderer::GlRenderer(std::string fontDir) : fontDir_(std::move(fontDir)), ui_(copy_) {
#ifdef __EMSCRIPTEN__
    // Loaded on this thread, so pendingFont_ stays invalid and font() returns font_ without
    // waiting.
    font_ = FontAtlas::load(fontDir_);
#else
    // Baked on a worker while the window, the GL context and the first scene are made: nothing
    // else reads the atlas before the first draw.
    pendingFont_ = std::async(std::launch::async, [dir = fontDir_] {
        // The worker gets its own copy of the directory and touches no member of the renderer.
        // Problems travel back with the atlas and are logged by font() on the calling thread.
        BakedFont baked;
        baked.atlas = FontAtlas::bake(dir, baked.problems);
        return baked;
    });
#endif
    for (size_t i = 0; i < meshData_.size(); ++i)
        meshData_[i] = buildPrimitive(static_cast<PrimitiveMesh>(i));
}

GlRenderer::~GlRenderer() = default;  // GL names die with their context; releaseContext() frees them early

// The first call waits for the worker if it is still baking. get() leaves the future invalid, so
// later calls skip the block and each problem is logged once.
const FontAtlas* GlRenderer::font() const {
    if (pendingFont_.valid()) {
        BakedFont baked = pendingFont_.get();
        for (const FontAtlas::Problem& p : baked.problems) {
            if (p.error)
                engine::Log::error("{}", p.text);
            else
                engine::Log::warning("{}", p.text);
        }
        font_ = std::move(baked.atlas);
    }
    return font_.get();
}

// Made on demand because font() may block; asking for it earlier would lose the time gained by
// baking in parallel.
TextLayouts& GlRenderer::textLayouts() {
    if (!text_) text_ = std::make_unique<TextLayouts>(font());
    return *text_;
}

// Makes no GL calls on the renderer's own objects. The capacities must go to 0 with the names: a
// stale capacity would skip glBufferData, and the upload would then write into a new buffer that
// has no storage. Zeroed programs are linked again when next used.
void GlRenderer::forgetContext() {
    built_ = false;
    programs_ = {};
    meshPrograms_ = {};
    meshes_ = {};
    instanceVbo_ = particleVao_ = particleQuadVbo_ = particleVbo_ = lineVao_ = lineVbo_ = 0;
    fbo_ = colorTex_ = depthRb_ = 0;
    targetW_ = targetH_ = 0;
    instanceCapacity_ = particleCapacity_ = lineCapacity_ = 0;
    ui_.forgetContext();
    copy_.forgetContext();
}

// Needs the context to be current. GL ignores the name 0 in each of these deletions, so objects
// that were not made yet, such as the frame target after direct drawing, need no test. Ending in
// forgetContext() clears built_, which makes a second call harmless.
void GlRenderer::releaseContext() {
    if (!built_) return;
    for (const Program& p : programs_) glDeleteProgram(p.id);  // 0 (never linked) is ignored
    for (const Program& p : meshPrograms_) glDeleteProgram(p.id);
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    const unsigned buffers[] = {instanceVbo_, particleQuadVbo_, particleVbo_, lineVbo_};
    glDeleteBuffers(4, buffers);
    const unsigned vaos[] = {particleVao_, lineVao_};
    glDeleteVertexArrays(2, vaos);
    glDeleteTextures(1, &colorTex_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &depthRb_);
    ui_.releaseContext();
    copy_.releaseContext();
    forgetContext();
}

// A uniform that a program lacks gets location -1, and glUniform calls ignore -1. That lets one
// struct and one set of calls serve each program, such as a mesh variant without fog, which has no
// uFogColor.
void GlRenderer::findUniforms(Program& p) {
    const unsigned id = p.id;
    p.uViewProj = glGetUniformLocation(id, "uViewProj");
    p.uView = glGetUniformLocation(id, "uView");
    p.uEye = glGetUniformLocation(id, "uEye");
    p.uColor = glGetUniformLocation(id, "uColor");
    p.uEmission = glGetUniformLocation(id, "uEmission");
    p.uLightDir = glGetUniformLocation(id, "uLightDir");
    p.uLightColor = glGetUniformLocation(id, "uLightColor");
    p.uAmbient = glGetUniformLocation(id, "uAmbient");
    p.uFogColor = glGetUniformLocation(id, "uFogColor");
    p.uFogParams = glGetUniformLocation(id, "uFogParams");
}

// A nonzero id marks a program as done. One that failed to link has an id too, so it is not
// compiled and logged again on each draw.
const GlRenderer::Program& GlRenderer::program(Shader shader) {
    Program& p = programs_[static_cast<size_t>(shader)];
    if (p.id) return p;
    const ShaderSource& src = kShaderSources[static_cast<size_t>(shader)];
    p.id = linkProgram(src.vertex, src.fragment);
    findUniforms(p);
    return p;
}

// The variant number is PER_FACE * 4 + FOG, the same sum drawBatch() makes. Variant 6 gives 6 / 4
// = 1 and 6 % 4 = 2: lighting per face with exp fog.
GlRenderer::Program& GlRenderer::meshProgram(size_t variant) {
    Program& p = meshPrograms_[variant];
    if (p.id) return p;
    char head[80];
    std::snprintf(head, sizeof head, "#version 300 es\n#define PER_FACE %d\n#define FOG %d\n",
                  static_cast<int>(variant / 4), static_cast<int>(variant % 4));
    p.id = linkProgram(kMeshVs, kMeshFs, head);
    findUniforms(p);
    return p;
}

// Programs that are already linked return at once, so this costs only what the first frame left
// out.
void GlRenderer::warmUp() {
    for (size_t i = 0; i < programs_.size(); ++i) program(static_cast<Shader>(i));
    for (size_t i = 0; i < meshPrograms_.size(); ++i) meshProgram(i);
    ui_.warmUp();
    copy_.warmUp();
    warm_ = true;
}

// Shaders are linked when a draw first needs one (a software rasteriser compiles each at a cost
// the first frame should not pay for programs it does not use); warmUp() links the rest.
void GlRenderer::build() {
    glGenBuffers(1, &instanceVbo_);
    for (size_t i = 0; i < meshes_.size(); ++i) {
        GpuMesh& g = meshes_[i];
        const MeshData& d = meshData_[i];
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshVertex)),
                     d.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
        // The index buffer binding is stored in the vertex array, so it has to be bound while
        // g.vao is. drawBatch() then binds just the vertex array to get its indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint16_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<int>(d.indices.size());
        // Per-instance attributes (2..8) come from the frame's instance buffer, pointed at per draw.
        for (int a = 2; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }

    // Particles: a unit quad per instance.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleQuadVbo_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Each attribute pointer keeps the buffer bound at the time of the call. Attributes 1 and 2
    // read 8 floats per particle, position and size and then colour, from particleVbo_. Giving
    // that buffer a larger store later keeps its name, so drawParticles() need not set the
    // pointers again.
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));

    // font() waits here if the atlas is still being baked.
    ui_.build(font());

    built_ = true;
    ++buildCount_;
}

// The capacity at least doubles when it grows: from 1000 bytes, a need of 1100 gives 2000 and a
// need of 5000 gives 5000. Slowly growing scenes therefore do not change the size of the store on
// each upload.
void GlRenderer::uploadInstances(const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // A fresh store each view: the driver need not wait for draws still reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// The names are made once and kept; a new size only replaces their storage. An early return leaves
// the framebuffer binding as it was, so draw() binds fbo_ itself afterwards.
void GlRenderer::ensureTarget(int width, int height) {
    if (fbo_ && width == targetW_ && height == targetH_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &colorTex_);
        glGenRenderbuffers(1, &depthRb_);
    }
    // A texture, so that presenting copies it with a shader of ours (GlTextureCopy).
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has one level. GL's default minifying filter expects mipmaps and would leave it
    // incomplete, so the filter has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        engine::Log::error("the frame target of {} x {} is incomplete", width, height);
    // Recorded even when the target is incomplete, so the error is logged once per size and not on
    // every frame.
    targetW_ = width;
    targetH_ = height;
}

void GlRenderer::present(const Window& window) {
    // A swap flushes a window's drawing, but not an offscreen driver's surface (a pixel buffer,
    // where a swap does nothing): without this its frames would pile up undrawn in the driver.
    if (direct_) glFlush();
    // A direct frame is already in the window, and without fbo_ there is no texture to copy.
    if (direct_ || !fbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    clearBars(window);
    copy_.draw(colorTex_, targetW_, targetH_, window.box);
    glEnable(GL_DEPTH_TEST);
}

// The box is measured from the bottom left, as glScissor is. In a window of 1000 x 600 with a box
// 800 wide at x = 100, the left bar spans 0 to 100 and the right one 900 to 1000; the other two
// have no height and are skipped.
void GlRenderer::clearBars(const Window& w) {
    const PixelBox& b = w.box;
    // Left, right, below and above the box: only what the frame does not cover.
    const PixelBox bars[] = {{0, 0, b.x, w.height},
                             {b.x + b.width, 0, w.width - b.x - b.width, w.height},
                             {b.x, 0, b.width, b.y},
                             {b.x, b.y + b.height, b.width, w.height - b.y - b.height}};
    glClearColor(w.bars.r, w.bars.g, w.bars.b, 1);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelBox& bar : bars) {
        // A box as large as the window, or larger, gives sizes of zero or less; glScissor rejects
        // negative ones.
        if (bar.width <= 0 || bar.height <= 0) continue;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::draw(const RenderFrame& frame, const Window* window) {
    if (!built_)
        build();
    else if (!warm_)
        warmUp();  // the frame after the first: the programs it did not need
    stats_ = {};
    // An empty frame still gets one pixel, since a framebuffer without size cannot be complete.
    const int width = std::max(1, frame.width), height = std::max(1, frame.height);
    // Sorted and uploaded before the frame's first draw, then drawn where the lists go.
    ui_.prepare(frame, &textLayouts());
    ui_.refreshPicture(frame);
    // Direct drawing needs an exact match because nothing scales the picture on the way. A frame
    // of 800 x 600 for a box of 1600 x 1200 goes through the texture instead.
    direct_ = window && window->box.width == width && window->box.height == height;
    if (direct_) {
        box_ = window->box;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        clearBars(*window);
    } else {
        ensureTarget(width, height);
        // The frame's own target has no bars, so its box starts at 0. Later viewports and scissors
        // add box_.x and box_.y, and the same code serves both targets.
        box_ = {0, 0, width, height};
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }
    glViewport(box_.x, box_.y, box_.width, box_.height);
    // Cleared only where nothing clears or covers it anyway: the backdrop's picture holds the
    // clear colour under its items, and a first view over the whole frame clears its own depth
    // (and colour) before any draw reads them.
    const ViewSetup* first = frame.views.empty() ? nullptr : &frame.views.front();
    // In a frame of 800 x 600 a first view of 800 x 600 at 0, 0 qualifies, while the left half of
    // a split screen, 400 x 600, does not and the whole box is cleared here.
    const bool firstCoversAll =
        first && first->x == 0 && first->y == 0 && first->width >= width && first->height >= height;
    GLbitfield bits = 0;
    if (!ui_.pictureCovers() && !(firstCoversAll && first->clearColor)) bits |= GL_COLOR_BUFFER_BIT;
    if (!(firstCoversAll && first->clearDepth)) bits |= GL_DEPTH_BUFFER_BIT;
    if (bits) {
        // glClear ignores the viewport, so without the scissor it would wipe the bars of a direct
        // frame. It does obey the depth mask, which must be on or the depth clear does nothing.
        glEnable(GL_SCISSOR_TEST);
        glScissor(box_.x, box_.y, box_.width, box_.height);
        glClearColor(frame.clear.r, frame.clear.g, frame.clear.b, 1);
        glDepthMask(GL_TRUE);
        glClearDepthf(1);
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
    // Backdrop canvases go under every view, the others where their camera stands in the depth
    // order; the on-screen controls and the help overlay stay on top of everything.
    const size_t uiAt = frame.uiAfterViews < 0 ? frame.views.size() : static_cast<size_t>(frame.uiAfterViews);
    ui_.draw(GlUiRenderer::Picture, box_);
    ui_.draw(GlUiRenderer::Backdrop, box_);
    for (size_t i = 0; i < frame.views.size(); ++i) {
        if (i == uiAt) ui_.draw(GlUiRenderer::Canvases, box_);
        drawView(frame, frame.views[i]);
    }
    if (uiAt >= frame.views.size()) ui_.draw(GlUiRenderer::Canvases, box_);
    ui_.draw(GlUiRenderer::Overlay, box_);
    // Leaves no vertex array bound, so that a later index buffer binding cannot end up in one of
    // ours.
    glBindVertexArray(0);
    stats_.uiDrawCalls = ui_.drawCalls();
    // The view methods have counted their own calls into the stats by now; the UI keeps its own
    // count, which is added here.
    stats_.drawCalls += stats_.uiDrawCalls;
    stats_.uiQuads = ui_.quads();
    if (text_) text_->endFrame();
}

// Draws one view in its part of the box. The order matters: opaque meshes fill the depth buffer,
// transparent meshes and particles are tested against it without writing, and the lines go over
// the result.
void GlRenderer::drawView(const RenderFrame& frame, const ViewSetup& view) {
    glViewport(box_.x + view.x, box_.y + view.y, view.width, view.height);
    if (view.clearColor || view.clearDepth) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(box_.x + view.x, box_.y + view.y, view.width, view.height);
        GLbitfield bits = 0;
        if (view.clearColor) {
            glClearColor(view.background.r, view.background.g, view.background.b, 1);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (view.clearDepth) {
            glDepthMask(GL_TRUE);
            bits |= GL_DEPTH_BUFFER_BIT;
        }
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
    const Lighting& l = frame.lighting;
    // Each mesh program this view uses is given the view's uniforms when it first draws.
    ++viewSerial_;
    // Turns the scene's fog mode into the shader's FOG number: modes 0, 1 and 2 become 1, 2 and 3,
    // and larger ones are held at 3. No fog, or a negative mode, gives 0.
    viewFog_ = !l.fog || l.fogMode < 0 ? 0 : static_cast<size_t>(std::min(l.fogMode, 2)) + 1;
    // The UI or another view may have bound a different program since, so the remembered one is
    // dropped. The count of variants is not itself a variant, and so the first batch binds its
    // program.
    meshInUse_ = kMeshVariants;

    // The world is left-handed and GL's clip space is not, so outward faces arrive clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Every instance of the view in one upload; each batch then reads its own stretch.
    size_t total = 0;
    for (const MeshBatch& b : view.batches) total += b.models.size();
    // The scratch vector keeps its memory between views, so a scene of steady size does not
    // allocate here.
    instanceScratch_.resize(total * kInstanceFloats);
    float* out = instanceScratch_.data();
    for (const MeshBatch& b : view.batches) {
        for (const engine::Matrix4& m : b.models) {
            std::memcpy(out, glm::value_ptr(m), 16 * sizeof(float));
            // Normals need the inverse transpose to stay at right angles to a surface that is
            // scaled unevenly: a scale of (2, 1, 1) turns into (0.5, 1, 1) for them. The 3 x 3
            // part leaves out the translation, and the shader restores the length.
            const glm::mat3 n = glm::inverseTranspose(glm::mat3(m));
            for (int c = 0; c < 3; ++c) {
                out[16 + c * 4 + 0] = n[c][0];
                out[16 + c * 4 + 1] = n[c][1];
                out[16 + c * 4 + 2] = n[c][2];
                out[16 + c * 4 + 3] = 0;
            }
            out += kInstanceFloats;
        }
    }
    if (total) uploadInstances(instanceScratch_.data(), instanceScratch_.size() * sizeof(float));
    // Opaque first with depth writes, then transparent (already sorted far to near) blended.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Counts the instances of skipped batches too, because the buffer holds both kinds in list
    // order. Batches of 3 opaque, 2 transparent and 4 opaque models start at 0, 3 and 5 in either
    // pass.
    size_t first = 0;
    for (const MeshBatch& b : view.batches) {
        if (!b.transparent) drawBatch(l, view, b, first);
        first += b.models.size();
    }
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5
    // + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones in front, but leave no depth of their
    // own that would cut away what is blended later.
    glDepthMask(GL_FALSE);
    first = 0;
    for (const MeshBatch& b : view.batches) {
        if (b.transparent) drawBatch(l, view, b, first);
        first += b.models.size();
    }
    glDisable(GL_CULL_FACE);  // billboards face the camera whichever way they wind
    drawParticles(view);
    drawLines(view);
    // The next depth clear would have no effect with the mask still off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::drawLines(const ViewSetup& view) {
    if (view.lines.empty()) return;
    const engine::Matrix4 viewProj = view.projection * view.view;
    glDisable(GL_DEPTH_TEST);  // on top: an outline inside a wall still shows
    const Program& lines = program(Shader::Line);
    glUseProgram(lines.id);
    glUniformMatrix4fv(lines.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    const size_t bytes = view.lines.size() * sizeof(LineVertex);
    // The store is replaced only when it is too small; otherwise the new lines overwrite the old
    // from the start. The vertex array refers to the buffer by name, so either way its pointers
    // hold.
    if (bytes > lineCapacity_) {
        lineCapacity_ = std::max(bytes, lineCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), view.lines.data());
    // GL_LINES takes the vertices in pairs, one pair for each line.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(view.lines.size()));
    stats_.drawCalls++;
    glEnable(GL_DEPTH_TEST);
}

// `firstInstance` is the batch's place in the view's instance upload, which has to be done before
// this call. An empty batch returns before it can link a program or touch any state.
void GlRenderer::drawBatch(const Lighting& l, const ViewSetup& view, const MeshBatch& b,
                           size_t firstInstance) {
    if (b.models.empty()) return;
    const bool flatFaces =
        b.mesh == PrimitiveMesh::Cube || b.mesh == PrimitiveMesh::Plane || b.mesh == PrimitiveMesh::Quad;
    // A cube under exp fog gives 4 + 2 = 6. A batch that opts out of fog uses FOG 0 even in a
    // foggy view.
    const size_t variant = (flatFaces ? 4 : 0) + (b.fog ? viewFog_ : 0);
    Program& mesh = meshProgram(variant);
    if (variant != meshInUse_) {
        glUseProgram(mesh.id);
        meshInUse_ = variant;
    }
    // Uniform values belong to a program, so each variant needs the view's values once. The serial
    // tells whether it has them: a second batch of the same variant in this view sets just its
    // colour and emission.
    if (mesh.view != viewSerial_) {
        mesh.view = viewSerial_;
        const engine::Matrix4 viewProj = view.projection * view.view;
        glUniformMatrix4fv(mesh.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3f(mesh.uEye, view.eye.x, view.eye.y, view.eye.z);
        // Normalising a zero vector would divide by zero, so a light without a direction shines
        // straight down. Without a light the intensity is 0, which leaves ambient light and
        // emission.
        const engine::Vector3 dir =
            glm::length(l.lightDirection) > 0 ? glm::normalize(l.lightDirection) : engine::Vector3(0, -1, 0);
        glUniform3f(mesh.uLightDir, dir.x, dir.y, dir.z);
        setColor3(mesh.uLightColor, l.lightColor, l.hasLight ? l.lightIntensity : 0.0f);
        setColor3(mesh.uAmbient, l.ambient);
        setColor3(mesh.uFogColor, l.fogColor);
        glUniform3f(mesh.uFogParams, l.fogDensity, l.fogStart, l.fogEnd);
    }
    glUniform4f(mesh.uColor, b.color.r, b.color.g, b.color.b, b.color.a);
    setColor3(mesh.uEmission, b.emission);
    // Mirroring reverses the winding of the triangles. Without the switch, culling would remove
    // the outside of the model and show its inside.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    const GpuMesh& g = meshes_[static_cast<size_t>(b.mesh)];
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // GL ES 3.0 has no draw call that starts at a given instance, so the attributes are pointed at
    // the batch's first one: instance 3 starts at byte 3 * 112 = 336.
    const size_t base = firstInstance * kInstanceFloats * sizeof(float);
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    // The normal columns start at floats 16, 20 and 24; reading three components skips the
    // padding.
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + (16 + c * 4) * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(b.models.size()));
    stats_.drawCalls++;
    stats_.instances += static_cast<int>(b.models.size());
}

// The batches share one buffer: each is written from its start and drawn before the next one
// replaces it. Blending and depth testing are already set by drawView().
void GlRenderer::drawParticles(const ViewSetup& view) {
    if (view.particles.empty()) return;
    const engine::Matrix4 viewProj = view.projection * view.view;
    const Program& particles = program(Shader::Particle);
    glUseProgram(particles.id);
    glUniformMatrix4fv(particles.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(particles.uView, 1, GL_FALSE, glm::value_ptr(view.view));
    glBindVertexArray(particleVao_);
    for (const ParticleBatch& pb : view.particles) {
        if (pb.particles.empty()) continue;
        particleScratch_.clear();
        for (const auto& p : pb.particles)
            particleScratch_.insert(particleScratch_.end(), {p.position.x, p.position.y, p.position.z, p.size,
                                                             p.color.r, p.color.g, p.color.b, p.color.a});
        const size_t bytes = particleScratch_.size() * sizeof(float);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        if (bytes > particleCapacity_) {
            particleCapacity_ = std::max(bytes, particleCapacity_ * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleScratch_.data());
        // Set for each batch, since the one before may have used the other mode. Additive
        // particles add their colour, weighted by alpha, to what is there and so only brighten it.
        if (pb.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(pb.particles.size()));
        stats_.drawCalls++;
        stats_.particles += static_cast<int>(pb.particles.size());
    }
}

// Reads the box of the last draw(). A direct frame lives in the window's back buffer, whose
// contents are not kept by a swap, so this has to come before the swap. Before the GL objects are
// built the pixels come back as zeros.
std::vector<uint8_t> GlRenderer::readPixels() const {
    const int width = box_.width, height = box_.height;
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    if (!built_) return px;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, direct_ ? 0 : fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(box_.x, box_.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows start at the bottom; images start at the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = px.data() + y * row;
        uint8_t* b = px.data() + (height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window is opaque
    return px;
}

}  // namespace platform
