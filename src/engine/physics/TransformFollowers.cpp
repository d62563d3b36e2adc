#include "engine/physics/TransformFollowers.h"

#include <utility>

namespace engine {

void TransformFollowers::add(const Transform* t, PhysicsEntry* entry) {
    // At most half full, so that probe runs stay short.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    size_t i = home(t);
    while (slots_[i].key) i = (i + 1) & mask_;
    slots_[i] = {t, entry};
    ++count_;
}

void TransformFollowers::remove(const Transform* t, PhysicsEntry* entry) {
    if (slots_.empty()) return;
    size_t i = home(t);
    for (;; i = (i + 1) & mask_) {
        if (!slots_[i].key) return;
        if (slots_[i].key == t && slots_[i].entry == entry) break;
    }
    // Close the gap by moving back the later slots of the run that may live there (linear probing
    // without tombstones, so that the table never fills with the dead).
    size_t gap = i;
    for (size_t j = (i + 1) & mask_; slots_[j].key; j = (j + 1) & mask_) {
        const size_t want = home(slots_[j].key);
        // Slot j may fill the gap unless its home lies cyclically in (gap, j].
        const bool homeAfterGap = gap <= j ? (want > gap && want <= j) : (want > gap || want <= j);
        if (homeAfterGap) continue;
        slots_[gap] = slots_[j];
        gap = j;
    }
    slots_[gap] = {};
    --count_;
}

void TransformFollowers::clear() {
    for (Slot& s : slots_) s = {};
    count_ = 0;
}

PhysicsEntry* TransformFollowers::soleFollower(const Transform* t) const {
    PhysicsEntry* sole = nullptr;
    bool others = false;
    forEach(t, [&](PhysicsEntry* e) {
        others |= sole && e != sole;
        sole = e;
    });
    return others ? nullptr : sole;
}

void TransformFollowers::grow() {
    std::vector<Slot> old = std::move(slots_);
    const size_t capacity = old.empty() ? 64 : old.size() * 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
    count_ = 0;
    for (const Slot& s : old)
        if (s.key) add(s.key, s.entry);
}

}  // namespace engine
