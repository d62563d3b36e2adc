#pragma once
// Every module's classes, registered in the type and state hook registries. Called once at start,
// before an engine is made: by main, by the tools, and before main in the programs that have none
// of their own (tests, benchmarks, fuzzers; RegisterAtStart.cpp).

namespace app {

/// Registers every module's classes; later calls do nothing.
void registerModules();

}  // namespace app
