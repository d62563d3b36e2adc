/*
 * UiTest supplies builders that a test chains: setScreen() first when the size matters, then
 * makeCanvas(), then element() or button() for the nodes under it. The builders hand back
 * references to what they created in the engine, so a result can be changed further or passed on
 * as the next parent. expectRect() then compares a resulting rectangle with the wanted one.
 */
#pragma once
// UI trees built in code on a fresh engine: a canvas, then elements placed by anchors.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineTest.h"

namespace uitest {

using namespace engine;

// Left at its defaults this puts both anchors and the pivot at 0.5, so a test sets just the fields
// it is about.
struct Place {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 sizeDelta{100, 100};
};

class UiTest : public testsupport::EngineTest {
protected:
    /// The engine sets the screen from its config when it is made, so this makes it first.
    void setScreen(int w, int h) {
        engine();
        Screen::setSize(w, h);
    }

    UiSystem& ui() { return engine().system<UiSystem>(); }

    Canvas& makeCanvas(const std::string& name = "Canvas", Vector2 reference = {1280, 720}, float match = 0,
                       int order = 0) {
        GameObject& go = engine().createObject(name);
        Canvas& c = go.addComponent<Canvas>();
        c.referenceResolution = reference;
        c.matchWidthOrHeight = match;
        c.sortingOrder = order;
        return c;
    }

    GameObject& element(GameObject& parent, const std::string& name, const Place& p = {}) {
        GameObject& go = engine().createObject(name, &parent);
        RectPlacement& r = go.addComponent<RectPlacement>();
        r.setAnchors(p.anchorMin, p.anchorMax);
        r.setPivot(p.pivot);
        r.setSizeDelta(p.sizeDelta);
        r.setAnchoredPosition(p.position);
        return go;
    }

    // Takes a component, so the Canvas or Button returned by another builder can be the parent
    // directly.
    GameObject& element(Component& parent, const std::string& name, const Place& p = {}) {
        return element(parent.gameObject(), name, p);
    }

    /// An image with a button that counts its clicks.
    Button& button(GameObject& parent, const std::string& name, const Place& p, int* clicks) {
        GameObject& go = element(parent, name, p);
        go.addComponent<Image>();
        Button& b = go.addComponent<Button>();
        // The lambda keeps the pointer, not the count: clicks must be non-null and outlive the
        // button.
        b.onClick.addListener([clicks] { ++*clicks; });
        return b;
    }

    static Vector2 centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
};

// The tolerance is absolute and applies to each number separately; a mismatch in one still lets
// the others be reported.
inline void expectRect(const Rect& actual, const Rect& expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.width, expected.width, tol);
    EXPECT_NEAR(actual.height, expected.height, tol);
}

}  // namespace uitest
