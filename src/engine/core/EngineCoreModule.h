#pragma once
// What the engine's core module registers: the kinds of asset it reads (templates and text
// patterns). It has no component classes of its own to register.

namespace engine {

void registerEngineCoreModule();

}  // namespace engine
