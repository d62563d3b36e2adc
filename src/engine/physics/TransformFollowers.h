#pragma once
// Which physics entries follow each transform (module-internal): an entry follows the transform
// that places it and those of its parts. The world asks it about every transform that moved, so a
// lookup is one probe into an open-addressed table keyed by the transform's address, touching
// neither the object nor its components; links removed and added again (a pooled collider
// rejoining) reuse the table's storage.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Transform;
struct PhysicsEntry;

class TransformFollowers {
public:
    /// Links `entry` to `t`; a pair may be linked more than once (two parts on one object).
    void add(const Transform* t, PhysicsEntry* entry);
    /// Drops one link of that pair; nothing when there is none.
    void remove(const Transform* t, PhysicsEntry* entry);
    void clear();

    /// Calls `f(PhysicsEntry*)` for every link of `t`.
    template <class F>
    void forEach(const Transform* t, F&& f) const {
        if (slots_.empty()) return;
        for (size_t i = home(t);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.key) return;
            if (s.key == t) f(s.entry);
        }
    }
    /// Asks the memory for the slot where `t`'s links begin, so that lookups of many transforms
    /// in a row overlap their misses.
    void prefetch(const Transform* t) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[home(t)]);
    }
    /// The entry that every link of `t` goes to; null when there is none or more than one.
    PhysicsEntry* soleFollower(const Transform* t) const;

    size_t size() const { return count_; }

private:
    struct Slot {
        const Transform* key = nullptr;
        PhysicsEntry* entry = nullptr;
    };
    size_t home(const Transform* t) const {
        // Fibonacci hashing of the address: objects sit apart by their size, the low bits say little.
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(t) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void grow();

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    int shift_ = 64;
    size_t count_ = 0;
};

}  // namespace engine
