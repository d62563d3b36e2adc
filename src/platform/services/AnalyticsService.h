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
    virtual void logEvent(std::string_view name, const Params& params = {}) = 0;
};

/// The analytics service the game talks to: the local one unless the platform chose another.
using Analytics = ServiceLocator<AnalyticsService, LocalAnalyticsService>;
extern template class ServiceLocator<AnalyticsService, LocalAnalyticsService>;

}  // namespace platform
