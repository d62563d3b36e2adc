/*
 * Maintains the transform tree and turns local placement into world placement on demand. Local
 * values and the parent link are the source; the world matrix is a cache, rebuilt on reading when
 * the dirty flag is set. A change of placement must therefore end in markDirty(), which walks the
 * subtree, raises versions and files watched transforms. World setters convert to the parent's
 * space and use the local setters, while detach() and attach() only edit links and leave marking
 * to their caller.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
uint64_t g_globalVersion = 0;
}

uint64_t Transform::globalVersion() { return g_globalVersion; }

void Transform::markDirty() {
    ++g_globalVersion;
    if (movedList_) movedList_->add(*this);
    // Children below a dirty parent are dirty already.
    if (dirty_) {
        // Already dirty, yet the walk goes on: each descendant's version must rise and the watched
        // ones must be filed for this move too.
        ++version_;
        if (hasChildren_)
            for (Transform* c : children_) c->markDirty();
        return;
    }
    dirty_ = true;
    ++version_;
    if (hasChildren_)
        for (Transform* c : children_) c->markDirty();
}

void Transform::watch() {
    if (watchers_++ != 0) return;
    movedList_ = &engine().movedTransforms();
    // Only the first watcher gets this far, so the engine counts a transform once however many
    // watch it.
    engine().noteWatched(1);
}

void Transform::unwatch() {
    if (--watchers_ != 0) return;
    movedList_ = nullptr;
    engine().noteWatched(-1);
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    markDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        const Matrix4 local = math::trs(localPosition_, localRotation_, localScale_);
        // Parent on the left, so the local matrix applies to a point first. The call recurses
        // upwards and refreshes dirty ancestors on the way.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

Quaternion Transform::rotation() const {
    // Composed from quaternions, not read from the matrix, whose axes also carry scale.
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setPosition(const Vector3& p) {
    setLocalPosition(parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(p, 1.0f)) : p);
}

void Transform::setRotation(const Quaternion& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
    setPosition(p);
    setRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplied axis by axis, ignoring the rotations in between: scale 2 under a parent of 3
    // gives 6.
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

Vector3 Transform::transformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1));
}
Vector3 Transform::inverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}
Vector3 Transform::transformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::inverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::transformVector(const Vector3& v) const {
    // With w = 0 the translation drops out, but scale still applies, unlike in
    // transformDirection().
    return Vector3(localToWorldMatrix() * Vector4(v, 0));
}

void Transform::translate(const Vector3& d, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(d) : d));
}

void Transform::rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion q = math::angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::lookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 d = worldPoint - position();
    // Within about 1e-6 units there is no usable direction, so the rotation stays.
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(math::lookRotation(d, worldUp));
}

void Transform::detach() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_->hasChildren_ = !sib.empty();
    parent_ = nullptr;
}

void Transform::dropChildren() {
    children_.clear();
    hasChildren_ = false;
}

// Expects a transform without a parent; a negative or too large index appends.
void Transform::attach(Transform* p, int index) {
    parent_ = p;
    if (!p) return;
    auto& sib = p->children_;
    if (index < 0 || index > static_cast<int>(sib.size()))
        sib.push_back(this);
    else
        sib.insert(sib.begin() + index, this);
    p->hasChildren_ = true;
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    if (p && (p == this || p->isChildOf(*this))) return;  // would make a cycle
    // World values are taken before the links change, because they depend on the old parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    detach();
    attach(p, -1);
    if (worldPositionStays) {
        if (p) {
            localPosition_ = Vector3(p->worldToLocalMatrix() * Vector4(wp, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(p->rotation()) * wr);
            const Vector3 ps = p->lossyScale();
            // Divides out the new parent's scale: world 6 under 3 gives local 2. An axis where the
            // parent has 0 gets 0 instead of a division by zero.
            localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                                  ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    markDirty();
    gameObject().engine().activationChanged(gameObject());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::child(int index) const {
    return index >= 0 && index < childCount() ? children_[index] : nullptr;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child of that name wins, without backtracking: given two children "A", the
        // path "A/B" fails if only the second has a "B".
        for (Transform* c : cur->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path gives null, not this transform.
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    Transform* p = parent_;
    detach();
    // The count is taken after detaching: for one of 3 children, index 5 is clamped to 2, the last
    // place.
    attach(p, std::clamp(index, 0, p->childCount()));
}

}  // namespace engine
