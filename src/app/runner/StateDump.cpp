/*
 * Boils the state at the end of a run down to one JSON object and writes it to a file. dumpState()
 * gathers the values and passes the scene name and the saved keys and texts through
 * readableText(), because nlohmann's dump() throws on invalid UTF-8. transformHash() hashes each
 * object on its own, sorts the results and hashes those again into one number. writeStateDump()
 * serialises what it is given and reports failure through its result and a log line.
 */
#include "app/runner/StateDump.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StateReport.h"
#include "platform/services/PreferenceStore.h"

namespace app {
namespace {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void floats(const float* f, size_t n) { bytes(f, n * sizeof(float)); }
};

// Saved texts and keys are bytes: whatever is not UTF-8 is written as \xNN, so the dump stays JSON
// and still shows the bytes.
std::string readableText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation byte
        // or 0xF8 and above gives 0, which is never valid.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
        static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // kLeast is the smallest code point that needs each length: C0 AF decodes to 0x2F, below
        // 0x80, so it is refused.
        ok = ok && cp >= kLeast[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.append(s, i, len);
            i += len;
        } else {
            // One byte is escaped and the scan moves on by one, so good text after a broken
            // sequence survives: C3 41 becomes \xc3A.
            out += fmt::format("\\x{:02x}", c);
            ++i;
        }
    }
    return out;
}

}  // namespace

uint64_t transformHash(const engine::Engine& engine) {
    std::vector<std::pair<std::string, uint64_t>> each;
    each.reserve(engine.objects().size());
    for (const auto& go : engine.objects()) {
        if (!go) continue;
        const engine::Transform& t = go->transform();
        Fnv f;
        const bool active = go->activeInHierarchy();
        f.bytes(&active, 1);
        const engine::Vector3 p = t.localPosition(), s = t.localScale();
        const engine::Quaternion q = t.localRotation();
        // The floats are hashed as raw bytes, so a change in the last bit shows, and 0.0 and -0.0
        // count as different.
        const float v[10] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
        f.floats(v, 10);
        each.emplace_back(go->path(), f.h);
    }
    // Pairs sort by path and then by hash, so objects sharing a path also end up in a fixed order.
    std::sort(each.begin(), each.end());
    Fnv all;
    for (const auto& [path, h] : each) {
        all.bytes(path.data(), path.size());
        all.bytes(&h, sizeof h);
    }
    return all.h;
}

nlohmann::json dumpState(const engine::Engine& engine, const platform::PreferenceStore* store,
                         uint64_t frames) {
    nlohmann::json j;
    j["scene"] = readableText(engine.activeSceneName());
    j["frames"] = frames;
    j["objects"] = engine.objects().size();
    j["transformHash"] = fmt::format("{:016x}", transformHash(engine));
    // What the game's own behaviours say: a level's health and panels, a tile mode's floor...
    j["game"] = engine::StateReport::collect(engine);
    // Starts as an object so that a null store gives {} and not null.
    nlohmann::json prefs = nlohmann::json::object();
    if (store) {
        for (const auto& [key, value] : store->entries()) {
            if (const auto* i = std::get_if<int32_t>(&value))
                prefs[readableText(key)] = *i;
            else
                prefs[readableText(key)] = readableText(std::get<std::string>(value));
        }
    }
    j["prefs"] = std::move(prefs);
    return j;
}

bool writeStateDump(const std::string& file, const nlohmann::json& state) {
    // Every step checked: a full disk only shows when the buffer is flushed at close.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        engine::Log::error("cannot write the state dump {}: it is a folder", file);
        return false;
    }
    // Cleared so that the message below cannot report an error left by an earlier call.
    errno = 0;
    std::ofstream out(file, std::ios::trunc);
    if (out) out << state.dump(2) << "\n";
    // Closed by hand because the destructor would drop a failed flush silently.
    if (out) out.close();
    if (!out) {
        engine::Log::error("cannot write the state dump {}: {}", file,
                           errno ? std::strerror(errno) : "the write failed");
        return false;
    }
    return true;
}

}  // namespace app
