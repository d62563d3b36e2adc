/*
 * Routes static preference calls to one borrowed store pointer. Reads fall back to the caller's
 * default when it is null, while writes pass through writable(), which drops them and warns once.
 * The store must stay alive until use() replaces it or detaches it.
 */
#include "platform/services/PlayerPrefs.h"

#include "engine/core/Log.h"

namespace platform {
namespace {

PreferenceStore* current = nullptr;
bool warned = false;

// One line per detached spell is enough to spot a missing store; a line per write would flood the log.
bool writable(std::string_view call, std::string_view key) {
    if (current) return true;
    if (!warned) {
        warned = true;
        if (key.empty()) {
            engine::Log::warning("PlayerPrefs.{} dropped: no preference store is open", call);
        } else {
            engine::Log::warning("PlayerPrefs.{} of \"{}\" dropped: no preference store is open", call, key);
        }
    }
    return false;
}

}  // namespace

void PlayerPrefs::use(PreferenceStore* store) {
    current = store;
    // Re-armed on each change of store, so a later detached spell gets its own warning.
    warned = false;
}

PreferenceStore* PlayerPrefs::store() { return current; }

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return current ? current->getInt(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    if (writable("SetInt", key)) current->setInt(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return current ? current->getString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (writable("SetString", key)) current->setString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) { return current && current->hasKey(key); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (writable("DeleteKey", key)) current->deleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    if (writable("DeleteAll", "")) current->deleteAll();
}

void PlayerPrefs::Save() {
    // No warning here: without a store, the dropped writes have already been reported.
    if (current) current->save();
}

// Remembers the store, so begin and commit reach the same one even if use() is called in between.
// Transactions may nest: the store counts depth and commits at the outermost one.
PlayerPrefs::Transaction::Transaction() : store_(current) {
    if (store_) store_->begin();
}

PlayerPrefs::Transaction::~Transaction() {
    if (store_) store_->commit();
}

}  // namespace platform
