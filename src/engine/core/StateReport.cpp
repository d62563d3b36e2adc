/*
 * Keeps one process-wide list of reporter callbacks and, on request, runs them in registration
 * order over one shared JSON object.
 */
#include "engine/core/StateReport.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace engine {
namespace {

std::vector<StateReport::Reporter>& reporters() {
    // Created on first use, since add() can run during static initialisation.
    static std::vector<StateReport::Reporter> all;
    return all;
}

}  // namespace

bool StateReport::add(Reporter reporter) {
    reporters().push_back(std::move(reporter));
    return true;
}

nlohmann::json StateReport::collect(const Engine& engine) {
    nlohmann::json game = nlohmann::json::object();
    for (const Reporter& r : reporters()) r(engine, game);
    return game;
}

}  // namespace engine
