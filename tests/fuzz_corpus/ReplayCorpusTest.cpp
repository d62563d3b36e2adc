// Every file of fuzz/corpus/<target>/ through its fuzz target, as an ordinary test: inputs that
// once crashed a reader keep being tried by every build, sanitizers included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

fs::path corpusRoot() {
    // This file lives in tests/fuzz_corpus/; the corpora in fuzz/corpus/ at the repository root.
    const fs::path besideSource =
        fs::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus";
    return fs::is_directory(besideSource) ? besideSource : fs::path("fuzz") / "corpus";
}

struct Input {
    std::string target;
    fs::path file;
};

void PrintTo(const Input& in, std::ostream* os) { *os << in.target << ": " << in.file.filename().string(); }

std::vector<Input> inputs() {
    std::vector<Input> out;
    for (const auto& [name, entry] : fuzz::targets()) {
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(corpusRoot() / name, ec))
            if (f.is_regular_file()) out.push_back({name, f.path()});
    }
    std::sort(out.begin(), out.end(), [](const Input& a, const Input& b) { return a.file < b.file; });
    return out;
}

std::string testName(const testing::TestParamInfo<Input>& info) {
    std::string n = info.param.target + "_" + info.param.file.filename().string();
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n + "_" + std::to_string(info.index);
}

class ReplayCorpus : public testing::TestWithParam<Input> {};

TEST_P(ReplayCorpus, RunsWithoutFault) {
    const Input& in = GetParam();
    std::ifstream f(in.file, std::ios::binary);
    ASSERT_TRUE(f) << in.file;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The sanitizers turn a fault into a failed run; the target itself returns 0 for any input.
    EXPECT_EQ(fuzz::targets().at(in.target)(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ReplayCorpus, testing::ValuesIn(inputs()), testName);

TEST(ReplayCorpusSeeds, EveryTargetHasACorpus) {
    ASSERT_FALSE(fuzz::targets().empty());
    for (const auto& [name, entry] : fuzz::targets()) {
        std::error_code ec;
        const auto files =
            std::distance(fs::directory_iterator(corpusRoot() / name, ec), fs::directory_iterator());
        EXPECT_GT(files, 0) << "fuzz/corpus/" << name << " is missing or empty";
    }
}

}  // namespace
