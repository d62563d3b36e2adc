#pragma once
// Analytics as the game sees it: one process-wide instance with a log level and a session started
// with the keys of both mobile platforms (the service picks the one it runs on), then events.
#include <map>
#include <string>
#include <string_view>

#include "platform/services/ServiceLocator.h"

namespace platform {

class LocalAnalyticsService;

/// How much the service itself writes to the game log, least to most.
enum class AnalyticsLogLevel { None, CriticalOnly, Debug, All };
const char* analyticsLogLevelName(AnalyticsLogLevel level);
/// What became of one call: recorded, dropped before the session, or accepted but not stored.
enum class AnalyticsAnswer { Recorded, NoSession, NotStored };
/// "recorded", "dropped: no session", "not stored: no data folder or the file cannot be written".
const char* analyticsAnswerText(AnalyticsAnswer answer);
/// "none", "critical", "debug", "all" (any case); CriticalOnly for anything else.
AnalyticsLogLevel analyticsLogLevelFromName(std::string_view name);

class AnalyticsService {
public:
    using Params = std::map<std::string, std::string>;
    virtual ~AnalyticsService() = default;
    virtual void setLogLevel(AnalyticsLogLevel level) = 0;
    virtual AnalyticsLogLevel logLevel() const = 0;
    virtual void startSession(std::string_view iosKey, std::string_view androidKey) = 0;
    virtual bool sessionStarted() const = 0;
    virtual AnalyticsAnswer logEvent(std::string_view name, const Params& params = {}) = 0;
    /// A value that describes the player (kept by the service, sent with later events).
    virtual AnalyticsAnswer setUserProperty(std::string_view name, std::string_view value) = 0;
    /// An error the game met, by a short id and a message.
    virtual AnalyticsAnswer logError(std::string_view errorId, std::string_view message) = 0;
};

/// The analytics service the game talks to: the local one unless the platform chose another.
using Analytics = ServiceLocator<AnalyticsService, LocalAnalyticsService>;
extern template class ServiceLocator<AnalyticsService, LocalAnalyticsService>;

}  // namespace platform
