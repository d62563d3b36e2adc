#pragma once
// The saved game: 32-bit integers and texts by key, in one SQLite file in the user's data folder.
// Every set is its own committed transaction, so a write that returned survives the process being
// killed; save() additionally checkpoints the log into the main file, which makes it power-safe.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class PreferenceStore {
  public:
    using Value = std::variant<int32_t, std::string>;

    /// Opens (or creates) `<dataDir>/prefs.db`, creating the folder. A file that is not a database of
    /// ours is moved aside as prefs.db.corrupt-YYYYMMDD-HHMMSS and the store starts empty. When the
    /// folder or file cannot be used at all the store keeps its values in memory for this run and
    /// says so in the log; it never returns null.
    static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& dataDir);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// A key missing or stored as the other type reads as the default.
    int32_t getInt(std::string_view key, int32_t defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    void setInt(std::string_view key, int32_t value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    /// Writes the log back into the database file and syncs it.
    void save();

    /// Every key in byte order with its value, for state dumps.
    std::vector<std::pair<std::string, Value>> entries() const;
    const std::filesystem::path& file() const { return file_; }
    /// False when the store fell back to memory because its file could not be used.
    bool persistent() const { return persistent_; }

  private:
    struct Statements;
    enum class OpenResult { Ok, NotOurs, Unusable };
    explicit PreferenceStore(std::filesystem::path file);
    OpenResult openFile(std::string& reason);
    bool setAside(std::string_view reason);
    void openInMemory();
    bool createAndPrepare();
    void close();
    void fail(std::string_view what, int rc) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
    bool persistent_ = false;
};

/// Where a game keeps its saved files: $XDG_DATA_HOME/<gameName>, else ~/.local/share/<gameName>.
std::filesystem::path defaultDataDir(std::string_view gameName);

}  // namespace platform
