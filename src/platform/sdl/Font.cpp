/*
 * Bakes two font faces into one 8-bit atlas and turns strings into quads that sample it. bake()
 * packs the glyph ranges of both faces, then makeMipLevels() derives the smaller levels from the
 * finished pixels. Metrics are stored at the bake size, and measure(), lineHeight() and layout()
 * scale them by fontSize / kBakeSize. Text is read through nextCodePoint(), and a character
 * without a glyph takes the one of '?' both when measured and when drawn, so widths and quads
 * agree.
 */
#include "platform/sdl/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

namespace platform {
namespace {

constexpr float kBakeSize = 40.0f;  // em size in atlas pixels; labels scale from it with mipmaps
constexpr int kAtlasSize = 2048;    // both faces with every range below fit with room to spare

// A run of code points: {0x2190, 8} covers 0x2190 up to and including 0x2197.
struct Range {
    uint32_t first;
    int count;
};
// Latin-1, general punctuation and arrows, a few symbols games like (hearts, stars, shapes).
constexpr Range kRanges[] = {{32, 224}, {0x2010, 0x30}, {0x2190, 8}, {0x25A0, 0x60}, {0x2600, 0x70}};

}  // namespace

struct FontAtlas::Face {
    // stbtt_fontinfo keeps a pointer into these bytes, so they must stay unchanged for as long as
    // `info` is used.
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    float scale = 1;                                   // font units → atlas pixels
    float ascent = 0, descent = 0, lineGap = 0;        // atlas pixels
    // Runs parallel to kRanges: code point cp of range r sits at chars[r][cp - first].
    std::vector<std::vector<stbtt_packedchar>> chars;  // per range

    const stbtt_packedchar* find(uint32_t cp) const {
        for (size_t r = 0; r < std::size(kRanges); ++r)
            if (cp >= kRanges[r].first && cp < kRanges[r].first + static_cast<uint32_t>(kRanges[r].count)) {
                const auto& pc = chars[r][cp - kRanges[r].first];
                // Slots start zeroed, so one that was never packed has neither extent nor advance
                // and counts as missing. An advance alone is enough, which keeps characters
                // without ink.
                return pc.x1 > pc.x0 || pc.xadvance > 0 ? &pc : nullptr;
            }
        return nullptr;
    }
};

FontAtlas::~FontAtlas() = default;

// Needs i < s.size(), since the first byte is read unchecked. That byte is consumed whatever it
// holds, so a loop over a string ends even on broken input.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    const int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return '?';
    // Keeps the payload bits of the lead byte; each following byte adds six more. For E2 82 AC,
    // extra is 2 and the mask 0x0F, so cp goes 0x2, 0x82, 0x20AC.
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed and starts the next character: E2 41
        // reads as '?' and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

std::unique_ptr<FontAtlas> FontAtlas::load(const std::string& fontDir) {
    std::vector<Problem> problems;
    auto atlas = bake(fontDir, problems);
    for (const Problem& p : problems) {
        if (p.error)
            engine::Log::error("{}", p.text);
        else
            engine::Log::warning("{}", p.text);
    }
    return atlas;
}

std::unique_ptr<FontAtlas> FontAtlas::bake(const std::string& fontDir, std::vector<Problem>& problems) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->width_ = atlas->height_ = kAtlasSize;
    atlas->pixels_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_pack_context pc;
    // Two texels of padding keep linear filtering from picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&pc, atlas->pixels_.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) return nullptr;
    // Has to precede the packing calls it applies to. Glyphs take twice the texels across while
    // their offsets stay in bake-size pixels, so layout() sizes quads from xoff and xoff2 and uses
    // x0 and x1 for atlas coordinates.
    stbtt_PackSetOversampling(&pc, 2, 1);
    const char* names[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int b = 0; b < 2; ++b) {
        auto face = std::make_unique<Face>();
        const std::string path = fontDir + "/" + names[b];
        std::ifstream in(path, std::ios::binary);
        face->file.assign(std::istreambuf_iterator<char>(in), {});
        if (face->file.empty() || !stbtt_InitFont(&face->info, face->file.data(), 0)) {
            problems.push_back({true, fmt::format("cannot read the font {}", path)});
            // Frees what stbtt_PackBegin allocated, so this early exit needs it as much as the
            // normal end does.
            stbtt_PackEnd(&pc);
            return nullptr;
        }
        face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kBakeSize);
        int asc, desc, gap;
        // The descent is typically negative in stb_truetype, which is why line heights are
        // computed as ascent - descent + lineGap.
        stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
        face->ascent = asc * face->scale;
        face->descent = desc * face->scale;
        face->lineGap = gap * face->scale;
        for (const Range& r : kRanges) {
            face->chars.emplace_back(static_cast<size_t>(r.count));
            // STBTT_POINT_SIZE makes the packer map the em square to kBakeSize, as face->scale
            // does; a bare size would mean ascent to descent, and glyphs and metrics would
            // disagree. A failure here costs some glyphs, not the bake.
            if (!stbtt_PackFontRange(&pc, face->file.data(), 0, STBTT_POINT_SIZE(kBakeSize),
                                     static_cast<int>(r.first), r.count, face->chars.back().data()))
                problems.push_back(
                    {false, fmt::format("the glyph atlas is full: some glyphs of {} are missing", names[b])});
        }
        atlas->faces_[b] = std::move(face);
    }
    stbtt_PackEnd(&pc);
    atlas->makeMipLevels();
    return atlas;
}

// Each level is made from the one before it, so an atlas of 2048 gives 11 levels, from 1024 down
// to 1.
void FontAtlas::makeMipLevels() {
    const std::vector<uint8_t>* above = &pixels_;
    for (int w = width_, h = height_; w > 1 || h > 1;) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        std::vector<uint8_t> level(static_cast<size_t>(nw) * nh);
        const uint8_t* src = above->data();
        for (int y = 0; y < nh; ++y) {
            // The clamps act once a side is down to 1 while the other is still longer: the single
            // row or column is then read twice.
            const uint8_t* row0 = src + static_cast<size_t>(std::min(2 * y, h - 1)) * w;
            const uint8_t* row1 = src + static_cast<size_t>(std::min(2 * y + 1, h - 1)) * w;
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                // Rounds up at each of the two steps: texels 1, 0 over 0, 0 give top 1, bottom 0
                // and a result of 1.
                const int top = (row0[x0] + row0[x1] + 1) / 2, bottom = (row1[x0] + row1[x1] + 1) / 2;
                level[static_cast<size_t>(y) * nw + x] = static_cast<uint8_t>((top + bottom + 1) / 2);
            }
        }
        mipLevels_.push_back(std::move(level));
        // push_back may move the vectors it holds, so the pointer is taken again after it.
        above = &mipLevels_.back();
        w = nw;
        h = nh;
    }
}

const FontAtlas::Face& FontAtlas::face(bool bold) const { return *faces_[bold ? 1 : 0]; }

float FontAtlas::advanceOf(const Face& f, uint32_t cp) const {
    const stbtt_packedchar* pc = f.find(cp);
    if (!pc) pc = f.find('?');
    return pc ? pc->xadvance : 0;
}

float FontAtlas::lineHeight(float fontSize) const {
    const Face& f = face(false);
    return (f.ascent - f.descent + f.lineGap) * fontSize / kBakeSize;
}

// Expects one line: a newline lies outside the baked ranges and would be counted as a '?'. No
// kerning is added, just as in layout().
float FontAtlas::measure(std::string_view text, float fontSize, bool bold) const {
    const Face& f = face(bold);
    float w = 0;
    for (size_t i = 0; i < text.size();) w += advanceOf(f, nextCodePoint(text, i));
    return w * fontSize / kBakeSize;
}

// Appends to `out` without clearing it. The line list is a member shared by all calls on this
// atlas, so two threads must not lay out text with it at once, and its views into `text` mean
// nothing after the call.
void FontAtlas::layout(std::string_view text, float fontSize, bool bold, bool wrap, TextAlign align,
                       TextVAlign valign, float boxX, float boxY, float boxW, float boxH,
                       std::vector<GlyphQuad>& out) const {
    const Face& f = face(bold);
    const float k = fontSize / kBakeSize;
    // Break into lines: explicit newlines, then greedy word wrap against the box width.
    std::vector<std::string_view>& lines = lines_;
    lines.clear();
    size_t start = 0;
    // The comparison includes the end, so "a\n" gives the lines "a" and "", and an empty text
    // gives one empty line.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view para = text.substr(start, nl - start);
        if (!wrap || boxW <= 0) {
            lines.push_back(para);
        } else {
            while (true) {
                size_t lastBreak = std::string_view::npos;
                float w = 0;
                size_t i = 0, cut = para.size();
                while (i < para.size()) {
                    const size_t at = i;
                    const uint32_t cp = nextCodePoint(para, i);
                    if (cp == ' ') lastBreak = at;
                    w += advanceOf(f, cp) * k;
                    // The test on `at` lets the first character of a line through however narrow
                    // the box is, so each cut makes progress. The half pixel absorbs rounding when
                    // a text is just as wide as its box.
                    if (w > boxW + 0.5f && at > 0) {
                        // With 10-pixel characters and a box of 50, "aaa bbb" overflows at its
                        // sixth character and is cut at the space, giving "aaa" and "bbb". A word
                        // without a space before the overflow is split where it overflows.
                        cut = lastBreak != std::string_view::npos ? lastBreak : at;
                        break;
                    }
                }
                if (cut >= para.size()) {
                    lines.push_back(para);
                    break;
                }
                lines.push_back(para.substr(0, cut));
                size_t next = cut;
                while (next < para.size() && para[next] == ' ') ++next;
                para = para.substr(next);
            }
        }
        start = nl + 1;
    }
    const float lineH = (f.ascent - f.descent + f.lineGap) * k;
    // The gap after the last line is not part of the block. With ascent 30, descent -10, gap 4 and
    // k = 1, two lines advance 44 each but measure 84.
    const float textH = lineH * static_cast<float>(lines.size()) - f.lineGap * k;
    float y = boxY;
    if (valign == TextVAlign::Middle)
        y = boxY + (boxH - textH) * 0.5f;
    else if (valign == TextVAlign::Bottom)
        y = boxY + boxH - textH;
    const float iw = 1.0f / static_cast<float>(width_), ih = 1.0f / static_cast<float>(height_);
    for (std::string_view line : lines) {
        const float baseline = y + f.ascent * k;
        const float lw = measure(line, fontSize, bold);
        float x = boxX;
        if (align == TextAlign::Center)
            x = boxX + (boxW - lw) * 0.5f;
        else if (align == TextAlign::Right)
            x = boxX + boxW - lw;
        for (size_t i = 0; i < line.size();) {
            const uint32_t cp = nextCodePoint(line, i);
            const stbtt_packedchar* pc = f.find(cp);
            if (!pc) pc = f.find('?');
            if (!pc) continue;
            // A space adds no quad even if its packed slot has an extent, but it still moves the
            // pen below.
            if (pc->x1 > pc->x0 && cp != ' ') {
                out.push_back({x + pc->xoff * k, baseline + pc->yoff * k, x + pc->xoff2 * k,
                               baseline + pc->yoff2 * k, pc->x0 * iw, pc->y0 * ih, pc->x1 * iw, pc->y1 * ih});
            }
            x += pc->xadvance * k;
        }
        y += lineH;
    }
}

}  // namespace platform
