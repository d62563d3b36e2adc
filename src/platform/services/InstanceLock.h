#pragma once
// One running game per data folder: a lock on `<folder>/game.lock` held for the life of the
// object. A second game on the same folder would play on with a save it cannot write, so it asks
// first and stops.
#include <filesystem>
#include <memory>

namespace platform {

class InstanceLock {
public:
    enum class Result { Acquired, HeldElsewhere, Unavailable };

    /// Unavailable: the folder cannot hold a lock file (read-only); nothing can be written there
    /// anyway, so the caller may go on.
    static Result acquire(const std::filesystem::path& folder, std::unique_ptr<InstanceLock>& out);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace platform
