// The engine's table of named pictures: what a game registers under a name is
// what the renderer is given for it, with the flags it was registered with.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/paint/pictures.h"

using namespace eng;
using namespace eng::render;

namespace {

// Green, blue and alpha are 255 in every texel, so the width and the red byte are the two marks
// that tell which painter made a picture.
Picture Square(int n, uint8_t r) {
    Picture p;
    p.width = p.height = n;
    p.rgba.assign(static_cast<size_t>(n) * n * 4, 255);
    for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = r;
    return p;
}

// An absent name gives -1, which would also pass as standing before any other, so a test of order
// needs its own check that the name is there.
long IndexOf(const std::vector<std::string>& names, const std::string& name) {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : it - names.begin();
}

}  // namespace

// The registrations are not undone when the test ends, so the table_test_ names must stay clear of
// those of real pictures.
TEST(PictureTable, AMaterialPictureComesWithItsFlagsAndIsReplacedInItsPlace) {
    // The first flag is tinted, the second shared. The board starts with both set and a width of
    // 2, so the later registration has to change the painter and the tint together.
    RegisterMaterialPicture("table_test_board",
                            {[](const Color&, const Color&) { return Square(2, 1); }, true, true});
    RegisterMaterialPicture("table_test_crowd",
                            {[](const Color&, const Color&) { return Square(2, 2); }, false, true});
    // The flags are left at their defaults here. The width shows which colour came in which place:
    // 4 when the first has more red, otherwise 8.
    RegisterMaterialPicture("table_test_court", {[](const Color& c, const Color& s) {
                                return Square(c.r > s.r ? 4 : 8, 3);
                            }});
    // Registered again: the new painter and flags, in the old place among the shared ones.
    RegisterMaterialPicture("table_test_board",
                            {[](const Color&, const Color&) { return Square(3, 9); }, false, true});

    EXPECT_EQ(MaterialTexture("table_test_board", Color::White(), Color::White()).width, 3);
    EXPECT_FALSE(MaterialTextureTinted("table_test_board"));
    std::vector<std::string> shared = SharedMaterialPictures();
    EXPECT_EQ(std::count(shared.begin(), shared.end(), "table_test_board"), 1);
    // The board was first registered before the crowd, so a second registration that removed it
    // and added it at the end would fail here.
    EXPECT_LT(IndexOf(shared, "table_test_board"), IndexOf(shared, "table_test_crowd"));
    EXPECT_EQ(IndexOf(shared, "table_test_court"), -1);
    EXPECT_TRUE(MaterialPictureShared("table_test_crowd"));
    EXPECT_FALSE(MaterialPictureShared("table_test_court"));
    // A picture made from the material's colours is painted from the colours asked for.
    EXPECT_EQ(MaterialTexture("table_test_court", {1, 0, 0, 1}, {0, 0, 0, 1}).width, 4);
    // With the colours swapped, 0 > 1 is false and the width is 8; a picture remembered by name
    // alone would still be 4 wide.
    EXPECT_EQ(MaterialTexture("table_test_court", {0, 0, 0, 1}, {1, 0, 0, 1}).width, 8);
    // A name nobody registered is no picture, neither tinted nor shared.
    EXPECT_TRUE(MaterialTexture("table_test_nothing", Color::White(), Color::White()).Empty());
    EXPECT_FALSE(MaterialTextureTinted("table_test_nothing"));
    EXPECT_FALSE(MaterialPictureShared("table_test_nothing"));
}

TEST(PictureTable, IconsAndSpriteFamiliesAreThePicturesOfTheirSprites) {
    RegisterIcon("table_test_dot", [](int n) { return Square(n, 5); });
    RegisterIcon("table_test_dot", [](int n) { return Square(n, 6); });
    // The painter is handed the whole name, prefix included, and refuses one it does not know by
    // returning an empty picture.
    RegisterSpriteFamily("tabletestpic_", [](const std::string& name, int n) {
        return name == "tabletestpic_ok" ? Square(n, 7) : Picture{};
    });
    std::vector<std::string> icons = IconNames();
    EXPECT_EQ(std::count(icons.begin(), icons.end(), "table_test_dot"), 1);
    Picture dot = SpritePicture("icon_table_test_dot", 6);
    ASSERT_EQ(dot.width, 6);
    EXPECT_EQ(dot.rgba[0], 6) << "the icon registered last";
    EXPECT_EQ(SpritePicture("tabletestpic_ok", 5).width, 5);
    EXPECT_EQ(SpritePicture("tabletestpic_ok", 5).rgba[0], 7);

    // The two answers can differ: the prefix alone makes a name a picture sprite, while a picture
    // also needs a painter that knows it. So tabletestpic_bad is true, then false, and
    // table_test_dot without icon_ is neither.
    const struct {
        const char* name;
        bool picture;  // drawn as a picture
        bool painted;  // and one is made for it
    } cases[] = {
        {"icon_table_test_dot", true, true}, {"tabletestpic_ok", true, true},
        {"tabletestpic_bad", true, false},   {"icon_table_test_none", true, false},
        {"table_test_dot", false, false},    {"panel_blue", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPictureSprite(c.name), c.picture) << c.name;
        EXPECT_EQ(!SpritePicture(c.name, 4).Empty(), c.painted) << c.name;
    }
}

TEST(PictureTable, TheParticleAtlasHasACellPerLookInTheOrderOfTheirNumbers) {
    const int cell = 4;
    // Registering next + 1 leaves number next unused on purpose. With 5 looks before, 6 is
    // registered, 5 stays a gap and the count becomes 7, one past the highest number.
    const int next = ParticleLookCount();
    RegisterParticleLook(next + 1, [](Vec2, int) { return Color{1, 0, 0, 1}; });
    ASSERT_EQ(ParticleLookCount(), next + 2);
    Picture atlas = ParticleAtlas(cell);
    ASSERT_EQ(atlas.width, cell * (next + 2));
    ASSERT_EQ(atlas.height, cell);
    // Cells lie side by side in a single row, so a look starts at column look * cell: with cells
    // of 4, x = 1 of look 2 is column 9.
    auto texel = [&](int look, int x, int y) {
        const uint8_t* p =
            &atlas.rgba[(static_cast<size_t>(y) * atlas.width + look * cell + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // Each texel of both cells is compared, so paint spilling over the border between the two
    // neighbours would show.
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            EXPECT_EQ(texel(next + 1, x, y), (std::vector<int>{255, 0, 0, 255}))
                << "the look's own cell";
            EXPECT_EQ(texel(next, x, y), (std::vector<int>{255, 255, 255, 255}))
                << "a number no look has: a square";
        }
}
