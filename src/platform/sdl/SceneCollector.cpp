/*
 * Turns the engine's scene state into a RenderFrame the renderer can draw without touching the
 * engine. collect() empties the frame, then adds the camera views, the canvas UI, the touch
 * controls and the help box, in that order, because the UI is drawn in list order and the item
 * counts mark where its sections end. For each camera that draws a view, meshes are culled, opaque
 * ones are grouped by look and transparent ones are sorted by depth, using scratch lists held in
 * members and emptied per view. UI positions are flipped from a bottom-left to a top-left origin
 * on the way.
 */
#include "platform/sdl/SceneCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchButtonControl.h"
#include "engine/input/TouchStickControl.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/UiSystem.h"
#include "platform/sdl/Font.h"
#include "platform/sdl/TextLayouts.h"

namespace platform {
namespace {

// Mesh kinds cross over as plain numbers and are cast to the frame's enum. Comparing Cone, the
// last kind, stops the build when only one of the two enums gains or loses a kind before it.
static_assert(static_cast<int>(PrimitiveMesh::Cone) == static_cast<int>(engine::PrimitiveMesh::Cone));

// Squeezes a colour into 8 bits per channel, red in the lowest byte, so it can be part of a batch
// key. Channels are clamped to 0..1 and rounded: 0.5 becomes 127.5 and packs as 128. Colours that
// round to the same bytes therefore share a batch, drawn in the colour of the look's first
// instance.
uint32_t pack(const engine::Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}

}  // namespace

// The order of the steps matters: the size must be set before the UI is collected, which flips y
// by out.height, and the canvas items must come before the controls and help.
void SceneCollector::collect(engine::Engine& engine, const CollectOptions& options, RenderFrame& out) {
    // Hands the last frame's lists to the spares, which the add calls below draw from, and puts
    // the lighting back to its defaults.
    out.reset();
    out.width = engine::Screen::width();
    out.height = engine::Screen::height();
    collectViews(engine, out);
    collectUi(engine, out);
    // Taken before the controls and help are added, so items past this count belong to the
    // overlay.
    out.canvasItems = out.ui.size();
    if (options.touchControls) collectTouchControls(engine, out);
    if (options.helpOverlay) collectHelp(options, out);
}

void SceneCollector::collectViews(engine::Engine& engine, RenderFrame& out) {
    auto& world = engine.system<engine::RenderWorld>();
    const engine::RenderEnvironment env = world.environment();
    Lighting& l = out.lighting;
    l.ambient = env.ambientLight;
    l.fog = env.fog;
    l.fogMode = static_cast<int>(env.fogMode);
    l.fogColor = env.fogColor;
    l.fogDensity = env.fogDensity;
    l.fogStart = env.fogStartDistance;
    l.fogEnd = env.fogEndDistance;
    const auto& lights = world.lights();
    // Only the first light in the world's list lights the scene; a null entry there counts as no
    // light.
    if (!lights.empty() && lights.front()) {
        const engine::Light& light = *lights.front();
        l.hasLight = true;
        l.lightDirection = light.direction();
        l.lightColor = light.color;
        l.lightIntensity = light.intensity;
    } else {
        // A scene without a light still gets a soft key light, so shapes read as solids.
        l.hasLight = true;
        // Direction and colour are not set here: they keep the defaults that reset() restored.
        l.lightIntensity = 0.6f;
    }

    const auto& renderers = world.renderers();
    for (engine::Camera* cam : world.camerasByDepth()) {
        if (!cam) continue;
        // A canvas camera adds no view of its own. With cameras in depth order world, canvas,
        // minimap, uiAfterViews becomes 1: the UI goes over the first view and under the second. A
        // later canvas camera does not move it.
        if (cam->drawsCanvas) {
            // The canvases are drawn here in the depth order, over the views before it.
            if (out.uiAfterViews < 0) out.uiAfterViews = static_cast<int>(out.views.size());
            continue;
        }
        // This reference points into out.views, so it holds only until the next addView(), which
        // comes with the next camera.
        ViewSetup& v = out.addView();
        const engine::Rect px = cam->pixelRect();
        v.x = static_cast<int>(std::lround(px.x));
        v.y = static_cast<int>(std::lround(px.y));
        // At least one pixel, so a camera with an empty rectangle still gives a valid viewport
        // size.
        v.width = std::max(1, static_cast<int>(std::lround(px.width)));
        v.height = std::max(1, static_cast<int>(std::lround(px.height)));
        v.view = cam->drawnViewMatrix();
        v.projection = cam->projectionMatrix();
        v.eye = cam->transform().position();
        v.background = cam->backgroundColor;
        // A skybox camera is treated like a solid colour one: its view is cleared to the
        // background colour.
        v.clearColor = cam->clearFlags == engine::CameraClearFlags::Skybox ||
                       cam->clearFlags == engine::CameraClearFlags::SolidColor;
        v.clearDepth = cam->clearFlags != engine::CameraClearFlags::Nothing;
        const engine::Frustum frustum = cam->frustum();
        const uint32_t mask = cam->cullingMask.value;

        // The index holds positions in looks_, so the two must be emptied together; a stale entry
        // would point at another view's look.
        clearBatchIndex();
        looks_.clear();
        opaque_.clear();
        transparent_.clear();
        for (engine::MeshRenderer* r : renderers) {
            if (!r || !r->isActiveAndEnabled()) continue;
            const engine::GameObject& go = r->gameObject();
            // One mask bit per layer: an object on layer 5 is seen only if bit 5 (value 32) is
            // set.
            if (!((mask >> go.layer()) & 1u)) continue;
            if (!frustum.intersects(r->bounds())) continue;
            const engine::Material& m = r->renderMaterial();
            const engine::Color emission = m.emission.value_or(engine::Color(0, 0, 0, 1));
            const engine::Matrix4& model = r->transform().localToWorldMatrix();
            const int mesh = static_cast<int>(r->mesh);
            // A negative determinant means the scale flips the triangles' winding. One negative
            // axis does that; two cancel out, so a scale of (-1, -1, 1) is not mirrored.
            const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
            // The last column of the model matrix is the object's position, so depth is measured
            // at its origin, not at its nearest surface. The sorts below take a larger value as
            // farther away.
            const float depth = (v.view * model[3]).z;
            // Transparent instances skip the look index: they must be drawn strictly by depth, so
            // only neighbours in that order can share a batch.
            if (m.transparent) {
                transparent_.push_back({depth, mesh, m.color, emission, model, mirrored,
                                        static_cast<uint32_t>(transparent_.size())});
                continue;
            }
            const BatchKey key{mesh, pack(m.color), pack(emission), false, mirrored, m.fog};
            auto it = batchIndex_.find(key);
            if (it == batchIndex_.end()) {
                // Stores the position that the push_back on the next line is about to fill, so
                // these two must stay together and in this order.
                it = addBatchKey(key, looks_.size());
                looks_.push_back({mesh, m.color, emission, mirrored, m.fog, -1, 0});
            }
            // Counted before any batch is made, so that addBatch() can pick a spare list with room
            // for all of them.
            ++looks_[it->second].instances;
            opaque_.push_back(
                {depth, static_cast<uint32_t>(it->second), static_cast<uint32_t>(opaque_.size()), model});
        }
        // Near to far, batches in the order of their nearest instance: what is drawn first hides
        // the pixels behind it from the shading of everything after.
        std::sort(opaque_.begin(), opaque_.end(), [](const Opaque& a, const Opaque& b) {
            // std::sort is not stable, so equal depths fall back on collection order; otherwise
            // they could change places between frames.
            return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
        });
        for (const Opaque& o : opaque_) {
            Look& look = looks_[o.look];
            // The first instance met is the look's nearest, and it creates the batch. With look A
            // at depths 2 and 5 and look B at 3, A becomes batch 0 with sortDepth 2, B batch 1,
            // and A's second instance joins batch 0. The look keeps an index because adding a
            // batch can move the others in memory.
            if (look.batch < 0) {
                look.batch = static_cast<int>(v.batches.size());
                MeshBatch& b = out.addBatch(v, look.instances);
                b.mesh = static_cast<PrimitiveMesh>(look.mesh);
                b.color = look.color;
                b.emission = look.emission;
                b.mirrored = look.mirrored;
                b.fog = look.fog;
                b.sortDepth = o.depth;
            }
            v.batches[static_cast<size_t>(look.batch)].models.push_back(o.model);
        }
        if (auto* fx = engine.findSystem<engine::ParticleSystemSystem>()) {
            for (const engine::ParticleSystem* ps : fx->systems()) {
                if (!ps || !ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
                if (!((mask >> ps->gameObject().layer()) & 1u)) continue;
                // Passing the count lets the frame choose a spare list that is large enough; the
                // reserve below covers the case where none is.
                ParticleBatch& pb = out.addParticles(v, static_cast<size_t>(ps->particleCount()));
                pb.additive = ps->additive;
                pb.particles.reserve(static_cast<size_t>(ps->particleCount()));
                for (const engine::Particle& p : ps->particles())
                    pb.particles.push_back({ps->worldPosition(p), p.size, p.color});
            }
        }
        // Debug lines go to the main camera's view alone, so they are not repeated in the others.
        if (cam == world.mainCamera()) collectDebugLines(engine, v);
        // Far to near, so blending composes; neighbours with the same look share a draw.
        std::sort(transparent_.begin(), transparent_.end(), [](const Transparent& a, const Transparent& b) {
            // Equal depths keep collection order here too, so overlapping transparent objects at
            // one depth do not flicker.
            return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
        });
        // Compares the exact colours, unlike the packed ones of the opaque key.
        auto sameLook = [](const Transparent& a, const Transparent& b) {
            return a.mesh == b.mesh && a.color == b.color && a.emission == b.emission &&
                   a.mirrored == b.mirrored;
        };
        // Points at the batch of the current run. It is replaced whenever addBatch() is called,
        // the only thing in this loop that could move the batches.
        MeshBatch* last = nullptr;
        for (size_t i = 0; i < transparent_.size(); ++i) {
            const Transparent& t = transparent_[i];
            // A new run starts when the look changes. Sorted looks A, A, B, A give three batches
            // of 2, 1 and 1: the last A cannot join the first two, since B has to be blended
            // between them.
            if (i == 0 || !sameLook(transparent_[i - 1], t)) {
                size_t run = 1;
                while (i + run < transparent_.size() && sameLook(transparent_[i + run], t)) ++run;
                last = &out.addBatch(v, run);
                last->mesh = static_cast<PrimitiveMesh>(t.mesh);
                last->color = t.color;
                last->emission = t.emission;
                last->transparent = true;
                last->mirrored = t.mirrored;
                last->sortDepth = t.depth;
            }
            last->models.push_back(t.model);
        }
    }
    // The lowest view's background also clears the area outside the views. With no view the frame
    // keeps the clear colour it had, as reset() leaves it alone.
    if (!out.views.empty()) out.clear = out.views.front().background;
}

// Moves the map's nodes out instead of clearing it, so their memory serves the next view's keys
// without new allocations.
void SceneCollector::clearBatchIndex() {
    while (!batchIndex_.empty()) spareNodes_.push_back(batchIndex_.extract(batchIndex_.begin()));
}

// Adds a key that the caller has just found missing. A spare node is rewritten and put back; its
// key may be changed only while it is outside the map.
SceneCollector::BatchIndex::iterator SceneCollector::addBatchKey(const BatchKey& key, size_t batch) {
    if (spareNodes_.empty()) return batchIndex_.emplace(key, batch).first;
    BatchIndex::node_type node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    node.key() = key;
    node.mapped() = batch;
    return batchIndex_.insert(std::move(node)).position;
}

// Adds an outline for each collider in the world to the debug line list, then copies the whole
// list into the view as pairs of end points. Does nothing if the line system is absent or switched
// off.
void SceneCollector::collectDebugLines(engine::Engine& engine, ViewSetup& view) {
    auto* lines = engine.findSystem<engine::DebugLines>();
    if (!lines || !lines->enabled()) return;
    // Outlines go through the list too, but are drawn first: what the game itself outlined this
    // frame (reset boxes, paths) stays on top of the plain collider outlines.
    const size_t gameLines = lines->lines().size();
    const engine::Color trigger{1, 0.85f, 0.1f, 1}, solid{0.2f, 1, 0.3f, 1}, mover{0.2f, 0.8f, 1, 1};
    for (engine::Collider* c : engine.findObjectsOfType<engine::Collider>()) {
        if (!c->inWorld()) continue;
        const engine::Transform& t = c->transform();
        const engine::ColliderShape s = c->shape(t.lossyScale());
        // The collider's centre is a local offset, so it is scaled, then turned, then moved. An
        // offset of (1, 0, 0) at scale 2 lies 2 units along the object's own x axis.
        const engine::Vector3 centre =
            t.position() + t.rotation() * engine::math::scale(c->center(), t.lossyScale());
        // An upright shape ignores the object's rotation for its outline, though its centre above
        // still turns with the object.
        const engine::Quaternion turn = s.upright ? engine::identityRotation() : t.rotation();
        const bool moves = dynamic_cast<engine::CharacterController*>(c) || c->attachedRigidbody();
        // Being a trigger wins over moving, so a trigger on a rigidbody gets the trigger colour.
        const engine::Color color = c->isTrigger() ? trigger : moves ? mover : solid;
        switch (s.kind) {
            case engine::ColliderShape::Kind::Box:
                lines->wireBox(centre, s.halfExtents * 2.0f, turn, color);
                break;
            case engine::ColliderShape::Kind::Sphere:
                lines->wireSphere(centre, s.radius, color);
                break;
            case engine::ColliderShape::Kind::Capsule: {
                engine::Vector3 axis{0};
                axis[s.axis] = 1;
                // Offset from the centre to each end sphere's centre. Height 2 and radius 0.5 give
                // 0.5 each way; a capsule no taller than its diameter gives 0, and the two spheres
                // coincide.
                const engine::Vector3 half = turn * axis * std::max(0.0f, s.height * 0.5f - s.radius);
                lines->wireSphere(centre + half, s.radius, color);
                lines->wireSphere(centre - half, s.radius, color);
                lines->line(centre + half, centre - half, color);
                break;
            }
        }
    }
    const auto& all = lines->lines();
    view.lines.reserve(all.size() * 2);
    for (size_t i = 0; i < all.size(); ++i) {
        // Starts at the first outline and wraps round to the game's lines. With 2 game lines out
        // of 5 the order is 2, 3, 4, 0, 1. An empty list never enters the loop, so the remainder
        // by zero cannot occur.
        const auto& l = all[(i + gameLines) % all.size()];
        view.lines.push_back({l.from, l.color});
        view.lines.push_back({l.to, l.color});
    }
}

// Copies the UI system's draw list item by item, keeping its order, which is also the drawing
// order.
void SceneCollector::collectUi(engine::Engine& engine, RenderFrame& out) {
    const float screenH = static_cast<float>(out.height);
    for (const engine::UiDrawItem& d : engine.system<engine::UiSystem>().drawList()) {
        if (d.canvasOrder < 0) ++out.backdropItems;  // sorted by order: backdrops come first
        UiItem& it = out.addUi();
        it.x = d.rect.x;
        // Flips from the bottom edge counted upwards to the top edge counted downwards: on a 720
        // pixel high screen, y 100 with height 50 becomes 570. The pivot below is a point, so no
        // height is taken off it.
        it.y = screenH - (d.rect.y + d.rect.height);
        it.width = d.rect.width;
        it.height = d.rect.height;
        it.color = d.color;
        it.rotation = d.rotation;
        it.pivotX = d.pivot.x;
        it.pivotY = screenH - d.pivot.y;
        switch (d.kind) {
            case engine::UiDrawKind::Text: {
                it.kind = UiItem::Kind::Text;
                it.source = d.graphic;
                it.text = d.text;
                it.fontSize = d.fontSize > 0 ? d.fontSize : 14;
                it.bold = d.bold;
                it.wrap = d.wrap;
                const int h = engine::horizontalIndex(d.alignment), vtc = engine::verticalIndex(d.alignment);
                it.align = h == 0 ? TextAlign::Left : h == 1 ? TextAlign::Center : TextAlign::Right;
                it.valign = vtc == 0 ? TextVAlign::Top : vtc == 1 ? TextVAlign::Middle : TextVAlign::Bottom;
                // Comes after the text, box and style are set, because the item itself is passed
                // on to be measured. Without a font the plain size stays.
                if (d.bestFit && text_ && text_->font()) {
                    // Largest size in the range whose lines fit the box.
                    const float lo = d.minFontSize > 0 ? d.minFontSize : 4.0f;
                    // With no maximum given, the label's own size is the upper limit, so fitting
                    // can only shrink it from there.
                    const float hi = d.maxFontSize > 0 ? d.maxFontSize : it.fontSize;
                    it.fontSize = text_->fittedSize(it, lo, hi);
                }
                break;
            }
            case engine::UiDrawKind::RoundedRect:
                it.cornerRadius = d.cornerRadius;
                [[fallthrough]];
            case engine::UiDrawKind::Rect:
            case engine::UiDrawKind::Sprite:
                it.kind = UiItem::Kind::Rect;
                // Sprites are drawn as rectangles with corners of 15% of the shorter side: 200 x
                // 80 gets a radius of 12.
                if (d.kind == engine::UiDrawKind::Sprite)
                    it.cornerRadius = std::min(it.width, it.height) * 0.15f;
                // Translates the engine's fill method into the numbers UiItem documents, so the
                // two need not share values.
                switch (d.fillMethod) {
                    case engine::FillMethod::None:
                        it.fillMethod = 0;
                        break;
                    case engine::FillMethod::Horizontal:
                        it.fillMethod = 1;
                        break;
                    case engine::FillMethod::Vertical:
                        it.fillMethod = 2;
                        break;
                    case engine::FillMethod::Radial360:
                        it.fillMethod = 3;
                        break;
                }
                it.fill = d.fillAmount;
                it.fillOrigin = static_cast<uint8_t>(d.fillOrigin);
                it.fillClockwise = d.fillClockwise;
                break;
        }
    }
}

// Adds circles and labels for the on-screen controls. Their positions count from the bottom of the
// screen, so they are flipped like the canvas items.
void SceneCollector::collectTouchControls(engine::Engine& engine, RenderFrame& out) {
    auto* input = engine.findSystem<engine::InputSystem>();
    if (!input || !input->touchControlsEnabled()) return;
    const float h = static_cast<float>(out.height);
    // Takes a centre counted from the bottom and stores the box around it. On a 720 pixel high
    // screen, a centre at y 100 with radius 60 gives a top of 560, so the box's middle is at 620,
    // which is 720 - 100.
    auto circle = [&](engine::Vector2 c, float r, engine::Color color, float ring) {
        UiItem& it = out.addUi();
        it.kind = UiItem::Kind::Circle;
        it.x = c.x - r;
        it.y = h - c.y - r;
        it.width = it.height = 2 * r;
        it.color = color;
        it.ring = ring;
    };
    auto draw = [&](engine::TouchControl* c, bool off) {
        // Switched off is tested first, so such a control stays faint whatever its pressed state.
        const float alpha = off ? 0.12f : c->isPressed() ? 0.55f : 0.3f;
        if (auto* stick = dynamic_cast<engine::TouchStickControl*>(c)) {
            const float r = stick->radiusPixels();
            // The rim is 8% of the radius but at least 2 pixels: radius 100 gives 8, while radius
            // 20 would give 1.6 and gets 2. The knob is added after it and so lies on top.
            circle(stick->center(), r, {1, 1, 1, alpha}, std::max(2.0f, r * 0.08f));
            circle(stick->knobPosition(), r * 0.45f, {1, 1, 1, alpha + 0.15f}, 0);
            return;
        }
        const engine::Rect px = c->pixelRect();
        const float r = std::min(px.width, px.height) * 0.5f;
        const engine::Vector2 centre(px.x + px.width * 0.5f, px.y + px.height * 0.5f);
        circle(centre, r, {c->color.r, c->color.g, c->color.b, alpha}, 0);
        UiItem& label = out.addUi();
        label.kind = UiItem::Kind::Text;
        label.source = c;
        label.text =
            c->label.empty() ? std::to_string(static_cast<int>(c->control)) : c->label;  // Action1 is 1
        // Longer labels shrink to stay inside the circle. At radius 50, two characters get min(40,
        // 42.5) = 40 and four get min(40, 21.25) = 21.25.
        label.fontSize =
            c->label.empty() ? r * 0.8f : std::min(r * 0.8f, 1.7f * r / static_cast<float>(c->label.size()));
        label.bold = true;
        label.wrap = false;
        label.align = TextAlign::Center;
        label.valign = TextVAlign::Middle;
        label.x = centre.x - r;
        label.y = h - centre.y - r;
        label.width = label.height = 2 * r;
        label.color = off ? engine::Color{0.5f, 0.5f, 0.55f, 0.5f} : engine::Color{0.1f, 0.1f, 0.15f, 0.8f};
    };
    for (engine::TouchControl* c : input->touchControls())
        if (c && c->isActiveAndEnabled()) draw(c, false);
    // A switched-off control stays on screen, faded, so the player sees it is unavailable.
    for (engine::TouchControl* c : input->switchedOffControls())
        if (c->gameObject().activeInHierarchy()) draw(c, true);
}

// Works in two passes: the first counts the rows each line wraps to, which gives the box height;
// the second adds the panel and then the texts, so that the panel lies behind them.
void SceneCollector::collectHelp(const CollectOptions& options, RenderFrame& out) {
    const float w = static_cast<float>(out.width), h = static_cast<float>(out.height);
    // Sizes are designed for 1280 x 720 and follow the tighter side: 1920 x 1080 gives 1.5, and
    // 1920 x 720 stays at 1.
    const float scale = std::clamp(std::min(w / 1280.0f, h / 720.0f), 0.5f, 3.0f);
    const float font = 20 * scale, line = font * 1.35f;
    const float boxW = std::min(w - 40 * scale, 720 * scale);
    const float keysWidth = std::min(300 * scale, boxW * 0.4f);
    const float textW = boxW - 60 * scale;
    // Lines too long for their column wrap inside the box; the box grows by their extra rows.
    static thread_local std::vector<GlyphQuad> probe;
    // Lays the text out at the help font size to count its rows. The very tall box keeps height
    // from limiting the result. Without an atlas, or for an empty text, one row is assumed, so the
    // line still takes up space.
    auto rowsOf = [&](std::string_view s, float width, bool bold) {
        const FontAtlas* atlas = text_ ? text_->font() : nullptr;
        if (!atlas || s.empty()) return 1;
        probe.clear();
        atlas->layout(s, font, bold, true, TextAlign::Left, TextVAlign::Top, 0, 0, width, 1e6f, probe);
        float lastTop = 0;
        for (const GlyphQuad& g : probe) lastTop = std::max(lastTop, g.y0);
        // The top of the lowest glyph, divided by the line height and cut to a whole number, is
        // the index of its row: a top at 2.1 line heights means index 2, so 3 rows.
        return 1 + static_cast<int>(lastTop / atlas->lineHeight(font));
    };
    std::vector<int> rows;
    rows.reserve(options.helpLines.size());
    int totalRows = 0;
    for (const std::string& s : options.helpLines) {
        const auto tab = s.find('\t');
        // A tab splits a line into a keys column and a description; a line without one is a
        // heading over the full width. The taller column sets the row count. The widths and
        // weights here must match those used when the texts are added, or the counts would be
        // wrong.
        const int r = tab == std::string::npos
                          ? rowsOf(s, textW, true)
                          : std::max(rowsOf(std::string_view(s).substr(0, tab), keysWidth - 12 * scale, true),
                                     rowsOf(std::string_view(s).substr(tab + 1), textW - keysWidth, false));
        rows.push_back(r);
        totalRows += r;
    }
    // The 60 is padding, 30 above and 30 below the rows. At scale 1, ten rows of 27 pixels make a
    // box 330 high, if the screen has room for it.
    const float boxH = std::min(h - 40 * scale, line * static_cast<float>(totalRows) + 60 * scale);
    UiItem& panel = out.addUi();
    panel.kind = UiItem::Kind::Rect;
    panel.x = (w - boxW) / 2;
    panel.y = (h - boxH) / 2;
    panel.width = boxW;
    panel.height = boxH;
    panel.cornerRadius = 16 * scale;
    panel.color = {0.04f, 0.04f, 0.08f, 0.93f};
    // The lines go into the same list: keep the box's place, not a reference into the list.
    const float left = panel.x + 30 * scale;
    // The text lambda reads this by reference, so changing it moves the texts added afterwards.
    float y = panel.y + 30 * scale;
    size_t helpLine = 0;
    auto text = [&](const std::string& s, float x, float w, float height, bool bold, engine::Color c) {
        UiItem& t = out.addUi();
        t.kind = UiItem::Kind::Text;
        // The address of a helpSources_ element serves only as a lasting identity, by which a
        // label's layout can be kept between frames. The counter goes up per text, so a line with
        // a tab uses two; texts beyond the array get none.
        t.source = helpLine < helpSources_.size() ? &helpSources_[helpLine] : nullptr;
        ++helpLine;
        t.text = s;
        t.fontSize = font;
        t.bold = bold;
        t.wrap = true;
        t.x = x;
        t.y = y;
        t.width = w;
        t.height = height;
        t.color = c;
    };
    for (size_t i = 0; i < options.helpLines.size(); ++i) {
        const std::string& s = options.helpLines[i];
        const float height = line * static_cast<float>(rows[i]);
        const auto tab = s.find('\t');
        if (tab == std::string::npos) {
            text(s, left, textW, height, true, {1, 0.85f, 0.4f, 1});
        } else {
            text(s.substr(0, tab), left, keysWidth - 12 * scale, height, true, {1, 1, 1, 1});
            text(s.substr(tab + 1), left + keysWidth, textW - keysWidth, height, false,
                 {0.85f, 0.87f, 0.95f, 1});
        }
        // Moved on only after both columns are added, so that they share the same top.
        y += height;
    }
}

}  // namespace platform
