#pragma once
// The static preference calls the game code uses, forwarding to whichever store the platform opened.
// Before a store is set (or after it is cleared) reads give their defaults and writes are dropped.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/services/PreferenceStore.h"

namespace platform {

class PlayerPrefs {
public:
    /// The store the calls go to; not owned. Null detaches.
    static void use(PreferenceStore* store);
    static PreferenceStore* store();

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    /// The writes of one player action, committed together when it goes out of scope: a reward's
    /// coins, syrup and diamonds are all saved or none is.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PreferenceStore* store_;
    };
};

}  // namespace platform
