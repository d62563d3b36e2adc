#pragma once
// Placement of a GameObject: local position, rotation and scale under an optional parent.
#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/MathUtil.h"

namespace engine {

// Aligned to a cache line, with what a move writes and a sync reads first: moving many cold
// transforms in a row then costs two lines each.
class alignas(64) Transform final : public Component {
public:
    Transform() = default;

    // Local placement.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void setLocalPosition(const Vector3& p);
    void setLocalRotation(const Quaternion& q);
    void setLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(math::euler(degrees)); }

    // World placement.
    Vector3 position() const;
    Quaternion rotation() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(const Vector3& degrees) { setRotation(math::euler(degrees)); }
    /// World scale, exact only without skew.
    Vector3 lossyScale() const;
    void setPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * vec3::forward; }
    Vector3 right() const { return rotation() * vec3::right; }
    Vector3 up() const { return rotation() * vec3::up; }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 transformPoint(const Vector3& p) const;
    Vector3 inverseTransformPoint(const Vector3& p) const;
    Vector3 transformDirection(const Vector3& d) const;
    Vector3 inverseTransformDirection(const Vector3& d) const;
    Vector3 transformVector(const Vector3& v) const;

    enum class Space { Self, World };
    void translate(const Vector3& d, Space space = Space::Self);
    void rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void lookAt(const Vector3& worldPoint, const Vector3& worldUp = vec3::up);
    void lookAt(const Transform& target, const Vector3& worldUp = vec3::up) {
        lookAt(target.position(), worldUp);
    }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// worldPositionStays keeps the world placement; otherwise the local values are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// Makes room for `count` children, so that objects parented to this one later (shots, a
    /// character on a tile) take no allocation in play.
    void reserveChildren(int count) { children_.reserve(static_cast<size_t>(std::max(count, 0))); }
    /// Child by name, or by a path "A/B/C" of names below this transform.
    Transform* find(std::string_view nameOrPath) const;
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }

    /// Increases whenever this transform's world placement may have changed.
    uint64_t version() const { return version_; }
    /// Increases whenever any transform changes (systems use it to skip unchanged frames).
    static uint64_t globalVersion();
    /// A watched transform files itself in its engine's list of moved transforms when its world
    /// placement may have changed (its own move or a parent's), so that the physics world syncs
    /// what moved instead of everything it holds. Counted: one unwatch() for every watch().
    void watch();
    void unwatch();
    bool watched() const { return watchers_ > 0; }
    /// What the watcher keeps here for itself (the physics world: the entry that alone follows
    /// this transform), so that finding its own record from a moved transform reads nothing else.
    void* watchNote() const { return watchNote_; }
    void setWatchNote(void* note) { watchNote_ = note; }

private:
    friend class GameObject;
    friend class Engine;
    void markDirty();
    void attach(Transform* parent, int index);
    void detach();
    void dropChildren();  // their parents are gone already (an object tree released)

    Transform* parent_ = nullptr;
    uint64_t version_ = 0;
    // The engine's list of moved transforms while watched: moving a transform need not look up
    // its object and engine.
    SlotList<Transform>* movedList_ = nullptr;
    void* watchNote_ = nullptr;
    ListSlot movedSlot_;
    mutable bool dirty_ = true;
    bool hasChildren_ = false;  // !children_.empty(), beside what a move touches
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    std::vector<Transform*> children_;
    int watchers_ = 0;
    mutable Matrix4 world_{1.0f};
};

}  // namespace engine
