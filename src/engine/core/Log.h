#pragma once
// The game log: info, warning and error lines through spdlog. Tests capture lines with LogCapture.
#include <spdlog/fmt/fmt.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Off };

class Log {
public:
    static void write(LogLevel level, std::string_view text);
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    template <class... A>
    static void info(fmt::format_string<A...> f, A&&... a) {
        info(std::string_view(fmt::format(f, std::forward<A>(a)...)));
    }
    template <class... A>
    static void warning(fmt::format_string<A...> f, A&&... a) {
        warning(std::string_view(fmt::format(f, std::forward<A>(a)...)));
    }
    template <class... A>
    static void error(fmt::format_string<A...> f, A&&... a) {
        error(std::string_view(fmt::format(f, std::forward<A>(a)...)));
    }
    /// Lines below this level are dropped from the console (captures still see them).
    static void setLevel(LogLevel level);
    /// Console lines also name this frame and game time ("[frame 120, 2.000 s]"), so that a run
    /// that does not go at the wall clock's pace can be read against its frames; -1 stops it.
    /// Captured lines are the text alone.
    static void setFrame(int64_t frame, double gameSeconds);
};

struct LogLine {
    LogLevel level;
    std::string text;
};

/// Records every line written while it is alive (nesting allowed).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<LogLine> lines() const;
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    int count(LogLevel level) const;
    void clear();

private:
    friend class Log;
    void add(LogLevel level, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
