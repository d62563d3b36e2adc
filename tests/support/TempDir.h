#pragma once
// A fresh folder per test under GoogleTest's temporary folder, removed with its contents afterwards.
#include <filesystem>
#include <string_view>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// Writes `text` to `relative` below the folder, creating the folders in between.
    std::filesystem::path write(std::string_view relative, std::string_view text) const;

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
