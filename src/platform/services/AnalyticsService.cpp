/*
 * Instantiates the analytics locator and converts the two analytics enums to text, and log levels
 * back from it. The level names must match in both directions, so a new level needs a case in
 * analyticsLogLevelName() and a test in analyticsLogLevelFromName().
 */
#include "platform/services/AnalyticsService.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/services/AnalyticsLocal.h"

namespace platform {
template class ServiceLocator<AnalyticsService, LocalAnalyticsService>;

const char* analyticsLogLevelName(AnalyticsLogLevel level) {
    switch (level) {
        case AnalyticsLogLevel::None:
            return "none";
        case AnalyticsLogLevel::CriticalOnly:
            return "critical";
        case AnalyticsLogLevel::Debug:
            return "debug";
        case AnalyticsLogLevel::All:
            return "all";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "critical";
}

const char* analyticsAnswerText(AnalyticsAnswer answer) {
    switch (answer) {
        case AnalyticsAnswer::Recorded:
            return "recorded";
        case AnalyticsAnswer::NoSession:
            return "dropped: no session";
        case AnalyticsAnswer::NotStored:
            return "not stored: no data folder or the file cannot be written";
    }
    return "recorded";
}

AnalyticsLogLevel analyticsLogLevelFromName(std::string_view name) {
    std::string n(name);
    // std::tolower is undefined for negative values, hence the unsigned char. "Debug" becomes
    // "debug" and matches below; "verbose" matches nothing and gives CriticalOnly.
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (n == "none") return AnalyticsLogLevel::None;
    if (n == "debug") return AnalyticsLogLevel::Debug;
    if (n == "all") return AnalyticsLogLevel::All;
    return AnalyticsLogLevel::CriticalOnly;
}

}  // namespace platform
