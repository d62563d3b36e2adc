#pragma once
// The saved game: 32-bit integers and texts by key, in one SQLite file in the user's data folder.
// Every set outside a transaction is its own committed transaction, so a write that returned
// survives the process being killed; a transaction (begin .. commit) makes several writes land
// together or not at all. save() additionally checkpoints the log into the main file, which makes
// it power-safe. Reads are answered from an in-memory copy of the file that every write updates
// first, so a read costs no query.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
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
    /// ours (a FIFO, a folder or a device included) is moved aside as prefs.db.corrupt-YYYYMMDD-HHMMSS
    /// and the store starts empty; a FIFO, folder or device in the place of SQLite's log beside it is
    /// moved aside as <name>.aside-YYYYMMDD-HHMMSS and the save opens without it. A file
    /// that can be read but not written (read-only file or folder) is read, and the store keeps
    /// later changes in memory with a warning. When the folder or file cannot be used at all the
    /// store keeps its values in memory for this run and says so in the log; it never returns null.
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
    /// Writes the log back into the database file and syncs it; retries pending writes first.
    void save();

    /// Writes between begin() and the matching commit() are one transaction: a kill in between
    /// leaves none of them. Each write is still handed to SQLite at once; nested pairs join the
    /// outermost one.
    void begin();
    void commit();

    /// Writes SQLite refused (disk full, I/O error) are kept in memory and retried at the next
    /// write, at save() and here; true while some are still waiting.
    bool hasPendingWrites() const { return !dirty_.empty() || clearPending_; }
    void retryPendingWrites();

    /// Counts what reached the file (writes, transactions, checkpoints): a copy of the file kept
    /// elsewhere is stale while this differs from the count it was taken at.
    uint64_t commits() const { return commits_; }

    /// Every key in byte order with its value, for state dumps.
    std::vector<std::pair<std::string, Value>> entries() const;
    const std::filesystem::path& file() const { return file_; }
    /// False when the store fell back to memory because its file could not be used.
    bool persistent() const { return persistent_; }
    /// True when the save was read from a file that cannot be written: changes last this run only.
    bool readOnly() const { return readOnly_; }

private:
    struct Statements;
    enum class OpenResult { Ok, NotOurs, Unusable };
    explicit PreferenceStore(std::filesystem::path file);
    OpenResult openFile(std::string& reason);
    bool setAside(std::string_view reason);
    void setAsideOddCompanions();
    bool prepare();
    bool loadValues(sqlite3* db);
    bool readWithoutWriting();
    void close();
    void fail(std::string_view what, int rc) const;

    // Hands the mirror's state of `key` to SQLite; false when SQLite refused it.
    bool writeThrough(const std::string& key);
    void afterWrite(const std::string& key, bool ok);
    bool execute(const char* sql);
    void refused(std::string_view what);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
    bool persistent_ = false;
    bool readOnly_ = false;

    std::map<std::string, Value, std::less<>> values_;
    // Keys whose state in values_ SQLite has not accepted yet; clearPending_: a deleteAll too.
    std::set<std::string, std::less<>> dirty_;
    bool clearPending_ = false;
    uint64_t commits_ = 0;
    bool refusing_ = false;  // logged once per spell of refused writes
    int depth_ = 0;          // nesting of begin()
    bool txnFailed_ = false;
    bool txnCleared_ = false;
    std::vector<std::string> txnKeys_;
};

/// Where a game keeps its saved files: $XDG_DATA_HOME/<gameName>, else ~/.local/share/<gameName>.
std::filesystem::path defaultDataDir(std::string_view gameName);

}  // namespace platform
