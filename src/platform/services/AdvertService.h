#pragma once
// Rewarded-video adverts as the game sees them: a listener, initialisation with the game's
// identifier, readiness per placement, show, and a result callback. Callbacks always arrive on the
// game thread, during a frame, never from inside the call that caused them.
#include <optional>
#include <string_view>

#include "platform/services/ServiceLocator.h"

namespace platform {

class LocalAdvertService;

enum class AdvertResult { Failed = 0, Skipped = 1, Finished = 2 };
const char* advertResultName(AdvertResult r);

class AdvertListener {
public:
    virtual ~AdvertListener() = default;
    virtual void onAdvertReady(std::string_view /*placement*/) {}
    virtual void onAdvertError(std::string_view /*message*/) {}
    virtual void onAdvertStart(std::string_view /*placement*/) {}
    virtual void onAdvertFinish(std::string_view placement, AdvertResult result) = 0;
};

class AdvertService {
public:
    virtual ~AdvertService() = default;
    /// Listeners are not owned; a listener must remove itself before it goes away.
    virtual void addListener(AdvertListener* listener) = 0;
    virtual void removeListener(AdvertListener* listener) = 0;
    virtual bool isInitialized() const = 0;
    /// `testMode` unset keeps the service's own default.
    virtual void initialize(std::string_view gameId, std::optional<bool> testMode = std::nullopt) = 0;
    virtual bool isReady(std::string_view placement) = 0;
    virtual void show(std::string_view placement) = 0;
    /// True while an advert covers the screen, from show() until it ends; the game's own back
    /// handling stays out of the way meanwhile.
    virtual bool isShowing() const = 0;
};

/// The advert service the game talks to: the local one unless the platform chose another.
using Adverts = ServiceLocator<AdvertService, LocalAdvertService>;
extern template class ServiceLocator<AdvertService, LocalAdvertService>;

}  // namespace platform
