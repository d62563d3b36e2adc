#include "platform/sdl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"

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

const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;  // half width, half height, corner radius, mode
layout(location = 4) in vec4 aExtra;  // fill method, fill amount, ring thickness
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
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(#version 300 es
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

// The frame onto the window: one triangle over the game's box. A texel for each pixel when the
// sizes match; scaled with bilinear filtering while they differ (a resize on its way).
const char* kPresentVs = R"(#version 300 es
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* kPresentFs = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
uniform vec2 uScreen;  // the box's size; 0 when it is the frame's size
uniform vec2 uOrigin;  // the box's lower-left corner in the drawable
out vec4 oColor;
void main() {
    vec2 p = gl_FragCoord.xy - uOrigin;
    if (uScreen.x == 0.0)
        oColor = texelFetch(uTex, ivec2(p), 0);
    else
        oColor = texture(uTex, p / uScreen);
}
)";

struct ShaderSource {
    const char* vertex;
    const char* fragment;
};
// In the order of GlRenderer::Shader.
const ShaderSource kShaderSources[] = {
    {kParticleVs, kParticleFs}, {kUiVs, kUiFs}, {kLineVs, kLineFs}, {kPresentVs, kPresentFs}};

unsigned compile(GLenum type, const char* head, const char* src) {
    const unsigned s = glCreateShader(type);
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

/// `head` goes before both sources (the version line and defines of sources that lack them).
unsigned link(const char* vs, const char* fs, const char* head = "") {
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
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

constexpr int kInstanceFloats = 16 + 12;  // model matrix, normal matrix as three padded columns
constexpr int kUiFloats = 20;             // per vertex

void setColor3(int loc, const engine::Color& c, float k = 1) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

}  // namespace

GlRenderer::GlRenderer(std::string fontDir) : fontDir_(std::move(fontDir)) {
#ifdef __EMSCRIPTEN__
    font_ = FontAtlas::load(fontDir_);
#else
    // Baked on a worker while the window, the GL context and the first scene are made: nothing
    // else reads the atlas before the first draw.
    pendingFont_ = std::async(std::launch::async, [dir = fontDir_] {
        BakedFont baked;
        baked.atlas = FontAtlas::bake(dir, baked.problems);
        return baked;
    });
#endif
    for (size_t i = 0; i < meshData_.size(); ++i)
        meshData_[i] = buildPrimitive(static_cast<PrimitiveMesh>(i));
}

GlRenderer::~GlRenderer() = default;  // GL names die with their context; releaseContext() frees them early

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

TextLayouts& GlRenderer::textLayouts() {
    if (!text_) text_ = std::make_unique<TextLayouts>(font());
    return *text_;
}

void GlRenderer::forgetContext() {
    built_ = false;
    programs_ = {};
    meshPrograms_ = {};
    meshes_ = {};
    instanceVbo_ = particleVao_ = particleQuadVbo_ = particleVbo_ = uiVao_ = uiVbo_ = lineVao_ = lineVbo_ = 0;
    presentVao_ = 0;
    fontTexture_ = whiteTexture_ = 0;
    fbo_ = colorTex_ = depthRb_ = 0;
    targetW_ = targetH_ = 0;
    instanceCapacity_ = particleCapacity_ = uiCapacity_ = lineCapacity_ = 0;
}

void GlRenderer::releaseContext() {
    if (!built_) return;
    for (const Program& p : programs_) glDeleteProgram(p.id);  // 0 (never linked) is ignored
    for (const Program& p : meshPrograms_) glDeleteProgram(p.id);
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    const unsigned buffers[] = {instanceVbo_, particleQuadVbo_, particleVbo_, uiVbo_, lineVbo_};
    glDeleteBuffers(5, buffers);
    const unsigned vaos[] = {particleVao_, uiVao_, lineVao_, presentVao_};
    glDeleteVertexArrays(4, vaos);
    const unsigned textures[] = {fontTexture_, whiteTexture_, colorTex_};
    glDeleteTextures(3, textures);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &depthRb_);
    forgetContext();
}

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
    p.uScreen = glGetUniformLocation(id, "uScreen");
    p.uTex = glGetUniformLocation(id, "uTex");
    p.uOrigin = glGetUniformLocation(id, "uOrigin");
}

const GlRenderer::Program& GlRenderer::program(Shader shader) {
    Program& p = programs_[static_cast<size_t>(shader)];
    if (p.id) return p;
    const ShaderSource& src = kShaderSources[static_cast<size_t>(shader)];
    p.id = link(src.vertex, src.fragment);
    findUniforms(p);
    return p;
}

GlRenderer::Program& GlRenderer::meshProgram(size_t variant) {
    Program& p = meshPrograms_[variant];
    if (p.id) return p;
    char head[80];
    std::snprintf(head, sizeof head, "#version 300 es\n#define PER_FACE %d\n#define FOG %d\n",
                  static_cast<int>(variant / 4), static_cast<int>(variant % 4));
    p.id = link(kMeshVs, kMeshFs, head);
    findUniforms(p);
    return p;
}

void GlRenderer::warmUp() {
    for (size_t i = 0; i < programs_.size(); ++i) program(static_cast<Shader>(i));
    for (size_t i = 0; i < meshPrograms_.size(); ++i) meshProgram(i);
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

    // UI: one stream of vertices, drawn in list order.
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const GLsizei uiStride = kUiFloats * sizeof(float);
    const int sizes[] = {2, 2, 4, 4, 4, 4};
    int offset = 0;
    for (int a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, uiStride,
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += sizes[a];
    }
    glGenVertexArrays(1, &presentVao_);  // no attributes: the present shader makes its corners
    glBindVertexArray(0);

    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (const FontAtlas* atlas = font()) {
        int w = atlas->width(), h = atlas->height();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, atlas->pixels().data());
        int level = 0;
        for (const std::vector<uint8_t>& pixels : atlas->mipLevels()) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, ++level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        const uint8_t none = 0;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &none);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    built_ = true;
    ++buildCount_;
}

void GlRenderer::uploadInstances(const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // A fresh store each view: the driver need not wait for draws still reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GlRenderer::ensureTarget(int width, int height) {
    if (fbo_ && width == targetW_ && height == targetH_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &colorTex_);
        glGenRenderbuffers(1, &depthRb_);
    }
    // A texture, so that presenting copies it with a shader of ours: the driver's own blit builds
    // shaders that no cache keeps, at a cost the first frame of every start would pay again.
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
    targetW_ = width;
    targetH_ = height;
}

void GlRenderer::copyToWindow(int drawableWidth, int drawableHeight, const PixelBox& box,
                              const engine::Color& bars) {
    if (!fbo_) return;
    const Program& present = program(Shader::Present);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    if (box.x > 0 || box.y > 0 || box.width < drawableWidth || box.height < drawableHeight) {
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(bars.r, bars.g, bars.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(box.x, box.y, box.width, box.height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(present.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glUniform1i(present.uTex, 0);
    const bool same = box.width == targetW_ && box.height == targetH_;
    glUniform2f(present.uScreen, same ? 0.0f : static_cast<float>(box.width),
                same ? 0.0f : static_cast<float>(box.height));
    glUniform2f(present.uOrigin, static_cast<float>(box.x), static_cast<float>(box.y));
    glBindVertexArray(presentVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::draw(const RenderFrame& frame) {
    if (!built_)
        build();
    else if (!warm_)
        warmUp();  // the frame after the first: the programs it did not need
    ensureTarget(std::max(1, frame.width), std::max(1, frame.height));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    stats_ = {};
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(frame.clear.r, frame.clear.g, frame.clear.b, 1);
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Backdrop canvases go under every view, the others where their camera stands in the depth
    // order; the on-screen controls and the help overlay stay on top of everything.
    const size_t uiAt = frame.uiAfterViews < 0 ? frame.views.size() : static_cast<size_t>(frame.uiAfterViews);
    const size_t canvasEnd = std::min(frame.canvasItems, frame.ui.size());
    const size_t backdropEnd = std::min(frame.backdropItems, canvasEnd);
    drawUi(frame, 0, backdropEnd);
    for (size_t i = 0; i < frame.views.size(); ++i) {
        if (i == uiAt) drawUi(frame, backdropEnd, canvasEnd);
        drawView(frame, frame.views[i]);
    }
    if (uiAt >= frame.views.size())
        drawUi(frame, backdropEnd, frame.ui.size());
    else
        drawUi(frame, canvasEnd, frame.ui.size());
    glBindVertexArray(0);
    if (text_) text_->endFrame();
}

void GlRenderer::drawView(const RenderFrame& frame, const ViewSetup& view) {
    glViewport(view.x, view.y, view.width, view.height);
    if (view.clearColor || view.clearDepth) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(view.x, view.y, view.width, view.height);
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
    viewFog_ = !l.fog || l.fogMode < 0 ? 0 : static_cast<size_t>(std::min(l.fogMode, 2)) + 1;
    meshInUse_ = kMeshVariants;

    // The world is left-handed and GL's clip space is not, so outward faces arrive clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Every instance of the view in one upload; each batch then reads its own stretch.
    size_t total = 0;
    for (const MeshBatch& b : view.batches) total += b.models.size();
    instanceScratch_.resize(total * kInstanceFloats);
    float* out = instanceScratch_.data();
    for (const MeshBatch& b : view.batches) {
        for (const engine::Matrix4& m : b.models) {
            std::memcpy(out, glm::value_ptr(m), 16 * sizeof(float));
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
    size_t first = 0;
    for (const MeshBatch& b : view.batches) {
        if (!b.transparent) drawBatch(l, view, b, first);
        first += b.models.size();
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    first = 0;
    for (const MeshBatch& b : view.batches) {
        if (b.transparent) drawBatch(l, view, b, first);
        first += b.models.size();
    }
    glDisable(GL_CULL_FACE);  // billboards face the camera whichever way they wind
    drawParticles(view);
    drawLines(view);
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
    if (bytes > lineCapacity_) {
        lineCapacity_ = std::max(bytes, lineCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), view.lines.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(view.lines.size()));
    stats_.drawCalls++;
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::drawBatch(const Lighting& l, const ViewSetup& view, const MeshBatch& b,
                           size_t firstInstance) {
    if (b.models.empty()) return;
    const bool flatFaces =
        b.mesh == PrimitiveMesh::Cube || b.mesh == PrimitiveMesh::Plane || b.mesh == PrimitiveMesh::Quad;
    const size_t variant = (flatFaces ? 4 : 0) + (b.fog ? viewFog_ : 0);
    Program& mesh = meshProgram(variant);
    if (variant != meshInUse_) {
        glUseProgram(mesh.id);
        meshInUse_ = variant;
    }
    if (mesh.view != viewSerial_) {
        mesh.view = viewSerial_;
        const engine::Matrix4 viewProj = view.projection * view.view;
        glUniformMatrix4fv(mesh.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3f(mesh.uEye, view.eye.x, view.eye.y, view.eye.z);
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
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    const GpuMesh& g = meshes_[static_cast<size_t>(b.mesh)];
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const size_t base = firstInstance * kInstanceFloats * sizeof(float);
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + (16 + c * 4) * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(b.models.size()));
    stats_.drawCalls++;
    stats_.instances += static_cast<int>(b.models.size());
}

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
        if (pb.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(pb.particles.size()));
        stats_.drawCalls++;
        stats_.particles += static_cast<int>(pb.particles.size());
    }
}

void GlRenderer::drawUi(const RenderFrame& frame, size_t begin, size_t end) {
    if (begin >= end) return;
    uiScratch_.clear();
    auto vertex = [&](float x, float y, float u, float v, const engine::Color& c, const float shape[4],
                      const float extra[4], const UiItem& it) {
        uiScratch_.insert(uiScratch_.end(),
                          {x,        y,        u,        v,        c.r,      c.g,      c.b,
                           c.a,      shape[0], shape[1], shape[2], shape[3], extra[0], extra[1],
                           extra[2], extra[3], it.clipX, it.clipY, it.clipW, it.clipH});
    };
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                    const engine::Color& c, const float shape[4], const float extra[4], const UiItem& it) {
        float px[4] = {x0, x1, x1, x0}, py[4] = {y0, y0, y1, y1};
        if (it.rotation != 0) {
            // Counter-clockwise on screen, where y runs down.
            const float r = glm::radians(it.rotation), cs = std::cos(r), sn = std::sin(r);
            for (int k = 0; k < 4; ++k) {
                const float dx = px[k] - it.pivotX, dy = py[k] - it.pivotY;
                px[k] = it.pivotX + dx * cs + dy * sn;
                py[k] = it.pivotY - dx * sn + dy * cs;
            }
        }
        const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
        for (int k : {0, 1, 2, 0, 2, 3}) vertex(px[k], py[k], us[k], vs[k], c, shape, extra, it);
        stats_.uiQuads++;
    };
    for (size_t index = begin; index < end; ++index) {
        const UiItem& it = frame.ui[index];
        if (it.color.a <= 0) continue;
        if (it.kind == UiItem::Kind::Text) {
            if (it.text.empty()) continue;
            const float shape[4] = {0, 0, 0, 1}, extra[4] = {0, 0, 0, 0};
            for (const GlyphQuad& g : textLayouts().glyphs(it))
                quad(g.x0, g.y0, g.x1, g.y1, g.s0, g.t0, g.s1, g.t1, it.color, shape, extra, it);
        } else {
            const float hw = it.width * 0.5f, hh = it.height * 0.5f;
            if (hw <= 0 || hh <= 0) continue;
            const float mode = it.kind == UiItem::Kind::Circle ? 2.0f : 0.0f;
            const float shape[4] = {hw, hh, it.cornerRadius, mode};
            const float extra[4] = {static_cast<float>(it.fillMethod), std::clamp(it.fill, 0.0f, 1.0f),
                                    it.ring, static_cast<float>(it.fillOrigin + (it.fillClockwise ? 0 : 4))};
            // One pixel of margin so the anti-aliased edge is not cut.
            quad(it.x - 1, it.y - 1, it.x + it.width + 1, it.y + it.height + 1, -hw - 1, -hh - 1, hw + 1,
                 hh + 1, it.color, shape, extra, it);
        }
    }
    if (uiScratch_.empty()) return;
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Program& ui = program(Shader::Ui);
    glUseProgram(ui.id);
    glUniform2f(ui.uScreen, static_cast<float>(frame.width), static_cast<float>(frame.height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glUniform1i(ui.uTex, 0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const size_t bytes = uiScratch_.size() * sizeof(float);
    if (bytes > uiCapacity_) {
        uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiScratch_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiScratch_.size() / kUiFloats));
    stats_.drawCalls++;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

std::vector<uint8_t> GlRenderer::readPixels() const {
    const int width = targetW_, height = targetH_;
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    if (!fbo_) return px;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows start at the bottom; images start at the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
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
