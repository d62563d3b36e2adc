// Runs the leak check once every test is done, while the process is still whole. Left to the exit
// handlers, the leak checker stops all threads while the GL driver and SDL are tearing theirs
// down, and under load its thread tracer can crash there although nothing leaked.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace {

class LeakCheckAtEnd : public testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};

[[maybe_unused]] testing::Environment* const registered = testing::AddGlobalTestEnvironment(new LeakCheckAtEnd);

}  // namespace
#endif
