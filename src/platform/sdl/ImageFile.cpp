#include "platform/sdl/ImageFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace platform {

bool savePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    std::error_code ec;
    const auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Encoded first and written with every step checked: stb's own file writer does not notice a
    // full disk, which only shows when the file is closed.
    int size = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
    if (!png) {
        engine::Log::error("cannot write the screenshot {}: the picture could not be encoded", file);
        return false;
    }
    errno = 0;
    FILE* out = std::fopen(file.c_str(), "wb");
    bool ok = out && std::fwrite(png, 1, static_cast<size_t>(size), out) == static_cast<size_t>(size);
    if (out) ok = std::fclose(out) == 0 && ok;
    STBIW_FREE(png);
    if (!ok) {
        engine::Log::error("cannot write the screenshot {}: {}", file,
                           errno ? std::strerror(errno) : "the write failed");
        return false;
    }
    return true;
}

}  // namespace platform
