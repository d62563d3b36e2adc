// The glyph atlas's mip levels are made on the CPU instead of by the driver's mipmap pass; labels
// drawn below the bake size sample them, so they must hold exactly what the driver would make.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/Font.h"
#include "platform/sdl/SdlWindow.h"

namespace {

// Uploads the atlas's base image to a real GL texture, lets the driver generate its mipmaps, and
// reads each level back through a framebuffer to compare it byte for byte with the level the atlas
// holds. The window is hidden and serves only to provide the GL context, so it has to stay open
// until the last GL call.
TEST(FontAtlas, MipLevelsMatchTheDriversOwnMipmaps) {
    platform::WindowOptions wo;
    wo.width = wo.height = 64;
    wo.hidden = true;
    std::string error;
    auto window = platform::SdlWindow::open(wo, error);
    ASSERT_NE(window, nullptr) << error;
    const auto atlas = platform::FontAtlas::load(FONT_DIR);
    ASSERT_NE(atlas, nullptr);
    ASSERT_FALSE(atlas->mipLevels().empty());

    unsigned texture = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width(), atlas->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas->pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    int w = atlas->width(), h = atlas->height(), level = 0;
    for (const std::vector<uint8_t>& mine : atlas->mipLevels()) {
        // Each side halves rounding down and stops at 1, as GL sizes its levels: 8 x 2 gives 4 x
        // 1, 2 x 1, 1 x 1.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ++level;
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(mine.size(), static_cast<size_t>(w) * h);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        // Reading as RGBA is the combination ES 3 guarantees for this kind of target, so the red
        // value sits at every fourth byte.
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int differ = 0, first = -1;
        for (size_t i = 0; i < mine.size(); ++i)
            if (rgba[i * 4] != mine[i] && differ++ == 0) first = static_cast<int>(i);
        // The message is evaluated only on failure, so `first` is never -1 when it indexes.
        EXPECT_EQ(differ, 0) << "first at texel " << first << ": driver " << int(rgba[first * 4])
                             << ", atlas " << int(mine[first]);
    }
    EXPECT_EQ(w * h, 1) << "the levels stop before 1 x 1";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
}

}  // namespace
