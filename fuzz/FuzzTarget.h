#pragma once
// One fuzz target per file:
//
//   FUZZ_TARGET(scene_reader) { ...use data, size...; return 0; }
//
// Under FUZZ_AS_LIBFUZZER this is the libFuzzer entry point of its own program; otherwise it is
// `int fuzz_scene_reader(const uint8_t*, size_t)` in fuzz_targets, listed in fuzz::targets() so
// that the corpus replay test runs every file of fuzz/corpus/<name>/ through it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

inline std::map<std::string, Entry>& targets() {
    static std::map<std::string, Entry> t;
    return t;
}

struct Registration {
    Registration(const char* name, Entry entry) { targets()[name] = entry; }
};

}  // namespace fuzz

#ifdef FUZZ_AS_LIBFUZZER
#define FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define FUZZ_TARGET(name)                                                                            \
    int fuzz_##name(const uint8_t* data, size_t size);                                               \
    [[maybe_unused]] static const ::fuzz::Registration fuzzRegistration_##name(#name, &fuzz_##name); \
    int fuzz_##name(const uint8_t* data, size_t size)
#endif
