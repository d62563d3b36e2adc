#pragma once
// Runs a piece of a test in a child process that a hang cannot keep: the child gets an alarm, so
// code that would block for ever (an open() on a FIFO) fails the test instead of stopping the run.
#include <functional>

namespace testsupport {

/// The body's result is the child's exit code; true when the child ended by itself with 0.
bool endsOnItsOwn(const std::function<int()>& body);

}  // namespace testsupport
