#include "platform/services/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// What stands at `p` when it is neither missing nor a regular file ("a FIFO", "a folder", ...);
// empty otherwise, and when the path cannot even be looked at (opening it then says why).
std::string oddFileKind(const std::filesystem::path& p) {
    namespace fs = std::filesystem;
    std::error_code ec;
    switch (fs::status(p, ec).type()) {
        case fs::file_type::none:
        case fs::file_type::not_found:
        case fs::file_type::regular:
            return {};
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        default:
            return "not a regular file";
    }
}

// True for a missing or empty file (SQLite starts a new database there) and for one that begins with
// a whole SQLite header. Opened without blocking: a FIFO put in the save's place after it was looked
// at would otherwise hold the game in open() for ever.
bool hasDatabaseHeader(const std::filesystem::path& file, std::string& reason) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;  // missing, or SQLite's own open says why it cannot be read
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = "not a regular file";
        return false;
    }
    char header[100];
    size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got == 0) return true;
    if (got < sizeof header) {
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

// `base`, or `base-2`, `base-3`... whichever is free: a file set aside never replaces an earlier one.
std::filesystem::path freeName(const std::filesystem::path& base) {
    std::filesystem::path name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
        name = withSuffix(base, std::string(1, '-').append(std::to_string(n)));
    return name;
}

}  // namespace

struct PreferenceStore::Statements {
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {set, erase, eraseAll}) sqlite3_finalize(s);
    }
};

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

PreferenceStore::~PreferenceStore() { close(); }

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::filesystem::path& dataDir) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(dataDir / "prefs.db"));
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        if (store->readWithoutWriting()) return store;
        Log::error("Cannot create the data folder {}: {}; preferences are kept in memory for this run",
                   dataDir.string(), ec.message());
        return store;
    }
    std::string reason;
    OpenResult result = OpenResult::Ok;
    // A FIFO or a device in the save's place would block its first read for ever, and a folder would
    // hide the save: none can hold one, so it goes aside as it is and the game starts a fresh save.
    if (std::string odd = oddFileKind(store->file_); !odd.empty()) {
        reason = std::move(odd) + ", not a regular file";
        if (!store->setAside(reason)) result = OpenResult::Unusable;
    }
    if (result == OpenResult::Ok) {
        store->setAsideOddCompanions();
        result = store->openFile(reason);
    }
    if (result == OpenResult::NotOurs) {
        store->close();
        result = store->setAside(reason) ? store->openFile(reason) : OpenResult::Unusable;
    }
    if (result == OpenResult::Ok && sqlite3_db_readonly(store->db_, "main") == 1) {
        store->close();
        result = OpenResult::Unusable;
        reason = "read-only";
    }
    if (result != OpenResult::Ok) {
        store->close();
        if (store->readWithoutWriting()) return store;
        Log::error("Cannot use the preference file {} ({}); preferences are kept in memory for this run",
                   store->file_.string(), reason);
        return store;
    }
    if (!store->loadValues(store->db_)) {
        store->fail("read", sqlite3_errcode(store->db_));
        store->close();
        return store;
    }
    store->persistent_ = true;
    return store;
}

bool PreferenceStore::readWithoutWriting() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) return false;
    std::string reason;
    if (!hasDatabaseHeader(file_, reason)) return false;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
                  SQLITE_OK &&
              loadValues(db);
    sqlite3_close_v2(db);
    if (!ok) {
        // A folder that cannot hold the log's index: read the main file as it stands, which is all
        // there is when the log is empty (every exit and every pause checkpoints it).
        values_.clear();
        const auto wal = withSuffix(file_, "-wal");
        if (std::filesystem::is_regular_file(wal, ec) && std::filesystem::file_size(wal, ec) > 0)
            return false;
        const std::string uri = "file:" + file_.string() + "?immutable=1";
        db = nullptr;
        ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr) == SQLITE_OK &&
             loadValues(db);
        sqlite3_close_v2(db);
        if (!ok) {
            values_.clear();
            return false;
        }
    }
    readOnly_ = true;
    Log::warning(
        "The saved game {} cannot be written: it is shown, but progress will not be kept after this run",
        file_.string());
    return true;
}

bool PreferenceStore::loadValues(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // Keys and values of other kinds can only come from editing the file by hand; they read as
        // missing. A key that is not a text would also outlive every delete of its text twin.
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) continue;
        const int type = sqlite3_column_type(s, 1);
        if (type == SQLITE_INTEGER && inInt32(sqlite3_column_int64(s, 1))) {
            values_[columnText(s, 0)] = static_cast<int32_t>(sqlite3_column_int64(s, 1));
        } else if (type == SQLITE_TEXT) {
            values_[columnText(s, 0)] = columnText(s, 1);
        }
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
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
    // memory and a second copy of the game cannot interleave writes. There is no busy wait, since
    // the owner never lets go before it closes. It has to be chosen before WAL mode is entered.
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
    if (!prepare()) {
        rc = sqlite3_errcode(db_);
        return failed(rc);
    }
    return OpenResult::Ok;
}

bool PreferenceStore::prepare() {
    // A read-only file is judged by the caller before anything is written to it.
    if (sqlite3_db_readonly(db_, "main") == 1) return true;
    // No declared type on value, so SQLite keeps integers and texts exactly as they were bound.
    if (sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS prefs (key TEXT NOT NULL PRIMARY KEY, value NOT NULL) "
                     "WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    auto st = std::make_unique<Statements>();
    const std::pair<sqlite3_stmt**, const char*> sql[] = {
        {&st->set, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)"},
        {&st->erase, "DELETE FROM prefs WHERE key = ?1"},
        {&st->eraseAll, "DELETE FROM prefs"},
    };
    for (const auto& [slot, text] : sql) {
        if (sqlite3_prepare_v3(db_, text, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK)
            return false;
    }
    st_ = std::move(st);
    return true;
}

bool PreferenceStore::setAside(std::string_view reason) {
    const std::filesystem::path aside = freeName(withSuffix(file_, ".corrupt-" + timestamp()));
    std::error_code ec;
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

void PreferenceStore::setAsideOddCompanions() {
    // SQLite keeps its log beside the save and would block on a FIFO there, fail on a folder and
    // then hide the whole save, or delete the odd file when it closes. Nothing of the save can be
    // in one, so it is moved out of the way untouched and the save opens as its main file holds it.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        const auto file = withSuffix(file_, companion);
        const std::string odd = oddFileKind(file);
        if (odd.empty()) continue;
        const auto aside = freeName(withSuffix(file, ".aside-" + timestamp()));
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        if (ec)
            Log::error("{} is {}, not a file of the save, and could not be moved to {}: {}", file.string(),
                       odd, aside.string(), ec.message());
        else
            Log::warning("{} is {}, not a file of the save; moved it to {} and opened the save without it",
                         file.string(), odd, aside.string());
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

void PreferenceStore::refused(std::string_view what) {
    if (refusing_) return;
    refusing_ = true;
    Log::error("Preference {} refused in {} ({}); the game goes on and writes the changes when it can", what,
               file_.string(), db_ ? sqlite3_errmsg(db_) : "no database");
}

int32_t PreferenceStore::getInt(std::string_view key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

bool PreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool PreferenceStore::writeThrough(const std::string& key) {
    if (!st_) return true;  // nothing to hand over: the values live in memory only
    // Inside a transaction that already failed, nothing more goes out: SQLite may have rolled it
    // back, and a statement now would commit on its own, half of a player's action.
    if (depth_ > 0 && txnFailed_) return false;
    auto it = values_.find(key);
    sqlite3_stmt* s = it == values_.end() ? st_->erase : st_->set;
    Use use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK && it != values_.end()) {
        if (const auto* i = std::get_if<int32_t>(&it->second))
            rc = sqlite3_bind_int64(s, 2, *i);
        else
            rc = bindText(s, 2, std::get<std::string>(it->second));
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    return rc == SQLITE_DONE;
}

void PreferenceStore::afterWrite(const std::string& key, bool ok) {
    if (!st_) return;
    if (depth_ > 0) {
        txnKeys_.push_back(key);
        if (!ok) txnFailed_ = true;
        return;
    }
    if (ok) {
        dirty_.erase(key);
        ++commits_;
        return;
    }
    dirty_.insert(key);
    refused("write");
}

void PreferenceStore::setInt(std::string_view key, int32_t value) {
    if (depth_ == 0) retryPendingWrites();
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), value).first;
    else
        it->second = value;
    afterWrite(it->first, writeThrough(it->first));
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    if (depth_ == 0) retryPendingWrites();
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), std::string(value)).first;
    else
        it->second = std::string(value);
    afterWrite(it->first, writeThrough(it->first));
}

void PreferenceStore::deleteKey(std::string_view key) {
    if (depth_ == 0) retryPendingWrites();
    auto it = values_.find(key);
    if (it == values_.end() && !st_) return;
    const std::string name(key);
    if (it != values_.end()) values_.erase(it);
    afterWrite(name, writeThrough(name));
}

void PreferenceStore::deleteAll() {
    values_.clear();
    if (!st_) return;
    bool ok = !(depth_ > 0 && txnFailed_);
    if (ok) {
        Use use(st_->eraseAll);
        ok = sqlite3_step(st_->eraseAll) == SQLITE_DONE;
    }
    if (depth_ > 0) {
        if (!ok) txnFailed_ = true;
        txnCleared_ = true;
        return;
    }
    dirty_.clear();
    clearPending_ = !ok;
    if (ok)
        ++commits_;
    else
        refused("delete");
}

bool PreferenceStore::execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void PreferenceStore::begin() {
    if (depth_++ > 0) return;
    txnFailed_ = false;
    txnCleared_ = false;
    txnKeys_.clear();
    if (!st_) return;
    --depth_;
    retryPendingWrites();
    ++depth_;
    if (!execute("BEGIN")) txnFailed_ = true;
}

void PreferenceStore::commit() {
    if (depth_ == 0 || --depth_ > 0 || !st_) return;
    const bool ok = !txnFailed_ && execute("COMMIT");
    if (ok) {
        if (txnCleared_) {
            dirty_.clear();
            clearPending_ = false;
        }
        for (const auto& k : txnKeys_) dirty_.erase(k);
        ++commits_;
    } else {
        if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK");
        if (txnCleared_) clearPending_ = true;
        dirty_.insert(txnKeys_.begin(), txnKeys_.end());
        refused("write");
    }
    txnKeys_.clear();
}

void PreferenceStore::retryPendingWrites() {
    if (!st_ || depth_ > 0 || !hasPendingWrites()) return;
    bool ok = execute("BEGIN");
    if (ok && clearPending_) {
        Use use(st_->eraseAll);
        ok = sqlite3_step(st_->eraseAll) == SQLITE_DONE;
        // After a clear that did not land, the whole mirror is what the file must hold.
        for (auto it = values_.begin(); ok && it != values_.end(); ++it) ok = writeThrough(it->first);
    }
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) ok = writeThrough(*it);
    if (ok) ok = execute("COMMIT");
    if (!ok) {
        if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK");
        return;
    }
    dirty_.clear();
    clearPending_ = false;
    ++commits_;
    if (refusing_) {
        refusing_ = false;
        Log::info("Preference writes that were refused are now saved in {}", file_.string());
    }
}

void PreferenceStore::save() {
    if (!db_ || !persistent_) return;
    retryPendingWrites();
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail("checkpoint", rc);
    else
        ++commits_;
}

std::vector<std::pair<std::string, PreferenceStore::Value>> PreferenceStore::entries() const {
    return {values_.begin(), values_.end()};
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
