/*
 * Tests a typed key-value store kept in one SQLite file, the PlayerPrefs front that forwards to
 * it, and the choice of the default data folder. Many tests write through one store, destroy it
 * and open the same folder again, so the values compared have been through the disk. Others plant
 * a damaged or odd file before the open, with the shared wall clock fixed so that the name given
 * to the file moved aside is predictable. The order matters: a store opened while another still
 * holds the folder does not persist, so the first must be gone before a reopen can prove anything.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "engine/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/WallClock.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace platform {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testsupport::endsOnItsOwn;
using Entries = std::vector<std::pair<std::string, PreferenceStore::Value>>;
namespace fs = std::filesystem;

// The save folder is not created here. Tests that open a store straight away therefore also check
// that open makes the folder, while those that plant files must create it first.
class PreferenceStoreTest : public testing::Test {
protected:
    fs::path dir() const { return folder_.path() / "save"; }
    fs::path dbFile() const { return dir() / "prefs.db"; }
    testsupport::TempDir folder_;
};

TEST_F(PreferenceStoreTest, MissingKeysAndTheOtherTypeReadAsTheDefault) {
    auto store = PreferenceStore::open(dir());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->file(), dbFile());
    EXPECT_TRUE(fs::exists(dbFile()));

    EXPECT_EQ(store->getInt("GameCoins"), 0);
    EXPECT_EQ(store->getInt("GameCurrentLevel", 1), 1);
    EXPECT_EQ(store->getString("HeartTime", "0"), "0");
    EXPECT_FALSE(store->hasKey("GameCoins"));
    // Reads never create keys.
    EXPECT_TRUE(store->entries().empty());

    store->setInt("count", 7);
    store->setString("text", "12");
    // The defaults differ from what a conversion would give (7 would become "7", "12" would become
    // 12), so a silent cast between the types cannot pass.
    EXPECT_EQ(store->getString("count", "none"), "none");
    EXPECT_EQ(store->getInt("text", -1), -1);  // a digit text is still a text
    EXPECT_TRUE(store->hasKey("count"));
    EXPECT_TRUE(store->hasKey("text"));

    // Writing the other type replaces the value and its type.
    store->setString("count", "seven");
    EXPECT_EQ(store->getInt("count", -1), -1);
    EXPECT_EQ(store->getString("count"), "seven");
}

TEST_F(PreferenceStoreTest, ValuesSurviveReopeningWithTheirTypes) {
    // Listed in byte order of the keys, capitals before small letters ("Min" before "empty"),
    // because the list is compared directly with entries(). A new row has to go in its sorted
    // place.
    const Entries written = {
        {"GameCoins", int32_t{1050}},
        {"GameDiamonds", int32_t{0}},
        {"HeartTime", std::string("3-1296300")},
        {"Highscore", std::numeric_limits<int32_t>::max()},
        {"Min", std::numeric_limits<int32_t>::min()},
        {"empty", std::string()},
        {"negative", int32_t{-1}},
    };
    {
        // The enclosing block destroys this store before the next open. With both alive the second
        // would not be persistent and would not show what reached the file.
        auto store = PreferenceStore::open(dir());
        store->setInt("GameCoins", 5);  // overwritten below: the last write counts
        for (const auto& [key, value] : written) {
            // get_if gives null when the variant holds a text, so the type held picks the setter.
            if (const auto* i = std::get_if<int32_t>(&value))
                store->setInt(key, *i);
            else
                store->setString(key, std::get<std::string>(value));
        }
        store->setInt("gone", 3);
        store->deleteKey("gone");
    }
    auto store = PreferenceStore::open(dir());
    EXPECT_EQ(store->entries(), written);  // sorted by key, each with its own type
    EXPECT_EQ(store->getInt("Min", 0), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(store->hasKey("empty"));
    // An empty text is a stored value, not a missing one, so the default must not appear.
    EXPECT_EQ(store->getString("empty", "default"), "");
    EXPECT_FALSE(store->hasKey("gone"));
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
    auto store = PreferenceStore::open(dir());
    store->setInt("a", 1);
    store->setString("b", "two");
    store->setInt("c", 3);

    store->deleteKey("b");
    // Deleting a key that does not exist must leave the others as they are.
    store->deleteKey("never-there");
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_EQ(store->getString("b", "x"), "x");
    EXPECT_EQ(store->entries(), (Entries{{"a", int32_t{1}}, {"c", int32_t{3}}}));

    store->deleteAll();
    EXPECT_TRUE(store->entries().empty());
    store->setInt("a", 4);  // still usable afterwards
    store->save();
    store.reset();
    // Only the 4 written after the clear may be there; the earlier a=1 and c=3 must not come back
    // from disk.
    EXPECT_EQ(PreferenceStore::open(dir())->entries(), (Entries{{"a", int32_t{4}}}));
}

TEST_F(PreferenceStoreTest, KeysAndTextsAreStoredVerbatim) {
    // Keys that would break if they were pasted into SQL, used as a format or cut at a zero byte.
    // The length 10 is needed for "nul\0inside": without it the string would end after three bytes
    // and equal the separate key "nul".
    const std::vector<std::string> keys = {
        "",
        "it's",
        "\"quoted\"",
        "x'); DROP TABLE prefs; --",
        "\" OR 1=1 --",
        "?1",
        "%s%n{}",
        std::string("nul\0inside", 10),
        "nul",
        "line\nbreak\ttab",
        "\xE9l\xE8ve \xFF",  // not valid UTF-8
        "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xE2\x9C\x93",
        std::string(5000, 'k'),
    };
    {
        auto store = PreferenceStore::open(dir());
        // The value repeats the key, so the awkward bytes are tested as text too, and adds the
        // index, so that mixed-up rows show: the empty key holds "|0" and "nul" holds "nul|8".
        for (size_t i = 0; i < keys.size(); ++i) store->setString(keys[i], keys[i] + "|" + std::to_string(i));
    }
    auto store = PreferenceStore::open(dir());
    Entries expected;
    for (size_t i = 0; i < keys.size(); ++i)
        expected.emplace_back(keys[i], keys[i] + "|" + std::to_string(i));
    // std::string compares bytes as unsigned, so keys starting with \xD0 or \xE9 sort after the
    // ASCII ones. entries() has to use the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store->entries(), expected);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->getString(keys[i]), keys[i] + "|" + std::to_string(i)) << "key #" << i;
    }
    // An empty view may carry no pointer at all; it is still the empty key and the empty text.
    store->setString(std::string_view{}, std::string_view{});
    EXPECT_TRUE(store->hasKey(""));
    // The empty key held "|0" until now; the empty text must replace it rather than be taken for
    // "no value".
    EXPECT_EQ(store->getString("", "default"), "");

    store->deleteKey(std::string("nul\0inside", 10));
    // A delete that stopped at the zero byte would have removed this key instead of the longer
    // one.
    EXPECT_TRUE(store->hasKey("nul"));
}

// Reads acknowledgements (one int32 each) until the pipe closes or `until` have arrived.
void readAcks(int fd, std::vector<int32_t>& acks, std::string& partial, size_t until) {
    char buf[4096];
    // The limit is checked between reads, not between numbers, so acks may end up longer than
    // `until`: one read can bring up to 1024 of them.
    while (acks.size() < until) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // Zero means that every write end of the pipe is closed. An error also ends the reading,
        // and the caller's check on the number of acks then decides.
        if (n <= 0) return;
        // A read may stop in the middle of a number. The rest waits in partial for the next read
        // or the next call: 10 bytes give two numbers and leave 2 bytes.
        partial.append(buf, static_cast<size_t>(n));
        while (partial.size() >= sizeof(int32_t)) {
            int32_t v;
            std::memcpy(&v, partial.data(), sizeof v);
            acks.push_back(v);
            partial.erase(0, sizeof v);
        }
    }
}

// A child writes and reports each step through a pipe until it is killed; the parent then checks
// that the file holds everything reported. The guarantee tested is that a write is on file by the
// time its call returns, with no save() needed.
TEST_F(PreferenceStoreTest, EveryReturnedWriteSurvivesSigkill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes until it is killed; it must never return into the test runner.
        close(fds[0]);
        // If the parent goes away, write() then fails and the child leaves through _exit(1),
        // instead of being ended by SIGPIPE.
        signal(SIGPIPE, SIG_IGN);
        auto store = PreferenceStore::open(dir());
        for (int32_t i = 0;; ++i) {
            store->setInt(std::string("k").append(std::to_string(i)), i * 3);
            store->setInt("last", i);
            // Sent after both writes have returned, so a number in the pipe vouches for "k<i>" as
            // well as "last".
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // The parent must drop its own copy of the write end, or the second readAcks would never see
    // the pipe close and would wait for ever.
    close(fds[1]);
    std::vector<int32_t> acks;
    std::string partial;
    readAcks(fds[0], acks, partial, 300);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    readAcks(fds[0], acks, partial, std::numeric_limits<size_t>::max());  // whatever was in flight
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped on its own";
    ASSERT_GE(acks.size(), 300u);

    LogCapture log;
    auto store = PreferenceStore::open(dir());
    // A save whose writer was killed is a normal case, not damage, so opening it must log no
    // error.
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    // Acknowledgements must run 0, 1, 2 and so on without gaps, and write n stored n * 3: number
    // 299 must read back as 897.
    for (size_t n = 0; n < acks.size(); ++n) {
        ASSERT_EQ(acks[n], static_cast<int32_t>(n));
        ASSERT_EQ(store->getInt(std::string("k").append(std::to_string(n)), -1), static_cast<int32_t>(n) * 3)
            << "write " << n;
    }
    // May be ahead of the last acknowledgement, because the kill can fall between the write to the
    // store and the write to the pipe.
    EXPECT_GE(store->getInt("last", -1), acks.back());
}

// A save someone "fixed" in a text editor.
const std::string kTextSave =
    "[prefs]\nGameCoins=1050\nGameDiamonds=3\nGameHeart=5\nHeartTime=3-1296300\n"
    "PlayerType=1\nPlayerLevel1=4\nGameAudio=0\nGameMusic=0\n";

// How a save file gets spoilt.
enum class Damage { HalfTruncated, HeaderOnly, Text, RandomBytes, ForeignTables, WrongColumns, FlippedPage };

struct DamageCase {
    const char* name;
    Damage damage;
};
// Found by GoogleTest through the argument's namespace; failures then show the case name instead
// of the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class SpoiltSaveTest : public PreferenceStoreTest {
protected:
    // This moment appears as 20240305-060708 in the names of files moved aside. TearDown has to
    // restore the system clock, since the setting is shared by the whole process.
    void SetUp() override { WallClock::setFixed({2024, 3, 5, 6, 7, 8}); }
    void TearDown() override { WallClock::useSystem(); }

    void writeValidSave() {
        auto store = PreferenceStore::open(dir());
        // The values alone take 400 * 40 = 16,000 bytes, so the file spans several pages and there
        // is real data to cut off or overwrite.
        for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
    }
    // Creates or empties the file but cannot create its folder, so callers do that first.
    void writeBytes(const std::string& bytes) {
        std::ofstream(dbFile(), std::ios::binary | std::ios::trunc) << bytes;
    }
    // Goes to SQLite directly, past the store, to build a healthy database with tables the store
    // did not make.
    void runSql(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbFile().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    void spoil(Damage damage) {
        // The fixed seed gives the same junk on each run, so a failure can be repeated.
        std::mt19937 rng(7);
        switch (damage) {
            case Damage::HalfTruncated:
                writeValidSave();
                fs::resize_file(dbFile(), fs::file_size(dbFile()) / 2);
                break;
            case Damage::HeaderOnly:
                writeValidSave();
                // An SQLite header is 100 bytes long, so this cuts it off in the middle.
                fs::resize_file(dbFile(), 60);
                break;
            case Damage::Text:
                fs::create_directories(dir());
                writeBytes(kTextSave);
                break;
            case Damage::RandomBytes: {
                fs::create_directories(dir());
                std::string bytes(8192, '\0');
                for (char& c : bytes) c = static_cast<char>(rng());
                writeBytes(bytes);
                // += extends the file name to "prefs.db-wal", where / would have named a file
                // inside prefs.db. The junk log lets the test check that companions move along
                // with the main file.
                std::ofstream(fs::path(dbFile()) += "-wal", std::ios::binary) << bytes.substr(0, 100);
                break;
            }
            case Damage::ForeignTables:
                fs::create_directories(dir());
                runSql("CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
                break;
            case Damage::WrongColumns:
                fs::create_directories(dir());
                runSql("CREATE TABLE prefs (k TEXT PRIMARY KEY, v INTEGER)");
                break;
            case Damage::FlippedPage: {
                writeValidSave();
                // Opening for both in and out keeps the existing contents; out alone would empty
                // the file.
                std::fstream f(dbFile(), std::ios::binary | std::ios::in | std::ios::out);
                // The first page stays whole, so the header and the schema still look right and
                // only the contents give the damage away.
                f.seekp(4096 + 8);  // inside the first page after the schema page
                const std::string junk(200, '\x5a');
                f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
                break;
            }
        }
    }
};

class DamagedSaveTest : public SpoiltSaveTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveTest, IsMovedAsideAndTheStoreStartsEmpty) {
    spoil(GetParam().damage);
    // Measured before the open, which puts a fresh file under this name.
    const auto spoiltSize = fs::file_size(dbFile());
    const fs::path aside = dir() / "prefs.db.corrupt-20240305-060708";

    LogCapture log;
    {
        auto store = PreferenceStore::open(dir());
        ASSERT_TRUE(store->persistent());
        EXPECT_TRUE(store->entries().empty());
        store->setInt("GameCoins", 12);
        EXPECT_EQ(store->getInt("GameCoins"), 12);
    }
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(fs::file_size(aside), spoiltSize);  // the player's file is kept as it was, not rewritten
    if (GetParam().damage == Damage::RandomBytes) {
        // Left behind, the old log would sit beside the fresh database under the name SQLite uses
        // for that database's own log.
        EXPECT_TRUE(fs::exists(fs::path(aside) += "-wal"));
    }
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, dbFile().string()));
    EXPECT_TRUE(log.contains(LogLevel::Error, aside.string()));

    // The fresh file is a proper store from now on.
    log.clear();
    // Finding the 12 without an error shows that the replacement is not itself taken for damage
    // and moved aside.
    EXPECT_EQ(PreferenceStore::open(dir())->getInt("GameCoins"), 12);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, DamagedSaveTest,
                         testing::Values(DamageCase{"HalfTruncated", Damage::HalfTruncated},
                                         DamageCase{"HeaderOnly", Damage::HeaderOnly},
                                         DamageCase{"Text", Damage::Text},
                                         DamageCase{"RandomBytes", Damage::RandomBytes},
                                         DamageCase{"ForeignTables", Damage::ForeignTables},
                                         DamageCase{"WrongColumns", Damage::WrongColumns},
                                         DamageCase{"FlippedPage", Damage::FlippedPage}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpoiltSaveTest, ASecondBadFileInTheSameSecondDoesNotReplaceTheFirst) {
    spoil(Damage::Text);
    // The returned store is a temporary, destroyed at the end of the statement, so the next spoil
    // writes to a file no store has open.
    PreferenceStore::open(dir());
    spoil(Damage::RandomBytes);
    PreferenceStore::open(dir());
    // With the clock fixed both files want the same name, and the second gets "-2". The sizes tell
    // which is which: the length of the text against 8192 random bytes.
    EXPECT_EQ(fs::file_size(dir() / "prefs.db.corrupt-20240305-060708"), kTextSave.size());
    EXPECT_EQ(fs::file_size(dir() / "prefs.db.corrupt-20240305-060708-2"), 8192u);
}

// What a player's folder may hold in a file's place; none of it can hold a save.
enum class Odd { Fifo, Folder, Socket };

struct OddCase {
    const char* name;
    const char* file;  // in the save folder
    Odd odd;
};
void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }

void makeOdd(const fs::path& at, Odd odd) {
    switch (odd) {
        case Odd::Fifo:
            ASSERT_EQ(mkfifo(at.c_str(), 0644), 0) << std::strerror(errno);
            break;
        case Odd::Folder:
            // The inner folder is a marker: isKind looks for it, so an empty folder made anew
            // under the expected name would not pass.
            fs::create_directories(at / "inside");
            break;
        case Odd::Socket: {
            const int s = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            // Checked before the copy because sun_path is a short fixed array; "less than" leaves
            // room for the closing zero byte.
            ASSERT_LT(at.string().size(), sizeof addr.sun_path);
            std::strcpy(addr.sun_path, at.c_str());
            ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
            // bind() created the socket file, and closing the descriptor does not remove it from
            // the folder.
            close(s);
            break;
        }
    }
}

bool isKind(const fs::path& p, Odd odd) {
    switch (odd) {
        case Odd::Fifo:
            return fs::is_fifo(p);
        case Odd::Folder:
            return fs::is_directory(p / "inside");
        case Odd::Socket:
            return fs::is_socket(p);
    }
    return false;
}

class OddFileTest : public PreferenceStoreTest, public testing::WithParamInterface<OddCase> {
protected:
    void SetUp() override { WallClock::setFixed({2024, 3, 5, 6, 7, 8}); }
    void TearDown() override { WallClock::useSystem(); }
};

// A FIFO in the save's place held the game in open() for ever, and a folder in the log's place
// hid the whole save. The odd file goes aside untouched; the save opens (or starts fresh) and
// keeps what is written from then on.
TEST_P(OddFileTest, IsSetAsideUntouchedAndTheSaveOpens) {
    const OddCase& c = GetParam();
    // The main file carries the save, so losing it means a fresh start, an error and ".corrupt-".
    // An odd companion costs nothing: the 30 coins stay, with a warning and a name such as
    // "prefs.db-wal.aside-20240305-060708".
    const bool mainFile = std::string(c.file) == "prefs.db";
    fs::create_directories(dir());
    // The temporary store closes at the end of this statement, before the odd file is put in
    // place.
    if (!mainFile) PreferenceStore::open(dir())->setInt("GameCoins", 30);  // a save to keep
    makeOdd(dir() / c.file, c.odd);
    const std::string aside = std::string(c.file) + (mainFile ? ".corrupt-" : ".aside-") + "20240305-060708";

    // Run under endsOnItsOwn because an open stuck on a FIFO must fail the test rather than hang
    // it. The body returns 0 for success, or 1 to 3 for the check that failed.
    EXPECT_TRUE(endsOnItsOwn([&] {
        LogCapture log;
        auto store = PreferenceStore::open(dir());
        if (!store->persistent() || store->getInt("GameCoins") != (mainFile ? 0 : 30)) return 1;
        // One line names the odd file and where it went: an error when the save was lost with it.
        const LogLevel level = mainFile ? LogLevel::Error : LogLevel::Warning;
        // Both levels are added up, so a second line fails the test whichever level it has.
        if (log.count(LogLevel::Error) + log.count(LogLevel::Warning) != 1) return 2;
        if (!log.contains(level, (dir() / c.file).string()) || !log.contains(level, aside)) return 3;
        store->setInt("GameDiamonds", 4);
        return 0;
    })) << "the store hung or misread the save";
    EXPECT_TRUE(isKind(dir() / aside, c.odd)) << "the odd file is kept as it was";
    EXPECT_TRUE(fs::is_regular_file(dbFile()));
    auto store = PreferenceStore::open(dir());
    // Written inside the guarded body and read by a new store here, which shows that the reopened
    // save really reached the disk.
    EXPECT_EQ(store->getInt("GameDiamonds"), 4);
    EXPECT_EQ(store->getInt("GameCoins"), mainFile ? 0 : 30);
}

INSTANTIATE_TEST_SUITE_P(Files, OddFileTest,
                         testing::Values(OddCase{"SaveIsAFifo", "prefs.db", Odd::Fifo},
                                         OddCase{"SaveIsAFolder", "prefs.db", Odd::Folder},
                                         OddCase{"SaveIsASocket", "prefs.db", Odd::Socket},
                                         OddCase{"LogIsAFifo", "prefs.db-wal", Odd::Fifo},
                                         OddCase{"LogIsAFolder", "prefs.db-wal", Odd::Folder},
                                         OddCase{"IndexIsAFifo", "prefs.db-shm", Odd::Fifo}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, AnUnusableFolderFallsBackToMemory) {
    fs::create_directories(folder_.path());
    // A plain file stands where a parent folder is needed. Unlike permission bits, this stops root
    // as well, so the test does not depend on who runs it.
    std::ofstream(folder_.path() / "file") << "x";
    LogCapture log;
    auto store = PreferenceStore::open(folder_.path() / "file" / "save");
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    store->setInt("GameCoins", 3);
    EXPECT_EQ(store->getInt("GameCoins"), 3);
    store->save();
}

TEST_F(PreferenceStoreTest, ASaveInUseIsLeftAloneBySecondOpener) {
    auto owner = PreferenceStore::open(dir());
    owner->setInt("GameCoins", 7);
    LogCapture log;
    auto second = PreferenceStore::open(dir());
    EXPECT_FALSE(second->persistent());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    // A save in use is not a damaged one; moving it aside would take the file away from its owner.
    EXPECT_FALSE(log.contains("corrupt"));
    // Goes to the second store's memory alone: the owner still reads 7, and so does the reopened
    // file.
    second->setInt("GameCoins", 99);

    owner->setInt("GameDiamonds", 2);
    EXPECT_EQ(owner->getInt("GameCoins"), 7);
    owner.reset();
    second.reset();
    EXPECT_EQ(PreferenceStore::open(dir())->entries(),
              (Entries{{"GameCoins", int32_t{7}}, {"GameDiamonds", int32_t{2}}}));
    // Closing must also have cleared away SQLite's log and index files, and the refused opener
    // must have left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 1);  // prefs.db alone
}

TEST_F(PreferenceStoreTest, PlayerPrefsForwardsToTheStoreInUse) {
    LogCapture log;
    // With no store attached, reads give the caller's default and writes are dropped. Three
    // dropped changes below bring a single warning, which names the first key.
    PlayerPrefs::use(nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("GameCurrentLevel", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("HeartTime", "0"), "0");
    PlayerPrefs::SetInt("GameCoins", 5);
    PlayerPrefs::SetString("HeartTime", "1-2");
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    EXPECT_FALSE(PlayerPrefs::HasKey("GameCoins"));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "GameCoins"));

    auto store = PreferenceStore::open(dir());
    // Passes a plain pointer while the local unique_ptr keeps ownership, so PlayerPrefs has to be
    // detached, as happens below, before the store is destroyed.
    PlayerPrefs::use(store.get());
    EXPECT_EQ(PlayerPrefs::store(), store.get());
    PlayerPrefs::SetInt("GameCoins", 5);
    PlayerPrefs::SetString("HeartTime", "1-2");
    EXPECT_EQ(store->getInt("GameCoins"), 5);
    EXPECT_EQ(PlayerPrefs::GetString("HeartTime"), "1-2");
    EXPECT_TRUE(PlayerPrefs::HasKey("HeartTime"));
    PlayerPrefs::DeleteKey("HeartTime");
    EXPECT_FALSE(store->hasKey("HeartTime"));
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(store->entries().empty());

    // Detaching again warns again, once.
    log.clear();
    PlayerPrefs::use(nullptr);
    PlayerPrefs::SetInt("GameCoins", 9);
    PlayerPrefs::DeleteKey("GameCoins");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    // The store is still alive here, so this shows that detaching really cut the link.
    EXPECT_FALSE(store->hasKey("GameCoins"));
}

struct DataDirCase {
    const char* xdg;  // null: unset
    const char* home;
    const char* expected;
};

TEST(DefaultDataDir, FollowsXdgThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied because setenv and unsetenv may invalidate the text getenv returned. Afterwards the
    // old pointers serve only to tell "was unset" from "was empty".
    const std::string xdgCopy = savedXdg ? savedXdg : "", homeCopy = savedHome ? savedHome : "";
    // Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values all fall back to
    // .local/share under HOME.
    const DataDirCase cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/Dragon"},
        {nullptr, "/home/p", "/home/p/.local/share/Dragon"},
        {"", "/home/p", "/home/p/.local/share/Dragon"},
        {"relative/dir", "/home/p", "/home/p/.local/share/Dragon"},
    };
    for (const auto& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(defaultDataDir("Dragon"), fs::path(c.expected))
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's values.
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdgCopy.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (savedHome)
        setenv("HOME", homeCopy.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
}  // namespace platform
