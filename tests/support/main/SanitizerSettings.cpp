// Sanitizer settings of every test program.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// The leak checker's record of dynamic thread-local storage can hold a bogus block after the GL
// driver and SDL load their modules, and its thread tracer then crashes although nothing leaked.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

// The leak check runs once every test is done, while the process is still whole, rather than in
// the exit handlers while the GL driver and SDL tear their threads down.
class LeakCheckAtEnd : public testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};

[[maybe_unused]] testing::Environment* const registered =
    testing::AddGlobalTestEnvironment(new LeakCheckAtEnd);

}  // namespace
#endif
