#pragma once
// The end state of a run in a form two runs can be compared by and a tester can read: the active
// scene, what the running game reports of itself (StateReport), every saved value, and one hash
// over the placement of every object.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Engine;
}
namespace platform {
class PreferenceStore;
}

namespace app {

/// FNV-1a over each object's path, active flag and exact local position, rotation and scale,
/// independent of the order objects are kept in.
uint64_t transformHash(const engine::Engine& engine);

nlohmann::json dumpState(const engine::Engine& engine, const platform::PreferenceStore* store,
                         uint64_t frames);
bool writeStateDump(const std::string& file, const nlohmann::json& state);

}  // namespace app
