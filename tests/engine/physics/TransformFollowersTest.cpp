#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "engine/physics/TransformFollowers.h"

namespace engine::test {
namespace {

// Stand-ins: the index only compares addresses and never looks behind them.
const Transform* transformAt(size_t i) { return reinterpret_cast<const Transform*>(0x10000 + i * 0xA0); }
PhysicsEntry* entryAt(size_t i) { return reinterpret_cast<PhysicsEntry*>(0x900000 + i * 0x140); }

std::vector<PhysicsEntry*> linksOf(const TransformFollowers& index, const Transform* t) {
    std::vector<PhysicsEntry*> out;
    index.forEach(t, [&](PhysicsEntry* e) { out.push_back(e); });
    std::sort(out.begin(), out.end());
    return out;
}

// Random adds and removes, many keys sharing probe runs as the table grows, checked after every
// change against a plain multimap: removal that closes gaps must never lose or duplicate a link.
TEST(TransformFollowersTest, KeepsEveryLinkThroughGrowthAndRemovals) {
    TransformFollowers index;
    std::multimap<const Transform*, PhysicsEntry*> expected;
    std::mt19937 rng(3);
    std::uniform_int_distribution<size_t> key(0, 299), entry(0, 4);
    for (int step = 0; step < 6000; ++step) {
        const Transform* t = transformAt(key(rng));
        PhysicsEntry* e = entryAt(entry(rng));
        const bool add = step < 1500 || (rng() % 2) == 0;
        if (add) {
            index.add(t, e);
            expected.emplace(t, e);
        } else {
            index.remove(t, e);
            auto [first, last] = expected.equal_range(t);
            auto it = std::find_if(first, last, [&](const auto& kv) { return kv.second == e; });
            if (it != last) expected.erase(it);
        }
        ASSERT_EQ(index.size(), expected.size()) << "step " << step;
        if (step % 50 != 0) continue;
        for (size_t k = 0; k < 300; ++k) {
            const Transform* probe = transformAt(k);
            std::vector<PhysicsEntry*> want;
            auto [first, last] = expected.equal_range(probe);
            for (auto it = first; it != last; ++it) want.push_back(it->second);
            std::sort(want.begin(), want.end());
            ASSERT_EQ(linksOf(index, probe), want) << "step " << step << ", transform " << k;
        }
    }
}

TEST(TransformFollowersTest, TellsWhichEntryAloneFollowsATransform) {
    TransformFollowers index;
    const Transform* t = transformAt(1);
    EXPECT_EQ(index.soleFollower(t), nullptr);  // an empty table
    index.add(t, entryAt(0));
    index.add(t, entryAt(0));  // two parts of one body on one object
    index.add(transformAt(2), entryAt(1));
    EXPECT_EQ(index.soleFollower(t), entryAt(0));
    index.add(t, entryAt(1));  // a trigger riding on it
    EXPECT_EQ(index.soleFollower(t), nullptr);
    index.remove(t, entryAt(1));
    EXPECT_EQ(index.soleFollower(t), entryAt(0));
    index.remove(t, entryAt(0));
    index.remove(t, entryAt(0));
    EXPECT_EQ(index.soleFollower(t), nullptr);
    index.remove(t, entryAt(0));  // nothing left to drop
    EXPECT_EQ(index.size(), 1u);
    index.clear();
    EXPECT_TRUE(linksOf(index, transformAt(2)).empty());
}

}  // namespace
}  // namespace engine::test
