// Each ball of the shipped catalogue has a look of its own, both on the 3D ball
// (its material's texture) and in the store (its picture).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/procedural.h"
#include "shell/ball_store.h"

using namespace swish;

namespace {
// Mean colour of the opaque pixels, as a rough fingerprint of a look.
eng::Vec3 Mean(const eng::render::Picture& p) {
    eng::Vec3 sum(0.f);
    float n = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        if (p.rgba[i + 3] < 128) continue;
        sum += eng::Vec3(p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]);
        ++n;
    }
    return n > 0 ? sum / n : sum;
}
}  // namespace

TEST(BallLooks, EveryShippedBallLooksDifferentOnTheCourtAndInTheStore) {
    std::vector<BallProfile> balls = LoadBallCatalogue();
    ASSERT_GE(balls.size(), 8u);
    std::vector<eng::Vec3> court, store;
    for (const BallProfile& b : balls) {
        auto tex = eng::render::MaterialTexture(b.mat->texture, b.mat->color, b.mat->secondary);
        auto pic = eng::render::SpritePicture(b.imageSprite.name, 64);
        ASSERT_FALSE(tex.Empty()) << b.name;
        ASSERT_FALSE(pic.Empty()) << b.name;
        EXPECT_FALSE(eng::render::MaterialTextureTinted(b.mat->texture)) << b.name;
        EXPECT_EQ(eng::render::SpriteFor(b.imageSprite.name).style,
                  eng::render::SpriteStyle::Picture);
        court.push_back(Mean(tex));
        store.push_back(Mean(pic));
    }
    for (size_t i = 0; i < balls.size(); ++i)
        for (size_t j = i + 1; j < balls.size(); ++j) {
            EXPECT_GT(glm::length(court[i] - court[j]), 8.f)
                << balls[i].name << " / " << balls[j].name;
            EXPECT_GT(glm::length(store[i] - store[j]), 8.f)
                << balls[i].name << " / " << balls[j].name;
        }
    // A picture name that is no look is no picture.
    for (const char* bad :
         {"ballpic_zigzag_ffffff_000000", "ballpic_stripes_ffffff", "ballpic_stripes_xyz_000000"})
        EXPECT_TRUE(eng::render::SpritePicture(bad, 32).Empty()) << bad;
}
