#pragma once
// PNG files for screenshots (stb_image_write).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// Writes RGBA pixels (top row first) as a PNG; false (with a log line) if the file can't be written.
bool savePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace platform
