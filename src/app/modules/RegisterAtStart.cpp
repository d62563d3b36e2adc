// Linked as an object into the programs without a main of their own (tests, benchmarks, fuzzers):
// every module registers before main, so that any engine they make reads every class.
#include "app/modules/Modules.h"

namespace {

[[maybe_unused]] const bool registered = (app::registerModules(), true);

}  // namespace
