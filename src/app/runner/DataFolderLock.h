#pragma once
// The data folder of a run (--data-dir, or the player's own) and the lock on it: a second copy of
// the game must not even read a save the first one is writing.
#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class InstanceLock;
}

namespace app {

class DataFolderLock {
public:
    DataFolderLock();
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Makes `option` (empty: the default folder) the data folder and locks it; false, having told
    /// the player, when another copy of the game holds it.
    bool acquire(const std::string& option);
    void release();
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<platform::InstanceLock> lock_;
};

}  // namespace app
