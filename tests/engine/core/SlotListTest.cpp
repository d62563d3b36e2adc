// The slot list behind the engine's and the systems' registries: O(1) removal that leaves a hole,
// order kept through compaction, and a walk that survives additions and removals made during it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SlotList.h"

namespace {

using engine::ListSlot;
using engine::SlotList;

struct Item {
    char name;
    ListSlot slot;
};

std::string names(const SlotList<Item>& list) {
    std::string out;
    for (Item* i : list.items()) out += list.isHole(i) ? '_' : i->name;
    return out;
}

TEST(SlotList, RemovalLeavesAHoleUntilCompactionWhichKeepsTheOrder) {
    Item a{'a', {}}, b{'b', {}}, c{'c', {}}, d{'d', {}};
    SlotList<Item> list(&Item::slot);
    for (Item* i : {&a, &b, &c, &d}) list.add(*i);
    list.add(b);  // listed already: no second place
    EXPECT_EQ(names(list), "abcd");

    list.remove(b);
    list.remove(b);  // not listed any more: nothing
    list.remove(d);
    EXPECT_EQ(names(list), "a_c_");
    EXPECT_EQ(list.count(), 2u);
    EXPECT_FALSE(list.contains(b));

    list.add(b);  // back at the end
    list.compact();
    EXPECT_EQ(names(list), "acb");
    // Places were renumbered: removing by slot still hits the right entry.
    list.remove(c);
    list.compact();
    EXPECT_EQ(names(list), "ab");
    EXPECT_EQ(b.slot.index, 1);

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(a.slot.listed());
    EXPECT_FALSE(b.slot.listed());
}

TEST(SlotList, AWalkByIndexSeesAdditionsAndSkipsRemovalsMadeDuringIt) {
    Item a{'a', {}}, b{'b', {}}, c{'c', {}}, late{'z', {}};
    Item hole{'_', {}};
    SlotList<Item> list(&Item::slot, &hole);
    for (Item* i : {&a, &b, &c}) list.add(*i);

    std::string visited;
    for (size_t i = 0; i < list.size(); ++i) {
        Item* item = list[i];
        if (list.isHole(item)) continue;
        visited += item->name;
        if (item == &a) {
            list.remove(b);  // later in the walk: skipped
            list.add(late);  // appended: reached by this walk
        }
    }
    EXPECT_EQ(visited, "acz");
    EXPECT_EQ(list.compacted().size(), 3u);
    EXPECT_EQ(names(list), "acz");
}

}  // namespace
