// Text layout with the game's font: names cut to one line with an ellipsis, letters of
// other scripts baked when a text first asks for them (from the fallback font when the
// main one lacks them), and letters no font has drawn as an empty box.
#include "platform/render/font.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace eng;
using render::Font;
using render::FontAtlas;

namespace {
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool Same(const render::GlyphQuad& q, const FontAtlas::Glyph* g) {
    return g && q.u0 == g->u0 && q.v0 == g->v1;
}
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

TEST(FontLayout, NamesInOtherScriptsDrawTheirOwnLettersAndNoneIsAQuestionMark) {
    const std::string chinese = "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E";  // 王小明
    const std::string russian = "\xD0\x94\xD0\xB8\xD0\xBC\xD0\xB0";      // Дима
    Font f;
    std::string err;
    ASSERT_TRUE(f.Load(kFont, &err)) << err;
    const FontAtlas& a = f.Atlas(26);
    auto boxes = [&](const std::vector<render::GlyphQuad>& qs) {
        int n = 0;
        for (auto& q : qs) {
            n += Same(q, a.Find(FontAtlas::kMissingGlyph));
            EXPECT_FALSE(Same(q, a.Find('?')));
        }
        return n;
    };
    // Cyrillic is in the main font: baked when first asked for.
    auto ru = f.Layout(russian, 26, 300, 50, Text::Align::Left, Color::White());
    ASSERT_EQ(ru.size(), 4u);
    EXPECT_EQ(boxes(ru), 0);
    // Without a font that has them, Chinese letters are boxes.
    auto cn = f.Layout(chinese, 26, 300, 50, Text::Align::Left, Color::White());
    ASSERT_EQ(cn.size(), 3u);
    EXPECT_EQ(boxes(cn), 3);
    // With the Debian fallback font (fonts-droid-fallback) they draw as themselves.
    const char* fallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    ASSERT_TRUE(f.LoadFallback(fallback, &err)) << err;
    const FontAtlas& b = f.Atlas(26);
    cn = f.Layout(chinese + " " + russian, 26, 400, 50, Text::Align::Left, Color::White());
    ASSERT_EQ(cn.size(), 7u);
    for (auto& q : cn) EXPECT_FALSE(Same(q, b.Find(FontAtlas::kMissingGlyph)));
    EXPECT_GT(cn[0].x1 - cn[0].x0, 10.f) << "a whole ideograph, not a sliver";
}
