// Core behaviour the physics tests lean on: fresh engines made and dropped in any order.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"

namespace engine {
namespace {

TEST(EngineCurrent, DroppingAnEngineLeavesALiveOneCurrent) {
    auto older = std::make_unique<Engine>();
    auto newer = std::make_unique<Engine>();
    EXPECT_EQ(Engine::currentOrNull(), newer.get());
    // Dropping a table case's engine for the next one: the newer stays current.
    older.reset();
    EXPECT_EQ(Engine::currentOrNull(), newer.get());
    older = std::make_unique<Engine>();
    newer->step(0.02f);  // stepping makes an engine current
    EXPECT_EQ(Engine::currentOrNull(), newer.get());
    // Dropping the current one falls back on the one still alive, never on a dead one.
    newer.reset();
    EXPECT_EQ(Engine::currentOrNull(), older.get());
    older.reset();
    EXPECT_EQ(Engine::currentOrNull(), nullptr);
}

}  // namespace
}  // namespace engine
