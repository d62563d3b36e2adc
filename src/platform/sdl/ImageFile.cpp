/*
 * Writes a tightly packed RGBA buffer to disk as a PNG, creating the target's folder first.
 */
#include "platform/sdl/ImageFile.h"

#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace platform {

bool savePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    // A larger buffer is accepted and its tail ignored; the size_t cast comes first so the product
    // isn't computed in int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    std::error_code ec;
    const auto parent = std::filesystem::path(file).parent_path();
    // A bare file name has no parent folder to create.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        engine::Log::error("cannot write the screenshot {}", file);
        return false;
    }
    return true;
}

}  // namespace platform
