#include "platform/services/AdvertLocal.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/data/GameSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/Text.h"
#include "platform/services/AdvertBackKey.h"

namespace platform {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Never freed: the process-wide service may outlive every other static at exit.
std::vector<LocalAdvertService*>& liveServices() {
    static auto* s = new std::vector<LocalAdvertService*>;
    return *s;
}

// Ticks the local services attached to its engine, after the frame's updates, so callbacks land
// on the game thread at a fixed place in the frame.
class AdvertPump final : public engine::System {
public:
    explicit AdvertPump(engine::Engine& e) : engine_(e) {}
    ~AdvertPump() override { LocalAdvertService::engineGone(engine_); }
    int order() const override { return 50; }
    void lateTick(float) override { LocalAdvertService::tickAll(engine_, engine_.time().unscaledDeltaTime); }

private:
    engine::Engine& engine_;
};

bool isGameId(std::string_view id) {
    return id.size() == 7 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

GameObject& uiChild(engine::Engine& e, std::string name, GameObject& parent, Vector2 anchorMin,
                    Vector2 anchorMax, Vector2 size, Vector2 at) {
    GameObject& go = e.createObject(std::move(name), &parent);
    auto& rp = go.addComponent<engine::RectPlacement>();
    rp.setAnchors(anchorMin, anchorMax);
    rp.setSizeDelta(size);
    rp.setAnchoredPosition(at);
    return go;
}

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
    t.setRaycastTarget(false);
    return t;
}

}  // namespace

// Every engine gets a pump, so a service whose engine ended carries on in the next one.
void addAdvertPumpAtStart() {
    engine::Engine::addStartupHook([](engine::Engine& e) { e.system<AdvertPump>(); });
}

const char* advertResultName(AdvertResult r) {
    switch (r) {
        case AdvertResult::Failed:
            return "Failed";
        case AdvertResult::Skipped:
            return "Skipped";
        case AdvertResult::Finished:
            return "Finished";
    }
    return "?";
}

LocalAdvertSettings LocalAdvertSettings::fromJson(const nlohmann::json& j) {
    LocalAdvertSettings s;
    if (!j.is_object()) return s;
    auto num = [&](const char* key, float& out) {
        // Held to a day: a larger or non-finite wait would leave the advert never ready.
        if (auto it = j.find(key); it != j.end() && it->is_number())
            out = static_cast<float>(std::clamp(it->get<double>(), 0.0, 86400.0));
    };
    num("readyAfterSeconds", s.readyAfterSeconds);
    num("skippableAfterSeconds", s.skippableAfterSeconds);
    num("videoSeconds", s.videoSeconds);
    if (auto it = j.find("testMode"); it != j.end() && it->is_boolean()) s.testMode = it->get<bool>();
    if (auto it = j.find("behaviour"); it != j.end() && it->is_string()) {
        const std::string b = it->get<std::string>();
        if (b == "fail")
            s.behaviour = Behaviour::Fail;
        else if (b == "neverReady")
            s.behaviour = Behaviour::NeverReady;
        else if (b == "play")
            s.behaviour = Behaviour::Play;
        else
            engine::Log::warning("adverts: unknown behaviour \"{}\", playing adverts normally", b);
    }
    return s;
}

LocalAdvertService::LocalAdvertService() { liveServices().push_back(this); }

LocalAdvertService::~LocalAdvertService() {
    *alive_ = false;
    std::erase(liveServices(), this);
    if (GameObject* o = overlay_.get()) o->engine().destroy(o);
}

void LocalAdvertService::configure(const LocalAdvertSettings& s) {
    settings_ = s;
    configured_ = true;
}

void LocalAdvertService::addListener(AdvertListener* l) {
    attach();
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void LocalAdvertService::removeListener(AdvertListener* l) {
    // Cleared rather than erased: a listener may leave while callbacks are being delivered.
    std::replace(listeners_.begin(), listeners_.end(), l, static_cast<AdvertListener*>(nullptr));
}

void LocalAdvertService::initialize(std::string_view gameId, std::optional<bool> testMode) {
    attach();
    if (initialized_) return;
    if (!configured_) {
        if (engine::Engine* e = engine::Engine::currentOrNull())
            settings_ = LocalAdvertSettings::fromJson(
                engine::GameSettings::find(e->settings(), {"services", "adverts"}));
    }
    if (!isGameId(gameId)) {
        queue(Event::Error,
              "adverts: the game identifier \"" + std::string(gameId) + "\" is not 7 decimal digits");
        return;
    }
    gameId_ = std::string(gameId);
    testMode_ = testMode.value_or(settings_.testMode);
    initialized_ = true;
    reload();
}

void LocalAdvertService::reload() {
    ready_ = false;
    untilReady_ = settings_.readyAfterSeconds;
}

bool LocalAdvertService::isReady(std::string_view placement) {
    attach();
    return initialized_ && ready_ && !showing_ && !placement.empty();
}

void LocalAdvertService::show(std::string_view placement) {
    attach();
    const std::string p(placement);
    if (showing_) {
        queue(Event::Error, "adverts: \"" + p + "\" asked for while an advert is showing");
        return;
    }
    if (!initialized_ || !ready_) {
        queue(Event::Error, "adverts: \"" + p + "\" is not ready");
        queue(Event::Finish, p, AdvertResult::Failed);
        return;
    }
    placement_ = p;
    if (settings_.behaviour == LocalAdvertSettings::Behaviour::Fail) {
        queue(Event::Start, p);
        queue(Event::Error, "adverts: \"" + p + "\" could not be played");
        queue(Event::Finish, p, AdvertResult::Failed);
        reload();
        return;
    }
    showing_ = true;
    elapsed_ = 0;
    backPressed_ = false;
    buildOverlay();
    queue(Event::Start, p);
}

void LocalAdvertService::skip() {
    if (!showing_ || elapsed_ < settings_.skippableAfterSeconds) return;
    finish(AdvertResult::Skipped);
}

void LocalAdvertService::back() {
    if (showing_ && elapsed_ >= settings_.skippableAfterSeconds) backPressed_ = true;
}

void LocalAdvertService::finish(AdvertResult result) {
    showing_ = false;
    if (GameObject* o = overlay_.get()) o->engine().destroy(o);
    overlay_.reset();
    queue(Event::Finish, placement_, result);
    reload();
}

void LocalAdvertService::tick(float dt) {
    if (initialized_ && !ready_ && settings_.behaviour != LocalAdvertSettings::Behaviour::NeverReady &&
        !showing_) {
        untilReady_ -= dt;
        if (untilReady_ <= 0) {
            ready_ = true;
            queue(Event::Ready, "video");
        }
    }
    if (showing_) {
        if (!overlay_) {
            queue(Event::Error, "adverts: the advert overlay went away before the advert ended");
            finish(AdvertResult::Failed);
        } else if (backPressed_) {
            finish(AdvertResult::Skipped);
        } else {
            elapsed_ += dt;
            if (elapsed_ >= settings_.videoSeconds)
                finish(AdvertResult::Finished);
            else
                updateOverlay();
        }
    }
    deliver();
}

void LocalAdvertService::tickAll(engine::Engine& from, float dt) {
    // A callback may create or drop a service, so the walk is over a snapshot. The snapshot's
    // storage is kept from frame to frame (a nested walk, which no caller makes today, gets its own).
    static std::vector<LocalAdvertService*> kept;
    static bool walking = false;
    std::vector<LocalAdvertService*> nested;
    std::vector<LocalAdvertService*>& services = walking ? nested : kept;
    const bool outer = !walking;
    walking = true;
    services.assign(liveServices().begin(), liveServices().end());
    for (LocalAdvertService* s : services)
        if (std::find(liveServices().begin(), liveServices().end(), s) != liveServices().end()) {
            if (!s->attached_) s->attached_ = &from;
            if (s->attached_ == &from) s->tick(dt);
        }
    if (outer) walking = false;
}

void LocalAdvertService::engineGone(engine::Engine& e) {
    for (LocalAdvertService* s : liveServices())
        if (s->attached_ == &e) s->attached_ = nullptr;
}

void LocalAdvertService::attach() {
    engine::Engine* e = engine::Engine::currentOrNull();
    if (!e) return;
    if (attached_ != e || !e->findSystem<AdvertPump>()) {
        e->system<AdvertPump>();
        attached_ = e;
    }
}

void LocalAdvertService::queue(Event::Kind kind, std::string text, AdvertResult result) {
    events_.push_back(Event{kind, std::move(text), result});
}

void LocalAdvertService::deliver() {
    std::erase(listeners_, nullptr);
    while (!events_.empty()) {
        const Event ev = events_.front();
        events_.pop_front();
        if (ev.kind == Event::Error) engine::Log::info("{}", ev.text);
        const auto listeners = listeners_;
        for (AdvertListener* l : listeners) {
            // Skip listeners removed by an earlier callback of this event.
            if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
            switch (ev.kind) {
                case Event::Ready:
                    l->onAdvertReady(ev.text);
                    break;
                case Event::Error:
                    l->onAdvertError(ev.text);
                    break;
                case Event::Start:
                    l->onAdvertStart(ev.text);
                    break;
                case Event::Finish:
                    l->onAdvertFinish(ev.text, ev.result);
                    break;
            }
        }
        std::erase(listeners_, nullptr);
    }
}

// ---------------------------------------------------------------- overlay

void LocalAdvertService::buildOverlay() {
    engine::Engine* e = engine::Engine::currentOrNull();
    if (!e) return;
    GameObject& root = e->createObject("AdvertOverlay");
    e->dontDestroyOnLoad(root);
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = 1000;

    GameObject& backdrop = e->createObject("Backdrop", &root);
    backdrop.addComponent<engine::RectPlacement>().stretchToParent();
    panel(backdrop, {0.02f, 0.03f, 0.06f, 0.94f}, 0);  // catches every press meant for the game
    std::weak_ptr<bool> alive = alive_;
    root.addComponent<AdvertBackKey>().pressed = [this, alive] {
        if (auto a = alive.lock(); a && *a) back();
    };

    GameObject& card = uiChild(*e, "Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {820, 500}, {0, 0});
    panel(card, {0.11f, 0.14f, 0.22f, 1}, 28);

    GameObject& header = uiChild(*e, "Header", card, {0, 1}, {1, 1}, {-60, 60}, {0, -46});
    label(header, "Sponsored video", 30, {0.85f, 0.89f, 1, 1}, true, engine::TextAlignment::MiddleLeft);

    GameObject& screen = uiChild(*e, "Screen", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {740, 280}, {0, 20});
    panel(screen, {0.16f, 0.42f, 0.86f, 1}, 18);
    GameObject& caption = uiChild(*e, "Caption", screen, {0, 0}, {1, 1}, {-40, -40}, {0, 0});
    label(caption, "Your reward is on its way", 38, Color::white(), true);

    GameObject& track = uiChild(*e, "ProgressTrack", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {740, 14}, {0, -140});
    panel(track, {0.05f, 0.07f, 0.12f, 1}, 7);
    GameObject& fill = uiChild(*e, "Fill", track, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& fillImg = panel(fill, {1, 0.78f, 0.2f, 1}, 7);
    fillImg.setFillMethod(engine::FillMethod::Horizontal);
    fillImg.setFillAmount(0);
    progress_ = &fillImg;

    GameObject& count = uiChild(*e, "Countdown", card, {0, 0}, {0, 0}, {420, 60}, {250, 60});
    countdown_ = &label(count, "", 26, {0.85f, 0.89f, 1, 1}, false, engine::TextAlignment::MiddleLeft);

    GameObject& skipObj = uiChild(*e, "SkipButton", card, {1, 0}, {1, 0}, {200, 64}, {-130, 62});
    auto& skipImg = panel(skipObj, {0.95f, 0.95f, 0.98f, 1}, 32);
    auto& button = skipObj.addComponent<engine::Button>();
    button.setTargetGraphic(&skipImg);
    button.onClick.addListener([this, alive] {
        if (auto a = alive.lock(); a && *a) skip();
    });
    skipButton_ = &button;
    GameObject& skipText = uiChild(*e, "Label", skipObj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    skipLabel_ = &label(skipText, "", 26, {0.11f, 0.14f, 0.22f, 1}, true);

    overlay_ = &root;
    updateOverlay();
}

void LocalAdvertService::updateOverlay() {
    const float video = std::max(settings_.videoSeconds, 0.001f);
    if (auto* p = progress_.get()) p->setFillAmount(std::clamp(elapsed_ / video, 0.0f, 1.0f));
    if (auto* c = countdown_.get())
        c->setText(
            fmt::format("Reward in {} s", static_cast<int>(std::ceil(std::max(0.0f, video - elapsed_)))));
    const float untilSkip = settings_.skippableAfterSeconds - elapsed_;
    if (auto* b = skipButton_.get()) b->setInteractable(untilSkip <= 0);
    if (auto* l = skipLabel_.get())
        l->setText(untilSkip <= 0 ? std::string("Skip")
                                  : fmt::format("Skip in {}", static_cast<int>(std::ceil(untilSkip))));
}

}  // namespace platform
