#include "game/tiles/objects/FloatingText.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/tiles/core/BrixObjectPool.h"

namespace Brix {

engine::GameObject* FloatingText::Show(engine::Engine& engine, const engine::TemplateRef& tpl,
                                       engine::GameObject* canvas, engine::Vector3 worldPosition,
                                       std::string_view amount) {
    if (!tpl) return nullptr;
    BrixObjectPool* pool = BrixObjectPool::instance();
    engine::GameObject* label = pool ? pool->SpawnObject(tpl) : engine.instantiate(*tpl);
    if (!label) return nullptr;
    FloatingText* self = label->getComponent<FloatingText>();
    if (self) self->fromPool_ = pool != nullptr;
    if (engine::Transform* first = label->transform().child(0))
        if (auto* t = first->gameObject().getComponent<engine::Text>())
            t->setText(std::string(1, '+').append(amount));
    engine::Transform& at = label->transform();
    if (canvas) at.setParent(&canvas->transform(), false);
    // A label back from the pool brings the canvas's scale from its last showing.
    if (self) {
        at.setLocalRotation(self->localRotation_);
        at.setLocalScale(self->localScale_);
    }
    if (engine::Camera* cam = engine::Camera::main()) {
        engine::Vector3 screen = cam->worldToScreenPoint(worldPosition);
        screen.z = 0;
        at.setPosition(screen);
    }
    label->setActive(true);
    return label;
}

void FloatingText::Awake() {
    localRotation_ = transform().localRotation();
    localScale_ = transform().localScale();
}

float FloatingText::clipLength() const {
    if (engine::Animator* a = animator.get()) {
        const auto clips = a->getCurrentAnimatorClipInfo(0);
        if (!clips.empty() && clips.front().length > 0) return clips.front().length;
    }
    return kLifetimeWithoutClip;
}

// The first showing is timed from Start, once the label's animator runs; a label shown again
// from the pool is timed from the moment it is switched on, for as long as the first time.
void FloatingText::Start() {
    lifetime_ = clipLength();
    shownBefore_ = true;
    invoke("Finish", lifetime_);
}

void FloatingText::OnEnable() {
    if (shownBefore_) invoke("Finish", lifetime_);
}

// A label the pool made ahead and parked before it ever started is shown the first time later.
void FloatingText::OnDisable() { cancelInvoke("Finish"); }

void FloatingText::Finish() {
    BrixObjectPool* pool = fromPool_ ? BrixObjectPool::instance() : nullptr;
    if (pool)
        pool->ReleaseObject(&gameObject());
    else
        engine().destroy(&gameObject());
}

ENGINE_REGISTER(FloatingText, "FloatingText") {
    t.field("animator", &FloatingText::animator);
    t.op("Finish", &FloatingText::Finish);
}

}  // namespace Brix
