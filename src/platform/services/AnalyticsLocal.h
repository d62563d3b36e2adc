#pragma once
// Analytics that stays on the device: the session start and every event go as one JSON object per
// line to analytics.jsonl in the data folder; at kRotateBytes it becomes analytics.1.jsonl. The log level
// decides what the service also says in the game log; it never decides what is recorded.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/services/AnalyticsService.h"

namespace platform {

class LocalAnalyticsService final : public AnalyticsService {
public:
    LocalAnalyticsService();

    void setLogLevel(AnalyticsLogLevel level) override { level_ = level; }
    AnalyticsLogLevel logLevel() const override { return level_; }
    /// A second start in the same run keeps the running session.
    void startSession(std::string_view iosKey, std::string_view androidKey) override;
    bool sessionStarted() const override { return started_; }
    /// Events before the session starts are dropped.
    AnalyticsAnswer logEvent(std::string_view name, const Params& params = {}) override;
    /// Recorded as the event "user_property" with the name and value as its parameters.
    AnalyticsAnswer setUserProperty(std::string_view name, std::string_view value) override;
    /// Recorded as the event "error" with the id and message as its parameters.
    AnalyticsAnswer logError(std::string_view errorId, std::string_view message) override;

    /// The key the session was started with (the one of the platform this build runs on).
    const std::string& apiKey() const { return apiKey_; }
    /// `<data folder>/analytics.jsonl`; empty while no data folder is set.
    static std::filesystem::path logFile();
    /// The log before the current one filled up.
    static std::filesystem::path previousLogFile();
    static constexpr uintmax_t kRotateBytes = 64 * 1024;
    static const char* platformName();

private:
    bool write(const std::string& line);
    bool says(AnalyticsLogLevel atLeast) const {
        return level_ != AnalyticsLogLevel::None && level_ >= atLeast;
    }

    AnalyticsLogLevel level_ = AnalyticsLogLevel::CriticalOnly;
    bool started_ = false;
    bool warnedNoFolder_ = false;
    std::string apiKey_;
};

}  // namespace platform
