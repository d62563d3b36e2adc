#pragma once
// Engine services (physics, tweens, animators, visibility, input...) hook into the frame here.
// A system is created on first use with Engine::system<T>() and lives as long as the engine.
namespace engine {

class Engine;

class System {
public:
    virtual ~System() = default;
    /// Sort key among systems within each phase (lower first).
    virtual int order() const { return 0; }
    /// 1. Before anything else in a frame (input polling).
    virtual void beginFrame() {}
    /// 2. After every FixedUpdate of one fixed step (physics step and contacts).
    virtual void fixedStep(float /*fixedDeltaTime*/) {}
    /// 4. After delayed calls and routines (tweens, animators).
    virtual void lateTick(float /*deltaTime*/) {}
    /// 6. After LateUpdate (visibility).
    virtual void afterLateUpdate() {}
    /// 7. Drawing (front end only).
    virtual void render() {}
    /// A scene was replaced.
    virtual void sceneChanged() {}
};

}  // namespace engine
