#pragma once
// A list of registered items with O(1) add and remove. Each item keeps its own place in the
// list (a ListSlot member), so removal writes a hole there instead of searching or shifting:
// a list that is being walked while callbacks add and remove items never moves under the walk.
// Holes go at compact(), which the owner calls between walks; the order of addition is kept.
#include <cstddef>
#include <vector>

namespace engine {

/// An item's place in one SlotList; -1 while it is not listed.
struct ListSlot {
    int index = -1;
    bool listed() const { return index >= 0; }
};

template <class T>
class SlotList {
public:
    /// `slot` names the item's member that holds its place; `hole` fills removed places (a
    /// stand-in object lets hot loops call every entry without a test).
    explicit SlotList(ListSlot T::*slot, T* hole = nullptr) : slot_(slot), hole_(hole) {}
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;

    bool contains(const T& item) const { return (item.*slot_).listed(); }

    /// Appends `item` unless it is listed already.
    void add(T& item) {
        ListSlot& s = item.*slot_;
        if (s.listed()) return;
        s.index = static_cast<int>(items_.size());
        items_.push_back(&item);
        ++live_;
    }

    /// Leaves a hole in `item`'s place; nothing when it is not listed.
    void remove(T& item) {
        ListSlot& s = item.*slot_;
        if (!s.listed()) return;
        items_[static_cast<size_t>(s.index)] = hole_;
        s.index = -1;
        --live_;
        holes_ = true;
    }

    /// Drops the holes, keeping the order. Not while the list is walked.
    void compact() {
        if (!holes_) return;
        size_t w = 0;
        for (T* item : items_) {
            if (item == hole_) continue;
            (item->*slot_).index = static_cast<int>(w);
            items_[w++] = item;
        }
        items_.resize(w);
        holes_ = false;
    }

    /// Unlists every item.
    void clear() {
        for (T* item : items_)
            if (item != hole_) (item->*slot_).index = -1;
        items_.clear();
        live_ = 0;
        holes_ = false;
    }

    void reserve(size_t n) { items_.reserve(n); }
    /// Places, holes included: a walk by index up to size() sees what is added during it.
    size_t size() const { return items_.size(); }
    /// Listed items.
    size_t count() const { return live_; }
    bool empty() const { return live_ == 0; }
    T* operator[](size_t i) const { return items_[i]; }
    bool isHole(const T* item) const { return item == hole_; }
    /// The places, holes included (compacted() gives them without).
    const std::vector<T*>& items() const { return items_; }
    const std::vector<T*>& compacted() {
        compact();
        return items_;
    }

private:
    ListSlot T::*slot_;
    T* hole_;
    std::vector<T*> items_;
    size_t live_ = 0;
    bool holes_ = false;
};

}  // namespace engine
