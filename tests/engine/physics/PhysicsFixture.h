/*
 * Gives physics tests an engine of their own, shortcuts that place boxes, triggers, floors and
 * bodies in it, and a component that turns contact callbacks into strings a test can count. The
 * placing helpers build on `box`, and time moves only when a test calls `frames` or `seconds`.
 * Objects come from the current `engine`, so a test that replaces it has to place its objects
 * again.
 */
#pragma once
// A headless engine with helpers to place colliders and bodies, stepped one physics step per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::test {

/// Writes every contact call its object receives as "event:other".
class ContactLog : public Component {
public:
    std::vector<std::string> events;
    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    void OnTriggerEnter(Collider& c) override { events.push_back("trigger+:" + c.gameObject().name()); }
    void OnTriggerExit(Collider& c) override { events.push_back("trigger-:" + c.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("collision+:" + c.gameObject->name());
        last = c;
    }
    void OnCollisionExit(const Collision& c) override {
        events.push_back("collision-:" + c.gameObject->name());
    }
    // Copy of the latest collision enter. Exits and triggers leave it alone, so it still describes
    // the contact after the objects part.
    Collision last;
};

class PhysicsTest : public ::testing::Test {
public:
    static constexpr float kStep = 0.02f;  // one fixed step per frame

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();

    void frames(int n) { engine->runFrames(n, kStep); }
    // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number loses none:
    // 1.5 s gives 75 frames.
    void seconds(float s) { frames(static_cast<int>(s / kStep + 0.5f)); }

    GameObject& box(const std::string& name, const Vector3& pos, const Vector3& size = Vector3(1),
                    GameObject* parent = nullptr) {
        GameObject& go = engine->createObject(name, parent);
        go.transform().setPosition(pos);
        go.addComponent<BoxCollider>().setSize(size);
        return go;
    }
    GameObject& trigger(const std::string& name, const Vector3& pos, const Vector3& size = Vector3(1)) {
        GameObject& go = box(name, pos, size);
        go.getComponent<BoxCollider>()->setTrigger(true);
        return go;
    }
    /// A floor whose top face is at y = 0.
    GameObject& floor(float half = 20) {
        // The box is 1 high and centred at -0.5, which puts its top at 0. `half` reaches from the
        // centre to an edge, so 20 makes a 40 by 40 floor.
        return box("Floor", Vector3(0, -0.5f, 0), Vector3(2 * half, 1, 2 * half));
    }
    Rigidbody& body(GameObject& go, bool kinematic = false) {
        auto& rb = go.addComponent<Rigidbody>();
        rb.setKinematic(kinematic);
        return rb;
    }
};

}  // namespace engine::test
