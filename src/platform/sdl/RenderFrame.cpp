/*
 * Recycles the heap storage of a frame's lists: reset moves vectors and strings into the spare
 * lists, and the add functions hand them to new elements. A reference from an add function holds
 * only until the next addition to the same list, which may move its elements.
 */
#include "platform/sdl/RenderFrame.h"

#include <utility>

namespace platform {
namespace {

// Takes the last spare's storage into `into` (emptied), when there is one.
template <class T>
void reuse(std::vector<T>& spares, T& into) {
    if (spares.empty()) return;
    into = std::move(spares.back());
    spares.pop_back();
    into.clear();
}

}  // namespace

ViewSetup& RenderFrame::addView() {
    ViewSetup& v = views.emplace_back();
    // reset emptied these lists before storing the view, so they need no clearing here.
    if (!spareViews_.empty()) {
        v.batches = std::move(spareViews_.back().batches);
        v.particles = std::move(spareViews_.back().particles);
        spareViews_.pop_back();
    }
    return v;
}

MeshBatch& RenderFrame::addBatch(ViewSetup& view) {
    MeshBatch& b = view.batches.emplace_back();
    reuse(spareModels_, b.models);
    return b;
}

ParticleBatch& RenderFrame::addParticles(ViewSetup& view) {
    ParticleBatch& p = view.particles.emplace_back();
    reuse(spareParticles_, p.particles);
    return p;
}

UiItem& RenderFrame::addUi() {
    UiItem& it = ui.emplace_back();
    reuse(spareTexts_, it.text);
    return it;
}

void RenderFrame::reset() {
    const size_t shortText = std::string().capacity();  // held inside the string itself
    for (ViewSetup& v : views) {
        // The inner lists are moved out first; clearing the batches would free their storage.
        for (MeshBatch& b : v.batches) spareModels_.push_back(std::move(b.models));
        for (ParticleBatch& p : v.particles) spareParticles_.push_back(std::move(p.particles));
        v.batches.clear();
        v.particles.clear();
        spareViews_.push_back(std::move(v));
    }
    for (UiItem& it : ui)
        if (it.text.capacity() > shortText) spareTexts_.push_back(std::move(it.text));
    views.clear();
    ui.clear();
    uiAfterViews = -1;
    canvasItems = 0;
    backdropItems = 0;
    lighting = {};
}

}  // namespace platform
