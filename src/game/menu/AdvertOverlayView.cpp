/*
 * Builds the whole overlay in the constructor and keeps handles to the widgets that change later.
 * show() rewrites those from the times it is given, so the view has no clock of its own. Presses
 * leave through the two callbacks passed in: skip from the button, back from the AdvertBackKey on
 * the root. Destroying the view destroys the root object with everything built under it.
 */
#include "game/menu/AdvertOverlayView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "game/menu/AdvertBackKey.h"
#include "platform/services/AdvertLocal.h"

namespace dragon {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// With equal anchors `size` is the child's own size; with anchors spread apart it is added to the
// span between them. The header, anchored from (0, 1) to (1, 1) on the 820 wide card with size
// {-60, 60}, comes out 760 wide and 60 high.
GameObject& uiChild(engine::Engine& e, std::string name, GameObject& parent, Vector2 anchorMin,
                    Vector2 anchorMax, Vector2 size, Vector2 at) {
    GameObject& go = e.createObject(std::move(name), &parent);
    auto& rp = go.addComponent<engine::RectPlacement>();
    rp.setAnchors(anchorMin, anchorMax);
    rp.setSizeDelta(size);
    rp.setAnchoredPosition(at);
    return go;
}

// A radius of 0 leaves the image's shape as it is. The image is returned because the progress bar
// and the skip button go on to use it.
engine::Image& panel(GameObject& go, Color color, float radius) {
    auto& img = go.addComponent<engine::Image>();
    img.setColor(color);
    if (radius > 0) {
        img.setShape(engine::ImageShape::RoundedRectangle);
        img.setCornerRadius(radius);
    }
    return img;
}

engine::Text& label(GameObject& go, std::string_view text, int size, Color color, bool bold,
                    engine::TextAlignment align = engine::TextAlignment::MiddleCenter) {
    auto& t = go.addComponent<engine::Text>();
    t.setText(text);
    t.setFontSize(size);
    t.setColor(color);
    t.setBold(bold);
    t.setAlignment(align);
    // Text takes no presses itself, so the word on the skip button does not get in the button's
    // way.
    t.setRaycastTarget(false);
    return t;
}

}  // namespace

// The local advert service shows its adverts through this view.
void useAdvertOverlayViewAtStart() {
    platform::LocalAdvertService::setOverlayMaker(&AdvertOverlayView::make);
}

AdvertOverlayView::AdvertOverlayView(engine::Engine& e, platform::AdvertOverlayActions actions) {
    GameObject& root = e.createObject("AdvertOverlay");
    e.dontDestroyOnLoad(root);
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    // Sorted above canvases with a lower order, so the backdrop lies over the menu or level behind
    // it.
    canvas.sortingOrder = 1000;

    GameObject& backdrop = e.createObject("Backdrop", &root);
    backdrop.addComponent<engine::RectPlacement>().stretchToParent();
    panel(backdrop, {0.02f, 0.03f, 0.06f, 0.94f}, 0);  // catches every press meant for the game
    // `actions` is this constructor's own copy, so each callback can be moved out once: back here,
    // skip further down.
    root.addComponent<AdvertBackKey>().pressed = std::move(actions.back);

    GameObject& card = uiChild(e, "Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {820, 500}, {0, 0});
    panel(card, {0.11f, 0.14f, 0.22f, 1}, 28);

    GameObject& header = uiChild(e, "Header", card, {0, 1}, {1, 1}, {-60, 60}, {0, -46});
    label(header, "Sponsored video", 30, {0.85f, 0.89f, 1, 1}, true, engine::TextAlignment::MiddleLeft);

    GameObject& screen = uiChild(e, "Screen", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {740, 280}, {0, 20});
    panel(screen, {0.16f, 0.42f, 0.86f, 1}, 18);
    GameObject& caption = uiChild(e, "Caption", screen, {0, 0}, {1, 1}, {-40, -40}, {0, 0});
    label(caption, "Your reward is on its way", 38, Color::white(), true);

    GameObject& track = uiChild(e, "ProgressTrack", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {740, 14}, {0, -140});
    panel(track, {0.05f, 0.07f, 0.12f, 1}, 7);
    GameObject& fill = uiChild(e, "Fill", track, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& fillImg = panel(fill, {1, 0.78f, 0.2f, 1}, 7);
    // The fill is stretched over the full track and uncovered from 0 to 1 by its fill amount, so
    // its rectangle never has to change.
    fillImg.setFillMethod(engine::FillMethod::Horizontal);
    fillImg.setFillAmount(0);
    progress_ = &fillImg;

    GameObject& count = uiChild(e, "Countdown", card, {0, 0}, {0, 0}, {420, 60}, {250, 60});
    countdown_ = &label(count, "", 26, {0.85f, 0.89f, 1, 1}, false, engine::TextAlignment::MiddleLeft);

    GameObject& skipObj = uiChild(e, "SkipButton", card, {1, 0}, {1, 0}, {200, 64}, {-130, 62});
    auto& skipImg = panel(skipObj, {0.95f, 0.95f, 0.98f, 1}, 32);
    auto& button = skipObj.addComponent<engine::Button>();
    button.setTargetGraphic(&skipImg);
    button.onClick.addListener(std::move(actions.skip));
    skipButton_ = &button;
    GameObject& skipText = uiChild(e, "Label", skipObj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    skipLabel_ = &label(skipText, "", 26, {0.11f, 0.14f, 0.22f, 1}, true);

    root_ = &root;
}

std::unique_ptr<platform::AdvertOverlay> AdvertOverlayView::make(engine::Engine& e,
                                                                 platform::AdvertOverlayActions actions) {
    return std::make_unique<AdvertOverlayView>(e, std::move(actions));
}

AdvertOverlayView::~AdvertOverlayView() {
    // The handle is asked first because the object may already be gone before the view is.
    if (GameObject* o = root_.get()) o->engine().destroy(o);
}

// For a 30 s video skippable after 5 s, at 3.2 s the labels read "Reward in 27 s" and "Skip in 2"
// with the button off; at 12.4 s the bar is about 0.41 full, the label reads "Reward in 18 s" and
// the button is on.
void AdvertOverlayView::show(float elapsed, float videoSeconds, float skippableAfter) {
    // The floor keeps a video length of zero from dividing by zero below.
    const float video = std::max(videoSeconds, 0.001f);
    if (auto* p = progress_.get()) p->setFillAmount(std::clamp(elapsed / video, 0.0f, 1.0f));
    if (auto* c = countdown_.get())
        c->setText(
            fmt::format("Reward in {} s", static_cast<int>(std::ceil(std::max(0.0f, video - elapsed)))));
    // The button and its label switch on the same test, and rounding up means a button that is
    // still off never reads "Skip in 0".
    const float untilSkip = skippableAfter - elapsed;
    if (auto* b = skipButton_.get()) b->setInteractable(untilSkip <= 0);
    if (auto* l = skipLabel_.get())
        l->setText(untilSkip <= 0 ? std::string("Skip")
                                  : fmt::format("Skip in {}", static_cast<int>(std::ceil(untilSkip))));
}

}  // namespace dragon
