// The practice scene through the program itself: a scripted swipe up 30 % of
// the screen is thrown, and the HUD in the UI dump counts it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The text of the UI element named `name` in a UI dump, or "" when it is absent.
std::string TextOf(const fs::path& dump, const std::string& name) {
    std::ifstream in(dump);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_array()) return "";
    for (auto& e : j)
        if (e.is_object() && e.value("name", "") == name) return e.value("text", "");
    return "";
}

int RunPractice(const fs::path& dir, const std::string& script) {
    std::ofstream(dir / "swipe.txt") << script;
    std::string cmd = std::string(SWISH_BUILD_DIR) + "/swish --headless --seed 3 --profile " +
                      (dir / "profile.db").string() + " --scene S2 --script " +
                      (dir / "swipe.txt").string() + " --dump-ui " + (dir / "ui.json").string() +
                      " >" + (dir / "out.txt").string() + " 2>&1";
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace

TEST(PracticeCli, ScriptedSwipeIsThrownAndCounted) {
    struct Row {
        const char* script;
        const char* counts;
    };
    const Row rows[] = {
        // Up the middle, 30 % of the 960-pixel screen: the spot's own speed, a swish.
        {"1.0 down 270 200\n1.05 move 270 300\n1.1 move 270 400\n1.15 up 270 488\n5 quit\n",
         "Shots 1   Goals 1\nSwish 1   Rim 0   Board 0   Miss 0"},
        // A fifth of the screen is too short to throw.
        {"1.0 down 270 200\n1.1 move 270 300\n1.15 up 270 392\n5 quit\n",
         "Shots 0   Goals 0\nSwish 0   Rim 0   Board 0   Miss 0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        fs::path dir = TempDir();
        ASSERT_EQ(RunPractice(dir, r.script), 0) << std::ifstream(dir / "out.txt").rdbuf();
        EXPECT_EQ(TextOf(dir / "ui.json", "HUD_Counts"), r.counts);
        fs::remove_all(dir);
    }
}
