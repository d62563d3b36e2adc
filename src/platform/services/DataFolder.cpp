/*
 * Keeps one process-wide path behind static calls.
 */
#include "platform/services/DataFolder.h"

namespace platform {
namespace {

std::filesystem::path& folder() {
    // Built on first use, so static initialisers elsewhere can already call in.
    static std::filesystem::path f;
    return f;
}

}  // namespace

void DataFolder::set(std::filesystem::path f) { folder() = std::move(f); }
const std::filesystem::path& DataFolder::get() { return folder(); }
void DataFolder::clear() { folder().clear(); }

}  // namespace platform
