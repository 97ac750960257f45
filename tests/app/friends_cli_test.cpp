// The friends ranking from the command line: --friends FILE makes the desktop
// native side answer the game's friends requests, pictures come from a local
// server, and the ranking shows them best first.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/options.h"
#include "platform/store/store.h"
#include "support/http_server.h"

namespace fs = std::filesystem;

namespace {

// Error text goes through a file named after the process id, which is read only when the caller
// asks for it and is removed either way. Whatever err held before is replaced, so one string can
// serve several runs. The result is the exit code, or -1 if the game did not end by itself.
int RunSwish(const std::string& args, std::string* err = nullptr) {
    fs::path errFile =
        fs::temp_directory_path() / ("swish-friends-err-" + std::to_string(::getpid()));
    std::string cmd =
        std::string(SWISH_BUILD_DIR) + "/swish " + args + " >/dev/null 2>" + errFile.string();
    int st = std::system(cmd.c_str());
    if (err) {
        std::ifstream in(errFile);
        err->assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(errFile);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class FriendsCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("swish-friends-" + std::to_string(::getpid()));
        // Process ids are reused, so a directory left by a run that never reached TearDown could
        // still be here.
        fs::remove_all(dir);
        fs::create_directories(dir);
        profile = (dir / "p.db").string();
        eng::KeyValueStore::Open(profile)->SetInt("New_Guide", 0);  // straight to the menu
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns the full path, so a call can stand right inside the command line that uses the file.
    // The stream is closed before the return, and the game finds the text complete.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    fs::path dir;
    std::string profile;
};

TEST_F(FriendsCli, ABadFriendsFileIsRefusedBeforeTheGameStarts) {
    std::string err;
    EXPECT_EQ(RunSwish("--headless --frames 1 --friends " + (dir / "none.json").string() +
                           " --profile " + profile,
                       &err),
              2);
    EXPECT_NE(err.find("cannot read the friends file"), std::string::npos) << err;
    EXPECT_EQ(RunSwish("--headless --frames 1 --friends " + Write("bad.json", "[1,2") +
                           " --profile " + profile,
                       &err),
              2);
    // The text "[1,2" has four characters, so the parser runs out of input at column 5.
    EXPECT_NE(err.find("not JSON (parse error at line 1, column 5: syntax error"),
              std::string::npos)
        << err;
    // Nested far past the limit where the friends messages are: refused whole, nothing walks it.
    const std::string deep = Write(
        "deep.json", R"({"scores": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
    EXPECT_EQ(RunSwish("--headless --frames 1 --friends " + deep + " --profile " + profile, &err),
              2);
    // The whole error output is compared, so nothing else may be printed. Together with the status
    // of 2 this shows that the 100000 levels were turned down in an orderly way and did not
    // exhaust the stack.
    EXPECT_EQ(err, "swish: " + deep + ": friends: nested deeper than 64 levels\n");
    std::string parseErr;
    std::vector<std::string> args = {"swish", "--friends", "f.json", "--native", "none"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The friends file is answered by the desktop native side, so asking for it together with
    // --native none is refused while the arguments are parsed.
    EXPECT_FALSE(swish::ParseArgs(static_cast<int>(argv.size()), argv.data(), &parseErr));
    EXPECT_NE(parseErr.find("--friends"), std::string::npos);
}

TEST_F(FriendsCli, TheRankingShowsTheFileFriendsBestFirstWithTheirPictures) {
    test_http::Server server;
    // The two pictures have different sizes, so the dump can tell whose picture ended up in which
    // row.
    server.Route("/bob.png", test_http::Answer(200, test_http::Png(8, 8)));
    server.Route("/ann.png", test_http::Answer(200, test_http::Png(6, 6)));
    // The file gives Ann 80, Bob 120 and Cid 95, which is not the order expected on screen. Cid
    // has no entry under users and so no picture address. The scores sit in one list, while each
    // user's picture comes in an array of its own.
    nlohmann::json friends = {
        {"scores",
         nlohmann::json::array({{{"data",
                                  {{{"user", {{"id", "1"}, {"name", "Ann"}}}, {"score", 80}},
                                   {{"user", {{"id", "2"}, {"name", "Bob"}}}, {"score", 120}},
                                   {{"user", {{"id", "3"}, {"name", "Cid"}}}, {"score", 95}}}}}})},
        {"users",
         nlohmann::json::array(
             {nlohmann::json::array(
                  {{{"id", "2"}, {"picture", {{"data", {{"url", server.Url("/bob.png")}}}}}}}),
              nlohmann::json::array(
                  {{{"id", "1"}, {"picture", {{"data", {{"url", server.Url("/ann.png")}}}}}}})})}};
    std::string ui = (dir / "ui.json").string();
    std::string script = Write("s.txt",
                               "0.5 click Btn_Facebook\n"
                               "1.0 click Btn_FacebookRank\n");
    // Headless frames run as fast as they can while the pictures come over the network: a long
    // run in game time leaves the downloads ample real time before the closing dump.
    std::string err;
    // At 1/60 s a frame, 600 s of game time are 36000 frames.
    ASSERT_EQ(RunSwish("--headless --seconds 600 --friends " + Write("f.json", friends.dump()) +
                           " --script " + script + " --dump-ui " + ui + " --profile " + profile,
                       &err),
              0)
        << err;
    nlohmann::json shown = nlohmann::json::parse(std::ifstream(ui));
    std::vector<std::string> names, pictures;
    for (auto& e : shown) {
        if (e["active"] != true) continue;
        if (e["name"] == "NameText") names.push_back(e["text"]);
        // An entry without a picture key counts as "template", which is what Cid's row must show
        // between Bob's 8x8 and Ann's 6x6.
        if (e["name"] == "HeadImage") pictures.push_back(e.value("picture", "template"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Bob", "Cid", "Ann"}));
    EXPECT_EQ(pictures, (std::vector<std::string>{"8x8", "template", "6x6"}));
    // The ranking stays open for almost the whole run, yet the picture may be fetched only once.
    EXPECT_EQ(server.Hits("/bob.png"), 1);
}

}  // namespace
