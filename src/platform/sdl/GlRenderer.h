#pragma once
// Draws a RenderFrame with OpenGL ES 3.0: instanced lit meshes per view, billboard particles, and
// the UI where its lists go in the depth order (GlUiRenderer). Every GL object is made from
// CPU-side data kept here, so after a lost context forgetContext() drops the dead names and the
// next frame rebuilds them.
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/Font.h"
#include "platform/sdl/GlTextureCopy.h"
#include "platform/sdl/GlUiRenderer.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/Primitives.h"
#include "platform/sdl/RenderFrame.h"
#include "platform/sdl/TextLayouts.h"

namespace platform {

class GlRenderer {
public:
    /// Needs a current GL ES 3 context only when drawing; construction is CPU-side and starts
    /// baking the glyph atlas.
    explicit GlRenderer(std::string fontDir);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// The window's framebuffer: its size, the game's box in it and the colour of the bars around.
    struct Window {
        int width = 1, height = 1;
        PixelBox box;
        engine::Color bars{0, 0, 0, 1};
    };
    /// Draws the frame straight into the window's framebuffer when the frame fills its box there
    /// pixel for pixel (the bars around it cleared), with no copy to make. Otherwise (no window,
    /// a resize on its way, or a surface that is not the size the window says) into the
    /// renderer's own colour target of frame.width x frame.height, for present() to copy.
    void draw(const RenderFrame& frame, const Window* window = nullptr);
    /// Shows a frame drawn into the own target in the window's box, scaled to it, the bars
    /// around it; nothing to do for a frame drawn into the window.
    void present(const Window& window);
    /// Whether the last frame went straight into the window.
    bool drewToWindow() const { return direct_; }
    /// The context died: its names mean nothing now. They are recreated on the next draw.
    void forgetContext();
    /// Deletes the GL objects while the context is still alive (before destroying it).
    void releaseContext();
    bool hasGpuObjects() const { return built_; }
    /// How many times the GL objects were (re)built.
    int buildCount() const { return buildCount_; }

    const RenderStats& stats() const { return stats_; }
    /// The glyph atlas (waits for its bake the first time); null if the fonts could not be read.
    const FontAtlas* font() const;
    /// The labels' layouts, kept between frames; the collector's best-fit sizes come from here too.
    TextLayouts& textLayouts();
    /// Links every shader program not linked yet (the first frame links only those it draws with).
    void warmUp();

    /// Reads the last drawn frame (RGBA, top row first), wherever it was drawn; call it before the
    /// window's buffers are swapped.
    std::vector<uint8_t> readPixels() const;
    int targetWidth() const { return box_.width; }
    int targetHeight() const { return box_.height; }

private:
    struct Program {
        unsigned id = 0;
        int uViewProj = -1, uView = -1, uEye = -1, uColor = -1, uEmission = -1, uLightDir = -1,
            uLightColor = -1, uAmbient = -1, uFogColor = -1, uFogParams = -1;
        uint32_t view = 0;  // mesh programs: the view whose uniforms it holds
    };
    enum class Shader : uint8_t { Particle, Line, Count };
    /// Mesh programs by lighting (per face or per pixel) and fog (none, linear, exp, exp2).
    static constexpr size_t kMeshVariants = 2 * 4;
    struct BakedFont {
        std::unique_ptr<FontAtlas> atlas;
        std::vector<FontAtlas::Problem> problems;
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };

    void build();
    /// The program, linked on first use.
    const Program& program(Shader shader);
    Program& meshProgram(size_t variant);
    static void findUniforms(Program& p);
    void ensureTarget(int width, int height);
    void clearBars(const Window& window);
    void drawView(const RenderFrame& frame, const ViewSetup& view);
    void drawBatch(const Lighting& lighting, const ViewSetup& view, const MeshBatch& batch,
                   size_t firstInstance);
    void drawParticles(const ViewSetup& view);
    void drawLines(const ViewSetup& view);
    void uploadInstances(const void* data, size_t bytes);

    std::string fontDir_;
    mutable std::future<BakedFont> pendingFont_;
    mutable std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<TextLayouts> text_;
    std::array<MeshData, static_cast<size_t>(PrimitiveMesh::Count)> meshData_;

    bool built_ = false;
    int buildCount_ = 0;
    bool warm_ = false;
    std::array<Program, static_cast<size_t>(Shader::Count)> programs_{};
    std::array<GpuMesh, static_cast<size_t>(PrimitiveMesh::Count)> meshes_{};
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    std::array<Program, kMeshVariants> meshPrograms_{};
    uint32_t viewSerial_ = 0;  // counts drawn views: a mesh program's view uniforms are set once each
    size_t viewFog_ = 0;       // the drawn view's fog variant
    size_t meshInUse_ = kMeshVariants;
    unsigned particleVao_ = 0, particleQuadVbo_ = 0, particleVbo_ = 0;
    size_t particleCapacity_ = 0;
    unsigned lineVao_ = 0, lineVbo_ = 0;
    size_t lineCapacity_ = 0;
    GlTextureCopy copy_;
    GlUiRenderer ui_;
    unsigned fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    int targetW_ = 0, targetH_ = 0;
    bool direct_ = false;
    PixelBox box_;  // where the last frame went in its framebuffer

    // Scratch, kept to avoid allocating per frame.
    std::vector<float> instanceScratch_;
    std::vector<float> particleScratch_;
    RenderStats stats_;
};

}  // namespace platform
