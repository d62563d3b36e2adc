// The save store on arbitrary rows: the input is decoded into rows of the "prefs" table, keys and
// values of every SQLite type (integers in and out of 32 bits, reals, texts of any bytes, blobs,
// nulls where the table allows them), written into a fresh prefs.db, and the store opens it. What
// it shows must agree with itself through both the store and PlayerPrefs, and what it shows must
// survive being written back, saved and read again; a deleted key must stay deleted. Crashes,
// leaks and undefined behaviour are findings as well.
//
// Input: one byte of schema (bit 0: the store's own table, else one without constraints), then
// rows of [key type][key][value type][value]; a type byte picks integer, real, text, blob or null
// (modulo 5), a text or blob is a length byte and its bytes, a number 8 bytes.
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "engine/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using platform::PreferenceStore;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool done() const { return p_ >= end_; }
    uint8_t byte() { return done() ? 0 : *p_++; }
    std::string bytes(size_t n) {
        n = std::min(n, static_cast<size_t>(end_ - p_));
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }
    uint64_t word() {
        uint64_t v = 0;
        const std::string b = bytes(8);
        std::memcpy(&v, b.data(), b.size());
        return v;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// Binds the next cell of the input as parameter `index`.
void bindCell(sqlite3_stmt* s, int index, Reader& in) {
    switch (in.byte() % 5) {
        case 0:
            sqlite3_bind_int64(s, index, static_cast<sqlite3_int64>(in.word()));
            break;
        case 1: {
            const uint64_t bits = in.word();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            sqlite3_bind_double(s, index, d);
            break;
        }
        case 2: {
            const std::string t = in.bytes(in.byte());
            sqlite3_bind_text64(s, index, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case 3: {
            const std::string b = in.bytes(in.byte());
            sqlite3_bind_blob64(s, index, b.data(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_null(s, index);
            break;
    }
}

fs::path freshFolder() {
    static const fs::path root = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        std::error_code ec;
        const fs::path shm("/dev/shm");
        std::string pattern =
            ((fs::is_directory(shm, ec) ? shm : fs::temp_directory_path()) / "fuzz-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(root, ec);
        }
    } cleanup;
    std::error_code ec;
    fs::remove_all(root / "save", ec);
    return root / "save";
}

void writeRows(const fs::path& folder, Reader& in) {
    fs::create_directories(folder);
    sqlite3* db = nullptr;
    if (sqlite3_open((folder / "prefs.db").c_str(), &db) != SQLITE_OK) std::abort();
    const bool ours = in.byte() & 1;
    sqlite3_exec(db,
                 ours ? "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, value NOT NULL) WITHOUT ROWID"
                      : "CREATE TABLE prefs (key, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &s, nullptr);
    for (int rows = 0; !in.done() && rows < 64; ++rows) {
        bindCell(s, 1, in);
        bindCell(s, 2, in);
        sqlite3_step(s);  // a row the table refuses is simply not there
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace

FUZZ_TARGET(prefs) {
    const fs::path folder = freshFolder();
    Reader in(data, size);
    writeRows(folder, in);

    std::vector<std::pair<std::string, PreferenceStore::Value>> shown;
    {
        auto store = PreferenceStore::open(folder);
        shown = store->entries();
        platform::PlayerPrefs::use(store.get());
        for (const auto& [key, value] : shown) {
            if (!store->hasKey(key) || !platform::PlayerPrefs::HasKey(key)) __builtin_trap();
            if (const auto* i = std::get_if<int32_t>(&value)) {
                if (store->getInt(key, *i + 1) != *i || platform::PlayerPrefs::GetInt(key, *i ^ 1) != *i)
                    __builtin_trap();
                if (store->getString(key, "?") != "?") __builtin_trap();  // the other type reads as missing
            } else {
                const auto& t = std::get<std::string>(value);
                if (store->getString(key, "?") != t || platform::PlayerPrefs::GetString(key) != t)
                    __builtin_trap();
                if (store->getInt(key, 7) != 7) __builtin_trap();
            }
        }
        // Written back as the game writes: a key at a time, and all together.
        {
            platform::PlayerPrefs::Transaction together;
            for (const auto& [key, value] : shown) {
                if (const auto* i = std::get_if<int32_t>(&value))
                    platform::PlayerPrefs::SetInt(key, *i);
                else
                    platform::PlayerPrefs::SetString(key, std::get<std::string>(value));
            }
        }
        if (!shown.empty()) platform::PlayerPrefs::DeleteKey(shown.front().first);
        platform::PlayerPrefs::Save();
        platform::PlayerPrefs::use(nullptr);
        if (store->persistent() && !store->readOnly() && store->hasPendingWrites()) __builtin_trap();
        if (!store->persistent() || store->readOnly()) return 0;
    }
    auto again = PreferenceStore::open(folder);
    if (!shown.empty()) shown.erase(shown.begin());
    if (again->entries() != shown) __builtin_trap();
    return 0;
}
