#pragma once
// Base of every scene object and component, and the weak handles that refer to them.
#include <memory>
#include <type_traits>

namespace engine {

class Object;

/// Shared by an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
    Object* object = nullptr;
};

class Object {
public:
    Object() : life_(std::make_shared<LifeToken>(LifeToken{this})) {}
    virtual ~Object() { life_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
    /// True once destroy() was asked for (the object still lives until the end of the frame).
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    std::shared_ptr<LifeToken> life_;
    bool destroyPending_ = false;
};

/// Weak reference to an object or component; tests false once the target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p), token_(p ? p->lifeToken() : nullptr) {}
    Handle(T& p) : Handle(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : ptr_(o.get()), token_(o.get() ? o.token() : nullptr) {}

    T* get() const { return token_ && token_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
