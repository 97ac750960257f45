// Headless screenshots of a landscape size show what a landscape window shows:
// the whole window, around the game's portrait screen framed in its middle, with
// every screen element (the money bar too) inside the frame. (What the window's
// picture holds, frame and sides, is checked with the frontend itself.)
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "support/run_swish.h"
#include "support/temp_dir.h"

namespace {
// The width and height a PNG file's header gives (0 x 0 when it is not one).
std::pair<int, int> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[1] != 'P' || head[12] != 'I')
        return {0, 0};
    auto be = [&](int at) {
        return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
    };
    return {be(16), be(20)};
}
}  // namespace

TEST(LandscapeScreenshot, TheMenuIsAPortraitFrameInTheMiddleOfTheWholePicture) {
    struct Case {
        int w, h;
        int screenW;  // the game's screen inside the picture
    } cases[] = {{960, 540, 304}, {540, 960, 540}, {1080, 1920, 1080}};
    auto dir = TempDir();
    for (const Case& c : cases) {
        std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        SCOPED_TRACE(size);
        std::string shot = (dir / (size + ".png")).string(), ui = (dir / (size + ".json")).string();
        int status = -1;
        // A sanitised build finds the graphics driver's own leaks at exit; they are not this
        // test's.
        RunCommand("ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0 " + std::string(SWISH_BUILD_DIR) +
                       "/swish --headless --profile " + (dir / (size + ".db")).string() +
                       " --scene MenuScene --seconds 2.5 --size " + size + " --screenshot " + shot +
                       " --dump-ui " + ui + " 2>/dev/null",
                   &status);
        ASSERT_EQ(status, 0);
        // The picture is the whole window.
        EXPECT_EQ(PngSize(shot), std::make_pair(c.w, c.h));
        // The screen the game lays out is the frame; all of it lies within.
        nlohmann::json dump = nlohmann::json::parse(std::ifstream(ui));
        int bars = 0;
        for (const auto& e : dump) {
            const auto& r = e["rect"];
            std::string name = e["name"];
            if (name == "Canvas") {
                EXPECT_FLOAT_EQ(r[2].get<float>(), static_cast<float>(c.screenW));
                EXPECT_FLOAT_EQ(r[3].get<float>(), static_cast<float>(c.h));
            }
            if (name.rfind("MoneyBar", 0) == 0 && e["active"].get<bool>()) {
                ++bars;
                EXPECT_GE(r[0].get<float>(), 0.f) << name;
                EXPECT_LE(r[0].get<float>() + r[2].get<float>(), static_cast<float>(c.screenW))
                    << name;
            }
        }
        EXPECT_GT(bars, 0) << "the money bar is on the menu";
    }
}
