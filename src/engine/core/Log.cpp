/*
 * Sends each line first to the live captures, then to a colored stderr logger if its level passes
 * the threshold. The shared state is built on first use, and captures add and remove themselves in
 * it under its mutex. Each capture guards its own lines with a second mutex.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    LogLevel level = LogLevel::Info;
    std::shared_ptr<spdlog::logger> logger;
    LogState() {
        // spdlog registers the logger by name and throws on a duplicate, so this constructor must
        // run once; the static in state() sees to that.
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
        // The list is copied so that this lock is released before add() takes a capture's own
        // mutex; the two are never held together here.
        std::lock_guard lock(s.mutex);
        captures = s.captures;
    }
    for (LogCapture* c : captures) c->add(level, text);
    // With the level at Off, Info, Warning and Error all compare lower and stay off the console.
    if (level < s.level) return;
    switch (level) {
        case LogLevel::Info:
            // The text is passed as an argument, not as the format, so braces in it are printed as
            // they are.
            s.logger->info("{}", text);
            break;
        case LogLevel::Warning:
            s.logger->warn("{}", text);
            break;
        case LogLevel::Error:
            s.logger->error("{}", text);
            break;
        case LogLevel::Off:
            break;
    }
}

void Log::setLevel(LogLevel level) { state().level = level; }
LogLevel Log::level() { return state().level; }

LogCapture::LogCapture() {
    std::lock_guard lock(state().mutex);
    state().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(state().mutex);
    auto& c = state().captures;
    // Removal is by pointer, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void LogCapture::add(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    // Copies the text, since the view may refer to a temporary formatted string.
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock; lines written later do not appear in it.
    return lines_;
}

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
