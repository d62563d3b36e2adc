#pragma once
// The temporary folder a fuzz target writes its inputs into (an asset folder, a recording): made
// once per process under the system's temporary folder, removed at its end. Logging is off, so
// that millions of inputs do not print millions of load errors.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

class Workspace {
public:
    /// `name` tells the folders of the targets apart ("fuzz-<name>-XXXXXX").
    explicit Workspace(const char* name) {
        engine::Log::setLevel(engine::LogLevel::Off);
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string("fuzz-") + name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
    }
    ~Workspace() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    void write(const std::string& relative, std::string_view text) const {
        const auto file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    void remove(const std::string& relative) const {
        std::error_code ec;
        std::filesystem::remove(root_ / relative, ec);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace fuzz
