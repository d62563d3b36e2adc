#pragma once
// The single-instance pattern: the first object of a class keeps the instance (and may survive
// scene loads); a later copy destroys its own object.
#include "engine/core/Engine.h"

namespace engine {

template <class T>
class SingleInstance {
public:
    static T* instance() { return instance_.get(); }

    /// Call from Awake. Returns false when `self` is a later copy; its object is then destroyed.
    static bool claim(T& self, bool surviveSceneLoads) {
        if (T* existing = instance_.get(); existing && existing != &self) {
            self.engine().destroy(&self.gameObject());
            return false;
        }
        instance_ = &self;
        if (surviveSceneLoads)
            self.engine().dontDestroyOnLoad(self.gameObject().transform().root().gameObject());
        return true;
    }
    /// Call from OnDestroy.
    static void release(T& self) {
        if (instance_.get() == &self) instance_.reset();
    }

private:
    static inline Handle<T> instance_;
};

}  // namespace engine
