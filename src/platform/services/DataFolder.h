#pragma once
// The folder the running game keeps its files in (saved game, analytics log). The app sets it from
// --data-dir before the first scene; services that write files ask here instead of guessing.
#include <filesystem>

namespace platform {

class DataFolder {
public:
    static void set(std::filesystem::path folder);
    /// Empty until set.
    static const std::filesystem::path& get();
    static void clear();
};

}  // namespace platform
