#include "platform/services/PreferenceStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "platform/services/WallClock.h"

namespace platform {
namespace {

using engine::Log;

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a statement when a call is done with it, so no read transaction stays open between calls
// (an open one would pin the log and stop checkpoints).
class Use {
  public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    ~Use() { sqlite3_reset(s_); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

  private:
    sqlite3_stmt* s_;
};

int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
    static const char kEmpty[] = "";
    return sqlite3_bind_text64(s, index, text.data() ? text.data() : kEmpty, text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

bool inInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Runs a statement that yields at most one text cell; rc is the first failing code, if any.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        out = columnText(s, 0);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

// True for a missing or empty file (SQLite starts a new database there) and for one that begins with
// a whole SQLite header.
bool hasDatabaseHeader(const std::filesystem::path& file, std::string& reason) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;
    char header[100];
    in.read(header, sizeof header);
    const auto got = in.gcount();
    if (got == 0) return true;
    if (got < static_cast<std::streamsize>(sizeof header)) {
        reason = fmt::format("only {} bytes long", got);
        return false;
    }
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        reason = "not an SQLite database";
        return false;
    }
    return true;
}

// The integrity report can run to many lines; the first few say enough for the log.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    if (text.size() > 200) text = text.substr(0, 200) + "...";
    return text;
}

std::string timestamp() {
    const DateTime t = WallClock::now();
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::filesystem::path withSuffix(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path out = p;
    out += std::string(suffix);
    return out;
}

}  // namespace

struct PreferenceStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* all = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {get, has, set, erase, eraseAll, all}) sqlite3_finalize(s);
    }
};

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

PreferenceStore::~PreferenceStore() { close(); }

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::filesystem::path& dataDir) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(dataDir / "prefs.db"));
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Log::error("Cannot create the data folder {}: {}; preferences are kept in memory for this run",
                   dataDir.string(), ec.message());
        store->openInMemory();
        return store;
    }
    std::string reason;
    OpenResult result = store->openFile(reason);
    if (result == OpenResult::NotOurs) {
        store->close();
        result = store->setAside(reason) ? store->openFile(reason) : OpenResult::Unusable;
    }
    if (result != OpenResult::Ok) {
        store->close();
        Log::error("Cannot use the preference file {} ({}); preferences are kept in memory for this run",
                   store->file_.string(), reason);
        store->openInMemory();
        return store;
    }
    store->persistent_ = true;
    return store;
}

PreferenceStore::OpenResult PreferenceStore::openFile(std::string& reason) {
    // Judge a foreign file before SQLite opens it: closing a connection on it would delete a -wal
    // lying next to it, and that may be all that is left of the player's progress.
    if (!hasDatabaseHeader(file_, reason)) return OpenResult::NotOurs;
    int rc = sqlite3_open_v2(file_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto failed = [&](int code) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return isCorruption(code) ? OpenResult::NotOurs : OpenResult::Unusable;
    };
    if (rc != SQLITE_OK) return failed(rc);

    // One game owns its save: holding the lock for the whole session keeps the log index in our own
    // memory, so a read is a plain lookup instead of file locking calls, and a second copy of the game
    // cannot interleave writes. There is no busy wait, since the owner never lets go before it closes.
    // It has to be chosen before WAL mode is entered.
    if ((rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return failed(rc);
    }
    // The first statement reads the header, so a damaged file fails here.
    std::string mode;
    if ((rc = queryText(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failed(rc);
    if (mode != "wal")
        Log::warning("Preference file {} runs in journal mode '{}', not WAL", file_.string(), mode);
    // In WAL mode NORMAL writes each commit to the log before returning; only power loss, not a killed
    // process, can take back the latest commits, and save() covers that by checkpointing.
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return failed(rc);
    }
    std::string check;
    if ((rc = queryText(db_, "PRAGMA quick_check", check)) != SQLITE_OK) return failed(rc);
    if (check != "ok") {
        reason = "integrity check: " + oneLine(check);
        return OpenResult::NotOurs;
    }

    // Our schema is one table of (key, value); a fresh file has no tables at all.
    sqlite3_stmt* info = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                                 &info, nullptr)) != SQLITE_OK) {
        return failed(rc);
    }
    std::vector<std::pair<std::string, int>> columns;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW)
        columns.emplace_back(columnText(info, 0), sqlite3_column_int(info, 1));
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) return failed(rc);
    if (columns.empty()) {
        std::string tables;
        if ((rc = queryText(db_, "SELECT count(*) FROM sqlite_master", tables)) != SQLITE_OK)
            return failed(rc);
        if (tables != "0") {
            reason = "no preference table";
            return OpenResult::NotOurs;
        }
    } else if (columns != std::vector<std::pair<std::string, int>>{{"key", 1}, {"value", 0}}) {
        reason = "unexpected preference table layout";
        return OpenResult::NotOurs;
    }
    if (!createAndPrepare()) {
        rc = sqlite3_errcode(db_);
        return failed(rc);
    }
    return OpenResult::Ok;
}

bool PreferenceStore::createAndPrepare() {
    // No declared type on value, so SQLite keeps integers and texts exactly as they were bound.
    if (sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS prefs (key TEXT NOT NULL PRIMARY KEY, value NOT NULL) "
                     "WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    auto st = std::make_unique<Statements>();
    const std::pair<sqlite3_stmt**, const char*> sql[] = {
        {&st->get, "SELECT value FROM prefs WHERE key = ?1"},
        {&st->has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&st->set, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)"},
        {&st->erase, "DELETE FROM prefs WHERE key = ?1"},
        {&st->eraseAll, "DELETE FROM prefs"},
        {&st->all, "SELECT key, value FROM prefs ORDER BY key"},
    };
    for (const auto& [slot, text] : sql) {
        if (sqlite3_prepare_v3(db_, text, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK)
            return false;
    }
    st_ = std::move(st);
    return true;
}

bool PreferenceStore::setAside(std::string_view reason) {
    const std::filesystem::path base = withSuffix(file_, ".corrupt-" + timestamp());
    std::filesystem::path aside = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = withSuffix(base, "-" + std::to_string(n));
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        // Never delete a save we could not move: the player may still get it back by hand.
        Log::error("Preference file {} is unreadable ({}) and could not be moved to {}: {}", file_.string(),
                   reason, aside.string(), ec.message());
        return false;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const auto from = withSuffix(file_, companion);
        if (std::filesystem::exists(from, ec))
            std::filesystem::rename(from, withSuffix(aside, companion), ec);
    }
    Log::error("Preference file {} is unreadable ({}); moved it to {} and started with empty preferences",
               file_.string(), reason, aside.string());
    return true;
}

void PreferenceStore::openInMemory() {
    persistent_ = false;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        !createAndPrepare()) {
        Log::error("Preferences are unavailable: {}", db_ ? sqlite3_errmsg(db_) : "out of memory");
        close();
    }
}

void PreferenceStore::close() {
    st_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PreferenceStore::fail(std::string_view what, int rc) const {
    Log::error("Preference {} failed in {}: {}", what, file_.string(),
               db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
}

int32_t PreferenceStore::getInt(std::string_view key, int32_t defaultValue) const {
    if (!st_) return defaultValue;
    sqlite3_stmt* s = st_->get;
    Use use(s);
    bindText(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return defaultValue;
        const int64_t v = sqlite3_column_int64(s, 0);
        return inInt32(v) ? static_cast<int32_t>(v) : defaultValue;
    }
    if (rc != SQLITE_DONE) fail("read", rc);
    return defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    if (!st_) return std::string(defaultValue);
    sqlite3_stmt* s = st_->get;
    Use use(s);
    bindText(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_TEXT) return columnText(s, 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("read", rc);
    return std::string(defaultValue);
}

bool PreferenceStore::hasKey(std::string_view key) const {
    if (!st_) return false;
    sqlite3_stmt* s = st_->has;
    Use use(s);
    bindText(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("read", rc);
    return rc == SQLITE_ROW;
}

void PreferenceStore::setInt(std::string_view key, int32_t value) {
    if (!st_) return;
    sqlite3_stmt* s = st_->set;
    Use use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) fail("write", rc);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    if (!st_) return;
    sqlite3_stmt* s = st_->set;
    Use use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = bindText(s, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) fail("write", rc);
}

void PreferenceStore::deleteKey(std::string_view key) {
    if (!st_) return;
    sqlite3_stmt* s = st_->erase;
    Use use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) fail("delete", rc);
}

void PreferenceStore::deleteAll() {
    if (!st_) return;
    Use use(st_->eraseAll);
    const int rc = sqlite3_step(st_->eraseAll);
    if (rc != SQLITE_DONE) fail("delete", rc);
}

void PreferenceStore::save() {
    if (!db_ || !persistent_) return;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) fail("checkpoint", rc);
}

std::vector<std::pair<std::string, PreferenceStore::Value>> PreferenceStore::entries() const {
    std::vector<std::pair<std::string, Value>> out;
    if (!st_) return out;
    sqlite3_stmt* s = st_->all;
    Use use(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // Values of other kinds can only come from editing the file by hand; the getters ignore them too.
        const int type = sqlite3_column_type(s, 1);
        if (type == SQLITE_INTEGER && inInt32(sqlite3_column_int64(s, 1))) {
            out.emplace_back(columnText(s, 0), static_cast<int32_t>(sqlite3_column_int64(s, 1)));
        } else if (type == SQLITE_TEXT) {
            out.emplace_back(columnText(s, 0), columnText(s, 1));
        }
    }
    if (rc != SQLITE_DONE) fail("read", rc);
    return out;
}

std::filesystem::path defaultDataDir(std::string_view gameName) {
    // Relative XDG paths are to be ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / gameName;
    }
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    return std::filesystem::path(home ? home : ".") / ".local" / "share" / gameName;
}

}  // namespace platform
