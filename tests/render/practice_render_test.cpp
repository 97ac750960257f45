// The practice scene "S2" as the program shows it, drawn offscreen under a
// (virtual) display: the picture is not blank and the hoop is where the
// camera's projection of the ring says it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include "display.h"
#include "platform/app/frontend.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/scene/render_data.h"
#include "scenes/game_scene.h"
#include "scenes/registry.h"
#include "shooting/player_shooter.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

struct Rgb {
    int r, g, b;
};

class PracticeRenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        if (!testdisplay::Ensure(&why)) GTEST_SKIP() << why;
        front_ = Shared();
        ASSERT_TRUE(front_) << error_;
        Screen::width = kW;
        Screen::height = kH;
        AudioBackend::Install(nullptr);
        swish::RegisterGame();
        ASSERT_TRUE(SceneManager::LoadScene("S2"));
        Engine::Get().Frame(0.f);
        for (int i = 0;
             i < 120 && !(swish::ShootTest::instance && swish::ShootTest::instance->_ballIsReady);
             ++i)
            Frames(1);
        ASSERT_TRUE(swish::ShootTest::instance && swish::ShootTest::instance->_ballIsReady);
    }

    static constexpr int kW = 540, kH = 960;
    // One hidden window for the binary, kept until exit (the GL driver stays
    // loaded and what it allocates stays reachable).
    static Frontend* Shared() {
        static Frontend* f = [] {
            FrontendOptions o;
            o.width = kW;
            o.height = kH;
            o.hidden = true;
            return MakeWindowFrontend(o, &error_).release();
        }();
        return f;
    }
    static inline std::string error_;

    void Present() {
        front_->Present();
        ASSERT_TRUE(front_->ReadPixels(&px_, &w_, &h_));
        ASSERT_EQ(w_, kW);
        ASSERT_EQ(h_, kH);
        if (const char* dir = std::getenv("SWISH_TEST_SHOTS")) {
            std::string err;
            front_->Screenshot(std::string(dir) + "/practice.png", &err);
        }
    }
    // Pixel at screen coordinates (y up, as the game counts).
    Rgb At(int x, int y) const {
        int ix = std::clamp(x, 0, w_ - 1), iy = std::clamp(h_ - 1 - y, 0, h_ - 1);
        const uint8_t* p = &px_[(static_cast<size_t>(iy) * w_ + ix) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels in a box of half-size `r` around (x, y) that pass `test`.
    template <class F>
    int CountAround(int x, int y, int r, F test) const {
        int n = 0;
        for (int yy = y - r; yy <= y + r; ++yy)
            for (int xx = x - r; xx <= x + r; ++xx)
                if (xx >= 0 && yy >= 0 && xx < w_ && yy < h_ && test(At(xx, yy))) ++n;
        return n;
    }

    Frontend* front_ = nullptr;
    std::vector<uint8_t> px_;
    int w_ = 0, h_ = 0;
};

// The ring's paint: a strong orange, far redder than the court's wood.
bool RingOrange(Rgb c) {
    return c.r > 110 && c.g * 100 < c.r * 45 && c.b * 100 < c.r * 30;
}
bool BoardWhite(Rgb c) {
    return c.r > 185 && c.g > 185 && c.b > 185;
}

TEST_F(PracticeRenderTest, PictureShowsTheHoopWhereTheCameraLooks) {
    Present();
    // Not blank: many colours, and most of the picture is not the clear colour.
    Color bg = Camera::main->background;
    Rgb clear{static_cast<int>(bg.r * 255.f + 0.5f), static_cast<int>(bg.g * 255.f + 0.5f),
              static_cast<int>(bg.b * 255.f + 0.5f)};
    std::set<int> colours;
    int background = 0;
    for (int y = 0; y < h_; y += 4)
        for (int x = 0; x < w_; x += 4) {
            Rgb c = At(x, y);
            colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
            background +=
                std::abs(c.r - clear.r) + std::abs(c.g - clear.g) + std::abs(c.b - clear.b) < 6;
        }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_LT(background, (w_ / 4) * (h_ / 4) / 4);

    // The ring projects inside the picture, near the middle (the spot faces the hoop),
    // and its orange and the white board are drawn right there.
    swish::GameScene gs = swish::CurrentGameScene();
    ASSERT_TRUE(gs.ring);
    Vec3 ring = Camera::main->WorldToScreenPoint(gs.ring->position(), static_cast<float>(w_),
                                                 static_cast<float>(h_));
    ASSERT_GT(ring.z, 0.f);  // in front of the camera
    int rx = static_cast<int>(ring.x), ry = static_cast<int>(ring.y);
    EXPECT_NEAR(rx, w_ / 2, w_ / 20);
    ASSERT_TRUE(rx > 0 && rx < w_ && ry > 0 && ry < h_);
    EXPECT_GT(CountAround(rx, ry, 20, RingOrange), 40);
    Vec3 board = Camera::main->WorldToScreenPoint(gs.ring->position() + Vec3(0, 0.45f, 0.2f),
                                                  static_cast<float>(w_), static_cast<float>(h_));
    EXPECT_GT(CountAround(static_cast<int>(board.x), static_cast<int>(board.y), 20, BoardWhite),
              600);
    // Away from the hoop (the lower corners: court, stands) there is no ring paint.
    EXPECT_EQ(CountAround(40, 200, 30, RingOrange), 0);
    EXPECT_EQ(CountAround(w_ - 40, 200, 30, RingOrange), 0);
}

}  // namespace
