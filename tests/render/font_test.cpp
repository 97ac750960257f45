// Text layout with the game's font: names cut to one line with an ellipsis, and letters
// the font lacks drawn as an empty box.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/font.h"

using namespace eng;
using render::Font;
using render::FontAtlas;

namespace {
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool Same(const render::GlyphQuad& q, const FontAtlas::Glyph* g) { return g && q.u0 == g->u0 && q.v0 == g->v1; }
}  // namespace

TEST(FontLayout, AnEllipsisKeepsALongNameOnOneLineInsideItsBox) {
    Font f;
    std::string err;
    ASSERT_TRUE(f.Load(kFont, &err)) << err;
    const FontAtlas& a = f.Atlas(26);
    const std::string name = "Maximilian Alexander Wolfgang von Habsburg";
    const float width = 184;
    auto wrapped = f.Layout(name, 26, width, 50, Text::Align::Left, Color::White());
    auto cut = f.Layout(name, 26, width, 50, Text::Align::Left, Color::White(), true, true);
    // Lines are told apart by their glyphs' tops: within a line they differ by less than
    // half the font size (capitals, small letters), between lines by a line's height.
    auto lines = [](const std::vector<render::GlyphQuad>& qs) {
        std::vector<float> tops;
        for (auto& q : qs) tops.push_back(q.y1);
        std::sort(tops.begin(), tops.end());
        int n = tops.empty() ? 0 : 1;
        for (size_t i = 1; i < tops.size(); ++i) n += tops[i] - tops[i - 1] > 13.f;
        return n;
    };
    EXPECT_GT(lines(wrapped), 1);
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(lines(cut), 1);
    EXPECT_TRUE(Same(cut.back(), a.Find(0x2026))) << "ends with the ellipsis";
    for (auto& q : cut) EXPECT_LE(q.x1, width + 1.f);
    // A name that fits is left as it is.
    auto shortName = f.Layout("Ann", 26, width, 50, Text::Align::Left, Color::White(), true, true);
    EXPECT_EQ(shortName.size(), 3u);
}

TEST(FontLayout, ALetterTheFontLacksIsAnEmptyBoxNotAQuestionMark) {
    Font f;
    std::string err;
    ASSERT_TRUE(f.Load(kFont, &err)) << err;
    const FontAtlas& a = f.Atlas(26);
    auto quads = f.Layout("\xE7\x8E\x8B", 26, 200, 50, Text::Align::Left, Color::White());  // 王
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(Same(quads[0], a.Find(FontAtlas::kMissingGlyph)));
    EXPECT_FALSE(Same(quads[0], a.Find('?')));
}
