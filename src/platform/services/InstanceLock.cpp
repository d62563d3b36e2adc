#include "platform/services/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

InstanceLock::Result InstanceLock::acquire(const std::filesystem::path& folder,
                                           std::unique_ptr<InstanceLock>& out) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto file = folder / "game.lock";
    // Without blocking: a FIFO in the lock's place would hold a read-only open for ever.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Result::Unavailable;
    // flock, not fcntl: SQLite's own locks on the save are fcntl locks, and the two do not mix.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unavailable;
    }
    out.reset(new InstanceLock(fd));
    return Result::Acquired;
}

InstanceLock::~InstanceLock() { ::close(fd_); }

}  // namespace platform
