/*
 * Sends each log line first to the live captures and then, if its level is high enough, to a
 * coloured stderr logger. One shared state, built on first use, holds the list of captures, the
 * level, the frame stamp and the logger. A capture adds itself to the list when constructed and
 * leaves it when destroyed; its own mutex guards its lines, apart from the mutex that guards the
 * list.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    LogLevel level = LogLevel::Info;
    // A negative frame means that lines carry no frame or time.
    std::atomic<int64_t> frame{-1};
    std::atomic<double> seconds{0};
    std::shared_ptr<spdlog::logger> logger;
    LogState() {
        logger = spdlog::stderr_color_mt("game");
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    std::vector<LogCapture*> captures;
    {
        // Copies the list so that this mutex is not held while add() locks each capture's own.
        std::lock_guard lock(s.mutex);
        captures = s.captures;
    }
    for (LogCapture* c : captures) c->add(level, text);
    if (level < s.level) return;
    const int64_t frame = s.frame.load(std::memory_order_relaxed);
    const std::string line = frame < 0 ? std::string(text)
                                       : fmt::format("[frame {}, {:.3f} s] {}", frame,
                                                     s.seconds.load(std::memory_order_relaxed), text);
    switch (level) {
        case LogLevel::Info:
            // The line is passed as an argument, not as the format, so braces in it print as they
            // are.
            s.logger->info("{}", line);
            break;
        case LogLevel::Warning:
            s.logger->warn("{}", line);
            break;
        case LogLevel::Error:
            s.logger->error("{}", line);
            break;
        case LogLevel::Off:
            break;
    }
}

void Log::setFrame(int64_t frame, double gameSeconds) {
    state().seconds.store(gameSeconds, std::memory_order_relaxed);
    state().frame.store(frame, std::memory_order_relaxed);
}

void Log::setLevel(LogLevel level) { state().level = level; }

LogCapture::LogCapture() {
    std::lock_guard lock(state().mutex);
    state().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(state().mutex);
    auto& c = state().captures;
    // Removes by address, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void LogCapture::add(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

// Returns a copy made under the lock, so later writes do not alter it.
std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// An empty fragment matches as soon as one line exists.
bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

int LogCapture::count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
