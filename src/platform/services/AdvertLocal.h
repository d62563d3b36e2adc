#pragma once
// An advert service that needs no network: it becomes ready a moment after initialisation, and
// showing a placement covers the screen with an overlay (made by the game, see AdvertOverlay) that
// counts down, offers a skip button after a few seconds and reports Finished, Skipped or Failed.
// The back key skips it where the skip button would, and is swallowed before that. Its timings (and a switch
// that makes it fail or never become ready) come from "services.adverts" in game.json or from configure().
#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AdvertOverlay.h"
#include "platform/services/AdvertService.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace platform {

struct LocalAdvertSettings {
    enum class Behaviour { Play, Fail, NeverReady };
    float readyAfterSeconds = 1;
    float skippableAfterSeconds = 3;
    float videoSeconds = 15;
    bool testMode = true;
    Behaviour behaviour = Behaviour::Play;

    /// Reads the "services.adverts" object; missing keys keep their defaults.
    static LocalAdvertSettings fromJson(const nlohmann::json& adverts);
};

class LocalAdvertService final : public AdvertService {
public:
    LocalAdvertService();
    ~LocalAdvertService() override;

    void addListener(AdvertListener* listener) override;
    void removeListener(AdvertListener* listener) override;
    bool isInitialized() const override { return initialized_; }
    void initialize(std::string_view gameId, std::optional<bool> testMode = std::nullopt) override;
    bool isReady(std::string_view placement) override;
    void show(std::string_view placement) override;
    bool isShowing() const override { return showing_; }

    /// Fixes the settings (otherwise read from the running engine's game.json at initialisation).
    void configure(const LocalAdvertSettings& settings);
    const LocalAdvertSettings& settings() const { return settings_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    /// How every local service builds its overlay from now on (the game's UI sets it once).
    static void setOverlayMaker(AdvertOverlayMaker maker);
    /// The overlay's root object while an advert shows ("AdvertOverlay").
    engine::GameObject* overlay() const { return overlay_ ? overlay_->root() : nullptr; }
    /// What the overlay's skip button does; ignored before the advert may be skipped.
    void skip();
    /// The back key while the advert shows: as the skip button once the advert may be skipped,
    /// nothing before. The advert ends on the frame's advert tick, so every other receiver of
    /// the same press still sees it showing and leaves the press alone.
    void back();

    /// Advances timers and delivers queued callbacks; the engine calls it once per frame.
    void tick(float unscaledDt);

    // Used by the per-engine pump.
    static void tickAll(engine::Engine& from, float unscaledDt);
    static void engineGone(engine::Engine& engine);

private:
    struct Event {
        enum Kind { Ready, Error, Start, Finish } kind;
        std::string text;  // placement or message
        AdvertResult result = AdvertResult::Failed;
    };
    void attach();
    void queue(Event::Kind kind, std::string text, AdvertResult result = AdvertResult::Failed);
    void deliver();
    void finish(AdvertResult result);
    void updateOverlay();
    void reload();

    LocalAdvertSettings settings_;
    bool configured_ = false;
    bool initialized_ = false;
    bool ready_ = false;
    float untilReady_ = 0;
    std::string gameId_;
    bool testMode_ = true;

    bool showing_ = false;
    std::string placement_;
    float elapsed_ = 0;
    bool backPressed_ = false;
    std::unique_ptr<AdvertOverlay> overlay_;

    std::vector<AdvertListener*> listeners_;
    std::deque<Event> events_;
    engine::Engine* attached_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
