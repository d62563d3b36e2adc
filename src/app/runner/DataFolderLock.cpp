/*
 * Settles which folder a run keeps its data in and holds the lock on it until release or
 * destruction.
 */
#include "app/runner/DataFolderLock.h"

#include <cstdio>

#include "platform/services/DataFolder.h"
#include "platform/services/InstanceLock.h"
#include "platform/services/PreferenceStore.h"

namespace app {

// Defined here, where InstanceLock is a complete type: the header only declares it, and
// unique_ptr's deleter needs it whole.
DataFolderLock::DataFolderLock() = default;
DataFolderLock::~DataFolderLock() = default;

bool DataFolderLock::acquire(const std::string& option) {
    dir_ = option.empty() ? platform::defaultDataDir("dragon-tiles") : std::filesystem::path(option);
    platform::DataFolder::set(dir_);
    if (platform::InstanceLock::acquire(dir_, lock_) == platform::InstanceLock::Result::HeldElsewhere) {
        std::fprintf(stderr, "The game is already running with the data folder %s; this copy stops.\n",
                     dir_.string().c_str());
        return false;
    }
    return true;
}

void DataFolderLock::release() { lock_.reset(); }

}  // namespace app
