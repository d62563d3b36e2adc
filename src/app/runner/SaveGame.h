#pragma once
// The saved game of a run: opened once the data folder is locked, reached by the game through
// PlayerPrefs, committed when the app goes to the background and at the end of the run.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class PreferenceStore;
}

namespace app {

class SaveGame {
public:
    SaveGame();
    ~SaveGame();
    SaveGame(const SaveGame&) = delete;
    SaveGame& operator=(const SaveGame&) = delete;

    void open(const std::filesystem::path& dataDir);
    platform::PreferenceStore* store() const { return store_.get(); }
    /// A hash of every saved value, so a replay can tell whether it starts from the recorded save.
    std::string hash() const;
    void commit();
    /// Writes a full disk refused wait in memory; tries them again every few seconds of frames,
    /// not only on the player's next action.
    void retryNowAndThen(uint64_t frame);
    /// Commits and hands the game no store any more.
    void close();

private:
    std::unique_ptr<platform::PreferenceStore> store_;
};

}  // namespace app
