/*
 * Starts the analytics session as the object awakens, choosing a key for each platform.
 */
#include "game/menu/FlurrySet.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/GameSettings.h"
#include "platform/services/AnalyticsService.h"

namespace dragon {

void FlurrySet::Awake() {
    // A key filled in on the component wins; an empty one falls back to the game settings under
    // services, analytics.
    auto key = [&](const std::string& own, const char* setting) {
        return own.empty()
                   ? engine::GameSettings::text(engine().settings(), {"services", "analytics", setting})
                   : own;
    };
    auto& analytics = platform::Analytics::instance();
    // The log level is set first, so it already applies when the session starts.
    analytics.setLogLevel(platform::AnalyticsLogLevel::All);
    analytics.startSession(key(_iosApiKey, "iosKey"), key(_androidApiKey, "androidKey"));
}

ENGINE_REGISTER(FlurrySet, "FlurrySet") {
    t.field("_iosApiKey", &FlurrySet::_iosApiKey);
    t.field("_androidApiKey", &FlurrySet::_androidApiKey);
}

}  // namespace dragon
