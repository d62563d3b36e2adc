// assetfmt --check|--fix PATH...: checks, or rewrites in place, the JSON asset files under each
// path (a folder is searched for *.json) in their canonical form. --check exits 1 naming the
// files that differ, as the code format check does; a file that is not JSON exits 1 with its
// line and column.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "AssetFormat.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> jsonFiles(const std::vector<std::string>& paths) {
    std::vector<fs::path> out;
    for (const auto& p : paths) {
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
        } else {
            out.emplace_back(p);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool readFile(const fs::path& p, std::string& text) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode != "--check" && mode != "--fix") || argc < 3) {
        std::cerr << "usage: assetfmt --check|--fix PATH...\n";
        return 2;
    }
    std::vector<std::string> differ;
    bool broken = false;
    for (const auto& file : jsonFiles({argv + 2, argv + argc})) {
        std::string text;
        if (!readFile(file, text)) {
            std::cerr << "assetfmt: " << file.string() << ": cannot be read\n";
            broken = true;
            continue;
        }
        std::string form;
        try {
            form = assetfmt::canonical(text);
        } catch (const assetfmt::FormatError& e) {
            std::cerr << "assetfmt: " << file.string() << ": " << e.what() << "\n";
            broken = true;
            continue;
        }
        if (form == text) continue;
        if (mode == "--check") {
            differ.push_back(file.string());
        } else if (std::ofstream out(file, std::ios::binary | std::ios::trunc); !(out << form)) {
            std::cerr << "assetfmt: " << file.string() << ": cannot be written\n";
            broken = true;
        }
    }
    if (!differ.empty()) {
        std::cerr << "assetfmt: " << differ.size() << " asset file(s) differ from the canonical form"
                  << " (run assetfmt --fix on them):\n";
        for (const auto& f : differ) std::cerr << "  " << f << "\n";
    }
    return broken || !differ.empty() ? 1 : 0;
}
