/*
 * Keeps analytics as JSON lines in a local file. startSession picks one key by build platform and
 * opens the gate; until then logEvent drops what it gets, and user properties and errors pass
 * through logEvent as events with fixed names. Session start and events each build a JSON object
 * and hand its dump to write(), which has appendLine open, fill and close the file for that one
 * line, so no descriptor stays open between calls. The log level gates only the messages in the
 * game log.
 */
#include "platform/services/AnalyticsLocal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/GameSettings.h"
#include "platform/services/DataFolder.h"
#include "platform/services/WallClock.h"

namespace platform {
namespace {

// Appends `text` to a regular file; empty on success, otherwise why not. Opened without blocking and
// judged before writing: a FIFO in the log's place would hold a plain open for ever.
std::string appendLine(const std::filesystem::path& file, const std::string& text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    // A FIFO without a reader (or a device) answers a non-blocking open with ENXIO.
    if (fd < 0) return errno == ENXIO ? "not a regular file" : std::strerror(errno);
    struct stat st {};
    std::string why;
    // Checks the open descriptor, not the path, so the file judged is the one written. A FIFO that
    // has a reader opens without error and is caught here.
    if (::fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    // `why` doubles as the loop guard: a failed check skips the writing but still reaches close().
    // A short write continues where it stopped: if 60 of 100 bytes went out, the next call offers
    // the remaining 40.
    for (size_t done = 0; why.empty() && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            why = n < 0 ? std::strerror(errno) : "nothing written";
        else
            done += static_cast<size_t>(n);
    }
    // An earlier failure keeps its own text; a close error is reported only when all else went
    // well.
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    return why;
}

}  // namespace

LocalAnalyticsService::LocalAnalyticsService() {
    // The starting level is game data; the game may raise or lower it once it runs.
    if (engine::Engine* e = engine::Engine::currentOrNull()) {
        const auto& level = engine::GameSettings::find(e->settings(), {"services", "analytics", "logLevel"});
        if (level.is_string()) level_ = analyticsLogLevelFromName(level.get<std::string>());
    }
}

const char* LocalAnalyticsService::platformName() {
#if defined(__APPLE__)
    // startSession compares this exact text to choose the key, so the two must change together.
    return "ios";
#elif defined(__ANDROID__)
    return "android";
#else
    // The key sent is still the Android one (the phone build's), but the log says where it ran.
    return "linux";
#endif
}

std::filesystem::path LocalAnalyticsService::logFile() {
    const auto& folder = DataFolder::get();
    return folder.empty() ? std::filesystem::path() : folder / "analytics.jsonl";
}

void LocalAnalyticsService::startSession(std::string_view iosKey, std::string_view androidKey) {
    // Returns before the keys are looked at, so a second call cannot change apiKey_.
    if (started_) {
        if (says(AnalyticsLogLevel::Debug)) engine::Log::info("analytics: session already running");
        return;
    }
    apiKey_ = std::string(std::string_view(platformName()) == "ios" ? iosKey : androidKey);
    // started_ stays false here, so a later call with a key can still start the session.
    if (apiKey_.empty()) {
        if (says(AnalyticsLogLevel::CriticalOnly))
            engine::Log::error("analytics: no key for {}, the session is not started", platformName());
        return;
    }
    started_ = true;
    nlohmann::json line{{"time", WallClock::now().toString()},
                        {"event", "session_start"},
                        {"platform", platformName()},
                        {"apiKey", apiKey_}};
    write(line.dump());
    if (says(AnalyticsLogLevel::Debug))
        engine::Log::info("analytics: session started for {}", platformName());
}

AnalyticsAnswer LocalAnalyticsService::logEvent(std::string_view name, const Params& params) {
    if (!started_) {
        if (says(AnalyticsLogLevel::Debug))
            engine::Log::info("analytics: event \"{}\" before the session, dropped", name);
        return AnalyticsAnswer::NoSession;
    }
    nlohmann::json line{{"time", WallClock::now().toString()}, {"event", std::string(name)}};
    // Nested under its own key, so a parameter called "time" cannot replace the event's time.
    if (!params.empty()) line["params"] = params;
    const bool stored = write(line.dump());
    if (says(AnalyticsLogLevel::All)) engine::Log::info("analytics: {}", line.dump());
    return stored ? AnalyticsAnswer::Recorded : AnalyticsAnswer::NotStored;
}

AnalyticsAnswer LocalAnalyticsService::setUserProperty(std::string_view name, std::string_view value) {
    // For example, ("level", "7") is stored with "event":"user_property" and
    // "params":{"name":"level","value":"7"}.
    return logEvent("user_property", {{"name", std::string(name)}, {"value", std::string(value)}});
}

AnalyticsAnswer LocalAnalyticsService::logError(std::string_view errorId, std::string_view message) {
    return logEvent("error", {{"id", std::string(errorId)}, {"message", std::string(message)}});
}

bool LocalAnalyticsService::write(const std::string& line) {
    const auto file = logFile();
    if (file.empty()) {
        if (!warnedNoFolder_ && says(AnalyticsLogLevel::CriticalOnly))
            engine::Log::warning("analytics: no data folder is set, events are not recorded");
        warnedNoFolder_ = true;
        return false;
    }
    std::error_code ec;
    // `ec` is not examined: if the folder is still missing, the open in appendLine fails and gives
    // the reason.
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string why = appendLine(file, line + '\n');
    if (!why.empty() && says(AnalyticsLogLevel::CriticalOnly))
        engine::Log::error("analytics: cannot write {}: {}", file.string(), why);
    return why.empty();
}

}  // namespace platform
