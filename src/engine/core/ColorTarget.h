#pragma once
// Anything whose colour can be faded or tinted (UI images and labels, renderer materials), so that
// colour and alpha tweens work on all of them without knowing their modules.
#include "engine/math/Vector.h"

namespace engine {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color tweenColor() const = 0;
    virtual void setTweenColor(const Color& c) = 0;
};

}  // namespace engine
