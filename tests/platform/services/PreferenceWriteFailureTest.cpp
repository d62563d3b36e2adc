// What the saved game does when a write cannot land: a player action interrupted between its
// writes, a disk that fills up, a save file or folder that cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/Log.h"
#include "platform/services/InstanceLock.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "support/TempDir.h"

namespace platform {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using Entries = std::vector<std::pair<std::string, PreferenceStore::Value>>;
namespace fs = std::filesystem;

class PreferenceWriteFailureTest : public testing::Test {
protected:
    fs::path dir() const { return folder_.path() / "save"; }
    testsupport::TempDir folder_;
};

TEST_F(PreferenceWriteFailureTest, AKillInsideATransactionLeavesNoneOfItsWrites) {
    {
        auto store = PreferenceStore::open(dir());
        store->setInt("GameCoins", 10);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = PreferenceStore::open(dir());
        PlayerPrefs::use(store.get());
        {
            PlayerPrefs::Transaction reward;
            PlayerPrefs::SetInt("GameCoins", 60);
            PlayerPrefs::SetInt("GameHealthSyrup", 6);
            // Readers see the action's writes before it is committed.
            if (PlayerPrefs::GetInt("GameCoins") != 60) _exit(3);
            raise(SIGKILL);  // between the syrup and the diamonds
            PlayerPrefs::SetInt("GameDiamonds", 2);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(PreferenceStore::open(dir())->entries(), (Entries{{"GameCoins", int32_t{10}}}));
}

TEST_F(PreferenceWriteFailureTest, ACommittedTransactionLandsWholeAndNestedOnesJoinIt) {
    {
        auto store = PreferenceStore::open(dir());
        store->begin();
        store->setInt("a", 1);
        store->begin();
        store->setString("b", "two");
        store->commit();  // inner: nothing is committed yet
        store->deleteKey("a");
        store->setInt("c", 3);
        store->commit();
        store->commit();  // one too many is ignored
        store->setInt("d", 4);
    }
    EXPECT_EQ(PreferenceStore::open(dir())->entries(),
              (Entries{{"b", std::string("two")}, {"c", int32_t{3}}, {"d", int32_t{4}}}));
}

// The process may write no file beyond `bytes` while it lives: how a full disk looks to SQLite.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit l = saved_;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    sighandler_t previous_;
};

TEST_F(PreferenceWriteFailureTest, ADiskFullKeepsPlayingLogsOnceAndRetries) {
    auto store = PreferenceStore::open(dir());
    store->setInt("GameCoins", 1);
    store->save();  // the log is empty: the next write has to grow it
    LogCapture log;
    {
        FileSizeLimit full(1024);
        store->setInt("GameCoins", 2);
        store->begin();
        store->setInt("GameCoins", 52);
        store->setInt("GameDiamonds", 2);
        store->commit();
        store->setString("HeartTime", "3-100");
        store->deleteKey("GameCoins");
        store->setInt("GameCoins", 53);
        EXPECT_TRUE(store->hasPendingWrites());
        store->save();
        // The game reads what the player did, whatever the disk says.
        EXPECT_EQ(store->getInt("GameCoins"), 53);
        EXPECT_EQ(store->getInt("GameDiamonds"), 2);
    }
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "refused"));

    store->setInt("GameHeart", 4);  // space is back: this write takes the waiting ones along
    EXPECT_FALSE(store->hasPendingWrites());
    EXPECT_TRUE(log.contains(LogLevel::Info, "now saved"));
    const Entries expected = {{"GameCoins", int32_t{53}},
                              {"GameDiamonds", int32_t{2}},
                              {"GameHeart", int32_t{4}},
                              {"HeartTime", std::string("3-100")}};
    EXPECT_EQ(store->entries(), expected);
    store.reset();
    EXPECT_EQ(PreferenceStore::open(dir())->entries(), expected);
}

// A copy of the save kept elsewhere (the browser's storage) is refreshed when the count moves: it
// must move for everything that landed, and not for what is still waiting.
TEST_F(PreferenceWriteFailureTest, TheCommitCountMovesOnlyWhenAWriteLands) {
    auto store = PreferenceStore::open(dir());
    auto moved = [&, last = store->commits()]() mutable {
        const bool m = store->commits() != last;
        last = store->commits();
        return m;
    };
    store->setInt("GameCoins", 1);
    EXPECT_TRUE(moved());
    store->deleteKey("GameCoins");
    EXPECT_TRUE(moved());
    store->begin();
    store->setInt("GameCoins", 2);
    EXPECT_FALSE(moved()) << "a write inside a transaction has not landed yet";
    store->commit();
    EXPECT_TRUE(moved());
    store->deleteAll();
    EXPECT_TRUE(moved());
    store->save();
    EXPECT_TRUE(moved()) << "a checkpoint rewrites the file";
    {
        LogCapture log;
        FileSizeLimit full(1024);
        store->setString("HeartTime", std::string(4096, 'x'));
        ASSERT_TRUE(store->hasPendingWrites());
        EXPECT_FALSE(moved()) << "a refused write reached nothing";
    }
    store->retryPendingWrites();
    EXPECT_FALSE(store->hasPendingWrites());
    EXPECT_TRUE(moved());
}

TEST_F(PreferenceWriteFailureTest, AClearThatDidNotLandIsRetriedWithWhatCameAfter) {
    auto store = PreferenceStore::open(dir());
    store->setInt("old", 1);
    store->setInt("kept", 1);
    store->save();
    {
        FileSizeLimit full(1024);
        store->deleteAll();
        store->setInt("kept", 2);
    }
    store->save();
    EXPECT_FALSE(store->hasPendingWrites());
    store.reset();
    EXPECT_EQ(PreferenceStore::open(dir())->entries(), (Entries{{"kept", int32_t{2}}}));
}

// Root writes through any permission bit, so the read-only cases run in a child that has given
// up root; it reports through its exit code.
int asUnprivileged(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

struct ReadOnlyCase {
    const char* name;
    mode_t fileMode, folderMode;
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlySaveTest : public PreferenceWriteFailureTest,
                         public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlySaveTest, IsShownWithAWarningAndKeepsChangesForTheRun) {
    {
        auto store = PreferenceStore::open(dir());
        store->setInt("GameCoins", 1200);
        store->setString("HeartTime", "3-100");
    }
    // Every folder down to the save must be open to the unprivileged child.
    for (fs::path p = dir(); p != p.root_path(); p = p.parent_path()) chmod(p.c_str(), 0755);
    chmod((dir() / "prefs.db").c_str(), GetParam().fileMode);
    chmod(dir().c_str(), GetParam().folderMode);
    const int result = asUnprivileged([&] {
        LogCapture log;
        auto store = PreferenceStore::open(dir());
        if (!store->readOnly() || store->persistent()) return 1;
        if (store->getInt("GameCoins") != 1200 || store->getString("HeartTime") != "3-100") return 2;
        if (log.count(LogLevel::Warning) != 1 || !log.contains("progress will not be kept")) return 3;
        if (log.count(LogLevel::Error) != 0) return 4;
        store->setInt("GameCoins", 100);  // spent this run
        if (store->getInt("GameCoins") != 100 || store->hasPendingWrites()) return 5;
        store->save();
        return 0;
    });
    chmod(dir().c_str(), 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(PreferenceStore::open(dir())->getInt("GameCoins"), 1200);
}

INSTANTIATE_TEST_SUITE_P(Saves, ReadOnlySaveTest,
                         testing::Values(ReadOnlyCase{"ReadOnlyFile", 0444, 0755},
                                         ReadOnlyCase{"ReadOnlyFolder", 0644, 0555},
                                         ReadOnlyCase{"BothReadOnly", 0444, 0555}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceWriteFailureTest, OneGamePerDataFolder) {
    std::unique_ptr<InstanceLock> first, second;
    ASSERT_EQ(InstanceLock::acquire(dir(), first), InstanceLock::Result::Acquired);
    EXPECT_EQ(InstanceLock::acquire(dir(), second), InstanceLock::Result::HeldElsewhere);
    EXPECT_EQ(second, nullptr);
    first.reset();
    EXPECT_EQ(InstanceLock::acquire(dir(), second), InstanceLock::Result::Acquired);
}

}  // namespace
}  // namespace platform
