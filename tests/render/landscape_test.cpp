// The window around the game's portrait screen: a landscape window (shown, or
// hidden as headless screenshots use it) frames the screen in its middle, drawn
// pixel for pixel as a portrait window of the frame's size draws it, on sides of
// the screen's own colours; presses reach the game in the frame's pixels and
// presses beside it reach nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "display.h"
#include "platform/app/frontend.h"
#include "platform/input/input.h"
#include "platform/input/window_frame.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
    int dark = 0;  // pixels with no channel above 12
};

class Landscape : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string why;
        if (!testdisplay::Ensure(&why)) GTEST_SKIP() << why;
    }
    // A hidden window of w x h, one per size, kept until exit: the driver's memory stays
    // reachable.
    static Frontend* Window(int w, int h) {
        static auto* open = new std::map<std::pair<int, int>, Frontend*>;
        Frontend*& f = (*open)[{w, h}];
        if (!f) {
            FrontendOptions o;
            o.width = w;
            o.height = h;
            o.hidden = true;
            o.samples = 0;  // two pictures of the same screen compare exactly
            std::string err;
            f = MakeWindowFrontend(o, &err).release();
            EXPECT_TRUE(f) << err;
        }
        // The frontend places the screen in its window as the program's does.
        WindowFrame::Set(w, h);
        return f;
    }
    // A screen of one colour with a white square in its middle.
    static void BuildScreen(Color colour) {
        GameObject* canvas = FullScreenCanvas();
        canvas->AddComponent<Image>()->color = colour;
        auto* mark = GameObject::Create("Mark", canvas->transform());
        mark->AddComponent<RectTransform>()->SetRect({0, 0}, {200, 200});
        mark->AddComponent<Image>();
    }
    static Mean Columns(const std::vector<uint8_t>& px, int w, int h, int x0, int x1) {
        Mean m;
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                m.r += p[0], m.g += p[1], m.b += p[2];
                m.dark += std::max({p[0], p[1], p[2]}) <= 12;
            }
        double n = static_cast<double>(h) * (x1 - x0);
        m.r /= n, m.g /= n, m.b /= n;
        return m;
    }
};

}  // namespace

TEST_F(Landscape, AWindowShowsTheScreenAsAPortraitFrameInItsMiddle) {
    struct Case {
        int w, h;
        int screenW, frameX;  // the game's screen, and where it starts in the window
    } cases[] = {
        {960, 540, 304, 328},  // landscape: 9 : 16 of the height, centred
        {540, 960, 540, 0},    // phones: the whole window
        {1080, 1920, 1080, 0},
    };
    const Color colour{0.85f, 0.2f, 0.1f, 1};
    BuildScreen(colour);
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Frontend* window = Window(c.w, c.h);
        ASSERT_TRUE(window);
        EXPECT_EQ(Screen::width, c.screenW);
        EXPECT_EQ(Screen::height, c.h);
        EXPECT_EQ(WindowFrame::Framed(), c.frameX > 0);
        window->Present();
        std::vector<uint8_t> shown;
        int sw = 0, sh = 0;
        ASSERT_TRUE(window->ReadPixels(&shown, &sw, &sh));
        // The picture (the screenshot) is the whole window.
        EXPECT_EQ(sw, c.w);
        EXPECT_EQ(sh, c.h);
        if (c.frameX == 0) continue;
        // The frame is the screen exactly as a portrait window of its size shows it.
        Frontend* portrait = Window(c.screenW, c.h);
        ASSERT_TRUE(portrait);
        portrait->Present();
        std::vector<uint8_t> alone;
        int aw = 0, ah = 0;
        ASSERT_TRUE(portrait->ReadPixels(&alone, &aw, &ah));
        ASSERT_EQ(aw, c.screenW);
        size_t differing = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.screenW * 4; ++x)
                differing += shown[(static_cast<size_t>(y) * c.w + c.frameX) * 4 + x] !=
                             alone[static_cast<size_t>(y) * c.screenW * 4 + x];
        EXPECT_EQ(differing, 0u) << "the frame shows the screen as it is";
        // Beside it: the screen's own colours, darker, never a black void.
        Mean screen = Columns(shown, sw, sh, c.frameX, c.frameX + c.screenW);
        for (auto [x0, x1] : {std::pair{0, c.frameX}, std::pair{c.frameX + c.screenW, c.w}}) {
            Mean side = Columns(shown, sw, sh, x0, x1);
            EXPECT_EQ(side.dark, 0) << "columns " << x0 << " to " << x1;
            EXPECT_GT(side.r, 2 * side.g) << "the sides take the screen's colours";
            EXPECT_LE(side.r + side.g + side.b, screen.r + screen.g + screen.b + 1);
        }
    }
}

TEST_F(Landscape, PressesReachTheGameInTheFramesPixelsAndNothingBesideIt) {
    struct Case {
        const char* what;
        int w, h;
        bool finger;
        int x, y;  // window pixels from the top-left, as the window reports them
        bool reaches;
        Vec2 at;  // screen pixels, y up
    } cases[] = {
        {"in the frame", 480, 270, false, 164 + 30, 270 - 40, true, {30, 40}},
        {"a finger in the frame", 480, 270, true, 164 + 151, 10, true, {151, 260}},
        {"left of the frame", 480, 270, false, 20, 100, false, {}},
        {"right of the frame", 480, 270, false, 470, 100, false, {}},
        {"just right of the frame", 480, 270, false, 164 + 152, 100, false, {}},
        {"a finger beside the frame", 480, 270, true, 40, 100, false, {}},
        {"a portrait window", 270, 480, false, 20, 100, true, {20, 380}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frontend* window = Window(c.w, c.h);
        ASSERT_TRUE(window);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &ww, &wh);
        if (ww != c.w || wh != c.h) GTEST_SKIP() << "the hidden window got " << ww << "x" << wh;
        auto send = [&](bool down) {
            SDL_Event e{};
            if (c.finger) {
                e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
                e.tfinger.fingerId = 1;
                e.tfinger.x = static_cast<float>(c.x) / static_cast<float>(c.w);
                e.tfinger.y = static_cast<float>(c.y) / static_cast<float>(c.h);
            } else {
                e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = c.x;
                e.button.y = c.y;
            }
            SDL_PushEvent(&e);
            window->PumpEvents();
            Input::BeginFrame();
        };
        send(true);
        EXPECT_EQ(Input::GetPointerDown(), c.reaches);
        if (c.reaches) {
            EXPECT_NEAR(Input::pointerPosition().x, c.at.x, 0.5f);
            EXPECT_NEAR(Input::pointerPosition().y, c.at.y, 0.5f);
        }
        send(false);
        EXPECT_EQ(Input::GetPointerUp(), c.reaches) << "and its release";
    }
}
