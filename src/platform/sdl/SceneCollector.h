#pragma once
// Turns the running engine's cameras, renderers, lights, particles, UI and on-screen controls into
// a RenderFrame. No GL here, so it is tested headless.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/RenderFrame.h"

namespace engine {
class Engine;
}

namespace platform {

class TextLayouts;

struct CollectOptions {
    bool touchControls = true;  // draw the on-screen stick and buttons (hidden while a pad is used)
    bool helpOverlay = false;
    std::vector<std::string> helpLines;
};

class SceneCollector {
public:
    /// `text` (may be null) sizes best-fit labels and the help overlay.
    explicit SceneCollector(TextLayouts* text = nullptr) : text_(text) {}

    void collect(engine::Engine& engine, const CollectOptions& options, RenderFrame& out);

private:
    struct BatchKey {
        int mesh;
        uint32_t color, emission;
        bool transparent;
        bool mirrored;
        bool fog;
        bool operator==(const BatchKey&) const = default;
    };
    struct KeyHash {
        size_t operator()(const BatchKey& k) const {
            return (static_cast<size_t>(k.mesh) * 31 + k.color) * 1000003u ^
                   (k.emission * 7 + k.transparent * 4 + k.mirrored * 2 + k.fog);
        }
    };
    void collectViews(engine::Engine& engine, RenderFrame& out);
    /// The debug line list and every collider's outline, while the debug view is on.
    void collectDebugLines(engine::Engine& engine, ViewSetup& view);
    void collectUi(engine::Engine& engine, RenderFrame& out);
    void collectTouchControls(engine::Engine& engine, RenderFrame& out);
    void collectHelp(const CollectOptions& options, RenderFrame& out);

    using BatchIndex = std::unordered_map<BatchKey, size_t, KeyHash>;
    /// Empties the index into spareNodes_, and takes a spare node for each new key: the map's
    /// nodes live from frame to frame, so a steady frame allocates nothing.
    void clearBatchIndex();
    BatchIndex::iterator addBatchKey(const BatchKey& key, size_t batch);

    TextLayouts* text_;
    // One per text of the help overlay: what keeps each one's layout from frame to frame.
    std::array<char, 32> helpSources_{};
    BatchIndex batchIndex_;
    std::vector<BatchIndex::node_type> spareNodes_;
    // The view's opaque looks (by batchIndex_) and instances, kept from frame to frame.
    struct Look {
        int mesh;
        engine::Color color, emission;
        bool mirrored, fog;
        int batch;  // its place in the view's batches, once its nearest instance made it
        size_t instances;
    };
    std::vector<Look> looks_;
    struct Opaque {
        float depth;
        uint32_t look;
        uint32_t order;
        engine::Matrix4 model;
    };
    std::vector<Opaque> opaque_;
    struct Transparent {
        float depth;
        int mesh;
        engine::Color color, emission;
        engine::Matrix4 model;
        bool mirrored;
        uint32_t order;  // place in collection: equal depths keep it, without a stable sort's buffer
    };
    std::vector<Transparent> transparent_;
};

}  // namespace platform
