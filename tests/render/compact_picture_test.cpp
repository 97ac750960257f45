// Large opaque pictures are kept at 16 bits a texel (5-6-5); everything else stays
// at 8 bits a channel. The 16-bit texels are the nearest steps to the painted ones.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/render/procedural.h"

using namespace eng::render;

namespace {

Picture Flat(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = r;
        p.rgba[i + 1] = g;
        p.rgba[i + 2] = b;
        p.rgba[i + 3] = a;
    }
    return p;
}

uint16_t Texel(const Picture& p, size_t i) {
    uint16_t t = 0;
    std::memcpy(&t, &p.rgba[i * 2], 2);
    return t;
}

}  // namespace

TEST(CompactPicture, TexelsAreTheNearestStepsWithRedOnTop) {
    const struct {
        uint8_t r, g, b;
        uint16_t texel;
    } cases[] = {
        {255, 255, 255, 0xFFFF},
        {0, 0, 0, 0x0000},
        {255, 0, 0, 0xF800},
        {0, 255, 0, 0x07E0},
        {0, 0, 255, 0x001F},
        {128, 128, 128, 16 << 11 | 32 << 5 | 16},
        // 4 of 255 is nearer to step 0 of 31 than to step 1 (8.2 of 255); 5 is nearer to 1.
        {4, 2, 4, 0x0000},
        {5, 3, 5, 1 << 11 | 1 << 5 | 1},
    };
    for (const auto& c : cases) {
        Picture p = Flat(2, 1, c.r, c.g, c.b);
        To565(p);
        ASSERT_TRUE(p.rgb565);
        ASSERT_EQ(p.rgba.size(), 4u);
        EXPECT_EQ(Texel(p, 0), c.texel) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(Texel(p, 1), c.texel);
    }
}

TEST(CompactPicture, OnlyLargeOpaquePicturesAndTheirLevelsAreKeptAt16Bits) {
    const int w = 512, h = 256;  // 2^17 texels: the smallest kept at 16 bits
    ASSERT_EQ(static_cast<size_t>(w) * h, kCompactTexels);
    struct Case {
        const char* what;
        Picture p;
        bool compact;
    };
    Picture oneClear = Flat(w, h, 200, 100, 50);
    oneClear.rgba[4 * 1000 + 3] = 254;  // a single texel not quite opaque
    Case cases[] = {{"large and opaque", Flat(w, h, 200, 100, 50), true},
                    {"large with a see-through texel", oneClear, false},
                    {"opaque but small", Flat(w, h - 1, 200, 100, 50), false}};
    for (Case& c : cases) {
        std::vector<Picture> chain = {Flat(c.p.width / 2, c.p.height / 2, 10, 20, 30),
                                      Flat(1, 1, 10, 20, 30)};
        const size_t before = c.p.rgba.size();
        EXPECT_EQ(KeepCompact(c.p, chain), c.compact) << c.what;
        EXPECT_EQ(c.p.rgb565, c.compact) << c.what;
        EXPECT_EQ(c.p.rgba.size(), c.compact ? before / 2 : before) << c.what;
        for (const Picture& l : chain) {
            EXPECT_EQ(l.rgb565, c.compact) << c.what << ": its levels go with it";
            EXPECT_EQ(l.rgba.size(), static_cast<size_t>(l.width) * l.height * (c.compact ? 2 : 4));
        }
    }
    // Asked again, a 16-bit picture stays as it is.
    Picture p = Flat(w, h, 1, 2, 3);
    std::vector<Picture> none;
    ASSERT_TRUE(KeepCompact(p, none));
    std::vector<uint8_t> once = p.rgba;
    EXPECT_TRUE(KeepCompact(p, none));
    To565(p);
    EXPECT_EQ(p.rgba, once);
}
