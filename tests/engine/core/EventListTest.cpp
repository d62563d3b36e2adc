// Code listeners of an event list changed by the listeners themselves while it is invoked.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EventList.h"

namespace {

using engine::IntEvent;

TEST(EventList, ACallReachesTheListenersItBeganWithWhateverTheyChange) {
    IntEvent event;
    std::string calls;
    int second = 0, late = 0;
    event.addListener([&](int v) {
        calls.append("a").append(std::to_string(v));
        event.removeListener(second);  // later in this call: still reached, gone after
        late = event.addListener([&](int) { calls += "z"; });  // waits for the next call
    });
    second = event.addListener([&](int) { calls += "b"; });
    int self = 0;
    self = event.addListener([&](int) {
        calls += "c";
        event.removeListener(self);
    });

    event.invoke(1);
    EXPECT_EQ(calls, "a1bc");
    EXPECT_EQ(event.listenerCount(), 2u) << "the first and the late one";

    calls.clear();
    event.removeListener(late);
    event.invoke(2);  // the first listener adds one more late listener
    EXPECT_EQ(calls, "a2");
    EXPECT_EQ(event.listenerCount(), 2u);

    calls.clear();
    event.removeAllListeners();
    event.invoke(3);
    EXPECT_EQ(calls, "");
    EXPECT_EQ(event.listenerCount(), 0u);
}

TEST(EventList, ANestedCallOfTheSameListSeesWhatTheOuterOneAdded) {
    IntEvent event;
    std::string calls;
    event.addListener([&](int v) {
        calls.append("a").append(std::to_string(v));
        if (v == 1) {
            event.addListener([&](int w) { calls.append("n").append(std::to_string(w)); });
            event.invoke(2);
        }
    });
    event.invoke(1);
    EXPECT_EQ(calls, "a1a2n2");
}

}  // namespace
