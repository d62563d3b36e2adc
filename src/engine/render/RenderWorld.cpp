#include "engine/render/RenderWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

RenderWorld::RenderWorld(Engine&)
    : renderers_(&MeshRenderer::slot_),
      cameras_(&Camera::slot_),
      lights_(&Light::slot_),
      settings_(&RenderSettings::slot_) {
    renderers_.reserve(256);
    cameras_.reserve(8);
    views_.reserve(8);
    leaving_.reserve(16);
}

RenderWorld* RenderWorld::current() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->system<RenderWorld>() : nullptr;
}

const std::vector<MeshRenderer*>& RenderWorld::renderers() {
    if (!checking_) return renderers_.compacted();
    // Compacting now would shift the list the check is walking; hand out a copy instead.
    snapshot_.clear();
    for (MeshRenderer* r : renderers_.items())
        if (r) snapshot_.push_back(r);
    return snapshot_;
}

const std::vector<Camera*>& RenderWorld::camerasByDepth() {
    const auto& all = cameras_.compacted();
    byDepth_.assign(all.begin(), all.end());
    // Insertion sort: stable, in place, and camera lists are short.
    for (size_t i = 1; i < byDepth_.size(); ++i) {
        Camera* c = byDepth_[i];
        size_t j = i;
        for (; j > 0 && byDepth_[j - 1]->depth > c->depth; --j) byDepth_[j] = byDepth_[j - 1];
        byDepth_[j] = c;
    }
    return byDepth_;
}

const std::vector<Light*>& RenderWorld::lights() { return lights_.compacted(); }

Camera* RenderWorld::mainCamera() {
    if (Camera* c = main_.get(); c && c->slot_.listed() && c->gameObject().compareTag("MainCamera")) return c;
    main_.reset();
    for (Camera* c : cameras_.compacted())
        if (c->gameObject().compareTag("MainCamera")) {
            main_ = c;
            return c;
        }
    return nullptr;
}

RenderEnvironment RenderWorld::environment() {
    const auto& all = settings_.compacted();
    return all.empty() ? RenderEnvironment{} : all.front()->values;
}

void RenderWorld::add(MeshRenderer& r) {
    if (renderers_.contains(r)) return;
    renderers_.add(r);
    if (r.pendingInvisible_) {
        // Switched off and on again before anyone was told: nothing changed for the object.
        r.pendingInvisible_ = false;
        r.visible_ = true;
    }
}

void RenderWorld::remove(MeshRenderer& r) {
    renderers_.remove(r);
    if (!r.visible_) return;
    r.visible_ = false;
    if (r.destroyPending() || r.gameObject().destroyPending()) return;
    r.pendingInvisible_ = true;
    leaving_.emplace_back(&r);
}

void RenderWorld::add(Camera& c) { cameras_.add(c); }
void RenderWorld::remove(Camera& c) { cameras_.remove(c); }
void RenderWorld::add(Light& l) { lights_.add(l); }
void RenderWorld::remove(Light& l) { lights_.remove(l); }
void RenderWorld::add(RenderSettings& s) { settings_.add(s); }
void RenderWorld::remove(RenderSettings& s) { settings_.remove(s); }

void RenderWorld::tell(GameObject& go, bool visible) {
    Handle<GameObject> alive(&go);
    // Index loop: a handler may add components or destroy the object.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (visible)
            c->OnBecameVisible();
        else
            c->OnBecameInvisible();
        if (!alive) return;
    }
}

bool RenderWorld::seenByViews(const MeshRenderer& r) const {
    const int layer = r.gameObject().layer();
    const uint32_t bit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    const Bounds b = r.bounds();
    for (const CameraView& v : views_)
        if ((v.mask & bit) && v.frustum.intersects(b)) return true;
    return false;
}

bool RenderWorld::inViewOfLastCheck(const MeshRenderer& r) const {
    return r.slot_.listed() && seenByViews(r);
}

void RenderWorld::afterLateUpdate() {
    checking_ = true;
    // Renderers switched off while seen since the last check (more may be added as we go).
    for (size_t i = 0; i < leaving_.size(); ++i) {
        MeshRenderer* r = leaving_[i].get();
        if (!r || !r->pendingInvisible_) continue;
        r->pendingInvisible_ = false;
        tell(r->gameObject(), false);
    }
    leaving_.clear();

    views_.clear();
    for (Camera* c : cameras_.compacted()) {
        if (!c) continue;
        const Rect px = c->pixelRect();
        if (px.width <= 0 || px.height <= 0) continue;
        views_.push_back({c->frustum(), c->cullingMask.value});
    }

    auto& list = renderers_.compacted();
    const size_t n = list.size();  // renderers switched on by a handler wait for the next check
    int checked = 0, seenCount = 0;
    for (size_t i = 0; i < n; ++i) {
        MeshRenderer* r = list[i];
        if (!r) continue;  // switched off by a handler during this check
        GameObject& go = r->gameObject();
        if (!go.hearsVisibility()) {
            // Nobody to tell; should a handler come, the renderer is checked as if new.
            r->visible_ = false;
            continue;
        }
        if (go.destroyPending()) continue;  // gone at the end of the frame: nothing to tell
        ++checked;
        const bool seen = seenByViews(*r);
        if (seen) ++seenCount;
        if (seen == r->visible_) continue;
        r->visible_ = seen;
        tell(go, seen);
    }
    checkedCount_ = checked;
    visibleCount_ = seenCount;
    checking_ = false;
}

}  // namespace engine
