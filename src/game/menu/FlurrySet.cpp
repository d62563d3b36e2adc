#include "game/menu/FlurrySet.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "platform/services/AnalyticsService.h"

namespace dragon {

void FlurrySet::Awake() {
    const auto& keys =
        engine().settings().value("services", nlohmann::json::object()).value("analytics", nlohmann::json::object());
    auto key = [&](const std::string& own, const char* setting) {
        if (!own.empty()) return own;
        auto it = keys.find(setting);
        return it != keys.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto& analytics = platform::Analytics::instance();
    analytics.setLogLevel(platform::AnalyticsLogLevel::All);
    analytics.startSession(key(_iosApiKey, "iosKey"), key(_androidApiKey, "androidKey"));
}

ENGINE_REGISTER(FlurrySet, "FlurrySet") {
    t.field("_iosApiKey", &FlurrySet::_iosApiKey);
    t.field("_androidApiKey", &FlurrySet::_androidApiKey);
}

}  // namespace dragon
