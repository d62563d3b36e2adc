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

// Takes the spare list that best fits `size` elements (the smallest that holds them, else the
// largest) into `into` (emptied): batches change order from frame to frame, and a large batch
// handed a small list would grow it again.
template <class T>
void reuseFitting(std::vector<std::vector<T>>& spares, std::vector<T>& into, size_t size) {
    if (spares.empty()) return;
    size_t best = 0;
    for (size_t i = 1; i < spares.size(); ++i) {
        const size_t c = spares[i].capacity(), b = spares[best].capacity();
        if (c >= size ? (b < size || c < b) : (b < size && c > b)) best = i;
    }
    into = std::move(spares[best]);
    if (best + 1 != spares.size()) spares[best] = std::move(spares.back());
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

MeshBatch& RenderFrame::addBatch(ViewSetup& view, size_t instances) {
    MeshBatch& b = view.batches.emplace_back();
    reuseFitting(spareModels_, b.models, instances);
    return b;
}

ParticleBatch& RenderFrame::addParticles(ViewSetup& view, size_t particles) {
    ParticleBatch& p = view.particles.emplace_back();
    reuseFitting(spareParticles_, p.particles, particles);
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
