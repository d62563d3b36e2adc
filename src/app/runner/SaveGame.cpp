/*
 * Opens the preference store in the data folder, lends it to PlayerPrefs, and saves, retries and
 * hashes it. SaveGame owns the store while PlayerPrefs gets a raw pointer, so close must clear
 * that pointer before this object goes.
 */
#include "app/runner/SaveGame.h"

#include <fmt/format.h>

#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"

namespace app {

SaveGame::SaveGame() = default;
SaveGame::~SaveGame() = default;

void SaveGame::open(const std::filesystem::path& dataDir) {
    store_ = platform::PreferenceStore::open(dataDir);
    platform::PlayerPrefs::use(store_.get());
}

std::string SaveGame::hash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (const auto& [key, value] : store_->entries()) {
        mix(key.data(), key.size());
        // The type tag keeps an integer and a string with the same bytes from hashing alike; the
        // zero byte below ends each entry.
        const char sep = std::holds_alternative<int32_t>(value) ? 'i' : 's';
        mix(&sep, 1);
        if (const auto* i = std::get_if<int32_t>(&value))
            mix(i, sizeof *i);
        else
            mix(std::get<std::string>(value).data(), std::get<std::string>(value).size());
        mix("\0", 1);
    }
    return fmt::format("{:016x}", h);
}

void SaveGame::commit() {
    if (store_) store_->save();
}

void SaveGame::retryNowAndThen(uint64_t frame) {
    // At 60 frames a second, 300 frames is one try every 5 seconds.
    if (store_ && frame % 300 == 0 && store_->hasPendingWrites()) store_->retryPendingWrites();
}

void SaveGame::close() {
    commit();
    platform::PlayerPrefs::use(nullptr);
}

}  // namespace app
