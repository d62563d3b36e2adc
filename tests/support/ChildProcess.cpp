/*
 * Forks, runs the body in the child and waits; a failed fork, a signal (the alarm's included) or
 * another exit code gives false.
 */
#include "support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

bool endsOnItsOwn(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(60);
        // _exit() skips the exit handlers and buffered output copied from the parent.
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
