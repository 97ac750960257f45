/*
 * Checks how the game reads its command line, its input scripts and its recordings, and how the
 * built program behaves when given them. The parsing tests call the readers in this process and
 * look at the values or the error text they give back. The Program tests start the real binary and
 * judge it by its exit status, its output and what it leaves in a temporary directory, such as the
 * profile or a dump of the UI. Where a test prepares a profile, it does so through a short-lived
 * store handle before the game is started on that file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/options.h"
#include "platform/app/recording.h"
#include "platform/store/store.h"
#include "support/run_swish.h"
#include "support/temp_dir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// The arguments are taken by value so that their characters can be handed over as the mutable
// char* that argv needs, and they live until ParseArgs has returned. "swish" fills the place of
// the program name, which is not an option.
std::optional<swish::Options> Parse(std::vector<std::string> args, std::string* err) {
    std::vector<char*> argv{const_cast<char*>("swish")};
    for (auto& a : args) argv.push_back(a.data());
    return swish::ParseArgs(static_cast<int>(argv.size()), argv.data(), err);
}

// Gives the exit code, or -1 when the program did not end by itself, for instance after a crash. A
// test that expects a particular refusal code therefore cannot mistake a crash for it. All output
// is thrown away, so tests that need the text build their own command.
int RunGame(const std::string& args) {
    std::string cmd = std::string(SWISH_BUILD_DIR) + "/swish " + args + " >/dev/null 2>&1";
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}
}  // namespace

// All the options go into a single call, so this also shows that they can stand side by side.
// --headless and --cloth take no value; the words after them must not be swallowed.
TEST(CommandLine, AcceptsEveryDocumentedOption) {
    std::string err;
    auto o =
        Parse({"--headless", "--profile",       "p.db",     "--seed",          "7",     "--scene",
               "S2",         "--size",          "720x1280", "--seconds",       "2.5",   "--script",
               "s.txt",      "--autoplay",      "arcade",   "--screenshot",    "a.png", "--dump-ui",
               "u.json",     "--bridge-log",    "b.log",    "--analytics-log", "a.log", "--native",
               "none",       "--bot-max-shots", "40",       "--msaa",          "2",     "--cloth"},
              &err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(o->native, "none");
    EXPECT_EQ(*o->botMaxShots, 40);
    EXPECT_EQ(o->msaa, 2);
    EXPECT_TRUE(o->cloth);
}

TEST(CommandLine, RefusesBadArgumentsWithOneLine) {
    // Each entry breaks one rule: an unknown name, a missing value, a sign or trailing letters in
    // a number, a size without both sides or with a zero side, two limits on the run's length at
    // once, a stray word. "nan" is listed because common number parsers accept it, and --msaa 3
    // because it is a plain number that is still no valid setting.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "12x"},
        {"--size", "100"},
        {"--size", "0x900"},
        {"--frames", "-3"},
        {"--seconds", "nan"},
        {"--native", "ios"},
        {"--frames", "1", "--seconds", "1"},
        {"stray"},
        {"--bot-max-shots", "0"},
        {"--bot-max-shots", "2.5"},
        {"--msaa", "3"},
        {"--msaa", "-1"},
        {"--msaa"},
    };
    for (auto& args : bad) {
        std::string err;
        EXPECT_FALSE(Parse(args, &err)) << args[0];
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(err.find('\n'), std::string::npos);
    }
}

TEST(Script, ParsesCommandsAndNamesTheBadLine) {
    std::string err;
    auto s = ParseScript(
        "# a comment\n0.5 down 270 100\n0.6 move 270 300\n0.7 up 270 400\n1 click Btn_Play\n"
        "1.5 key back\n2 bridge OnMessageVideoRelive 3\n2 bridge OnMessageGoogleUserName Ada "
        "Lovelace\n"
        "2.5 screenshot /tmp/x.png\n3 dump-ui /tmp/u.json\n4 quit\n",
        "t.txt", &err);
    ASSERT_TRUE(s) << err;
    // Eleven lines give ten commands, as the comment line yields none.
    ASSERT_EQ(s->size(), 10u);
    EXPECT_EQ((*s)[0].verb, "down");
    EXPECT_FLOAT_EQ((*s)[0].y, 100);
    EXPECT_EQ((*s)[5].payload, "3");
    // The payload is the rest of the line, so a name with a space in it arrives whole.
    EXPECT_EQ((*s)[6].payload, "Ada Lovelace");
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"1 down 3\n", ":1:"},           {"x down 1 2\n", ":1:"}, {"\n\n2 fly 1 2\n", ":3:"},
        {"2 up 1 2\n1 up 1 2\n", ":2:"}, {"1 key home\n", ":1:"}, {"1 click\n", ":1:"},
        {"1 quit now\n", ":1:"},         {"1 bridge\n", ":1:"},
    };
    for (auto& [text, where] : bad) {
        std::string e;
        EXPECT_FALSE(ParseScript(text, "t.txt", &e)) << text;
        EXPECT_NE(e.find("t.txt" + where), std::string::npos) << e;
    }
}

TEST(Program, HeadlessRunLeavesAProfileAndBadInputWritesNothing) {
    fs::path d = TempDir();
    std::string profile = (d / "p.db").string();
    EXPECT_EQ(RunGame("--headless --seconds 1 --seed 1 --profile " + profile), 0);
    {
        auto s = KeyValueStore::Open(profile);
        EXPECT_EQ(s->path(), profile);
    }
    std::string other = (d / "q.db").string();
    EXPECT_NE(RunGame("--headless --seconds 1 --frobnicate --profile " + other), 0);
    EXPECT_NE(RunGame("--headless --scene NoSuchScene --profile " + other), 0);
    { std::ofstream(d / "bad.txt") << "0.5 down 1 2\n0.6 wiggle\n"; }
    // The first line of this script is good and the second is not. The run must still be refused
    // before it starts, which the missing profile below shows.
    EXPECT_EQ(RunGame("--headless --script " + (d / "bad.txt").string() + " --profile " + other),
              2);
    // The three refused runs were all given this path, so one check covers them: none may get as
    // far as creating the profile.
    EXPECT_FALSE(fs::exists(other));
    fs::remove_all(d);
}

// A script's click presses like a finger: a button on screen is pressed; one under a dialog,
// or one that does not exist, fails the run with a message naming the script line.
TEST(Program, ScriptClicksPressOnlyWhatAFingerCouldReach) {
    fs::path d = TempDir();
    struct Case {
        const char* script;
        int status;
        const char* message;  // in the run's output, or empty
    } cases[] = {
        {"1 click Btn_Settings\n1.5 click SettingsPanel_Back\n2 quit\n", 0, ""},
        // The back key on the main panel asks before quitting; its question covers the entries.
        {"0.5 key back\n1.5 click Btn_Settings\n3 quit\n", 1,
         "script line 2: click Btn_Settings: something covers"},
        {"1 click Btn_NoSuchThing\n2 quit\n", 1, "script line 1: click Btn_NoSuchThing: no button"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives every case its own script and output file, while the profile is shared
        // by all of them.
        fs::path script = d / ("s" + std::to_string(n) + ".txt"),
                 out = d / ("o" + std::to_string(n) + ".txt");
        ++n;
        std::ofstream(script) << c.script;
        // RunGame would discard the output, and the message is what is being checked, so both
        // streams go to a file here.
        std::string cmd = std::string(SWISH_BUILD_DIR) +
                          "/swish --headless --scene MenuScene --seconds 5 --profile " +
                          (d / "p.db").string() + " --script " + script.string() + " >" +
                          out.string() + " 2>&1";
        int st = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, c.status) << c.script;
        std::stringstream text;
        text << std::ifstream(out).rdbuf();
        if (*c.message) EXPECT_NE(text.str().find(c.message), std::string::npos) << text.str();
    }
    fs::remove_all(d);
}

// The rows a recording carries come back byte for byte and type for type, texts that are
// no UTF-8 included, into a profile that lives in memory only.
TEST(Recording, CarriesEveryRowOfTheProfileAsItWas) {
    auto store = KeyValueStore::InMemory();
    store->SetInt("Coin_Count", -42);
    store->SetString("User_Name", "Zoë \xE5\x90\x8D");
    // The key holds a byte that can never occur in UTF-8, and the value a broken two-byte
    // sequence. The newline followed by text that looks like a recording's own line must be
    // escaped when written, or the reader would take it for another row.
    store->SetString("Odd_\xFF", "\xC3\x28 bytes\n# profile-row ");
    store->SetInt("CD_Level", 2147483647);
    RecordedRun run;
    // The largest 64-bit unsigned number: it would not survive a trip through a signed integer or
    // a double.
    run.seed = 18446744073709551615ull;
    run.width = 960;
    run.height = 540;
    run.entry["autoplay"] = "tournament:3";
    run.rows = store->Rows();
    // Rows of the kinds a damaged or old profile may still hold.
    run.rows.push_back({"Real", StoreRow::Type::Real, 0, 0.1 + 0.2, ""});
    // The length is given explicitly because the first byte is zero; without it the string would
    // be built empty.
    run.rows.push_back({"Blob", StoreRow::Type::Blob, 0, 0, std::string("\0\x01\xFE", 3)});
    std::string text = "# swish recording\n";
    for (const std::string& line : RecordingLines(run)) text += line + "\n";
    text += "0.5 down 1 2\n0.6 quit\n";
    std::string why;
    std::optional<RecordedRun> back = ReadRecordedRun(text, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->seed, run.seed);
    EXPECT_EQ(back->width, 960);
    EXPECT_EQ(back->entry, run.entry);
    EXPECT_EQ(back->rows, run.rows);
    // The rows are compared as vectors, so a store filled from them must also give them back in
    // the same order.
    EXPECT_EQ(KeyValueStore::InMemoryWith(back->rows)->Rows(), run.rows);
    EXPECT_EQ(KeyValueStore::InMemoryWith(back->rows)->path(), ":memory:");
    // A recording stays a script: its own lines are comments to the script reader.
    ASSERT_TRUE(ParseScript(text, "r.txt", &why)) << why;
    // Only the down and the quit after the recorded lines are commands.
    EXPECT_EQ(ParseScript(text, "r.txt", &why)->size(), 2u);
}

// The settings' switches are clicked by name as the buttons are: a finger's tap flips them.
TEST(Program, ScriptClicksFlipTheSettingsSwitches) {
    fs::path d = TempDir();
    std::string profile = (d / "p.db").string();
    KeyValueStore::Open(profile)->SetInt("New_Guide", 0);
    std::ofstream(d / "s.txt")
        << "1 click Btn_Settings\n1.5 click Slider_Music\n2 click Slider_Sound\n2.5 quit\n";
    EXPECT_EQ(RunGame("--headless --profile " + profile + " --script " + (d / "s.txt").string()),
              0);
    auto store = KeyValueStore::Open(profile);
    // The fallback is 1, so a key that was never written fails the check: the 0 must have been
    // saved by the tap. The sound switch is stored under Audio, not under its own name.
    EXPECT_EQ(store->GetInt("Music", 1), 0);
    EXPECT_EQ(store->GetInt("Audio", 1), 0);
    store.reset();
    fs::remove_all(d);
}

// The start-up trace says when the menu takes input: at the end of the first frame that
// shows a control a finger could press (the frame before shows only the backdrop), and a
// tap at a button from then on is taken by it.
TEST(Program, StartupTraceMarksTheFirstFrameThatTakesInput) {
    fs::path d = TempDir();
    std::string profile = (d / "p.db").string();
    KeyValueStore::Open(profile)->SetInt("New_Guide", 0);
    std::string game =
        std::string(SWISH_BUILD_DIR) + "/swish --headless --native none --profile " + profile;
    int status = 0;
    // The order of the redirections matters: errors are sent to the pipe first and only then is
    // normal output dropped, so grep sees the trace. The other way round both would be lost.
    std::string trace = RunCommand(
        "SWISH_STARTUP_TRACE=1 " + game + " --frames 5 2>&1 >/dev/null | grep start-up", &status);
    size_t first = trace.find("first frame of MenuScene");
    const std::string mark = "MenuScene takes input, frame ";
    size_t at = trace.find(mark);
    ASSERT_NE(at, std::string::npos) << trace;
    // If the first text is missing, its position is npos, the largest value there is, and this
    // comparison fails too.
    EXPECT_LT(first, at) << trace;
    int frame = std::atoi(trace.c_str() + at + mark.size());
    ASSERT_GE(frame, 1) << trace;

    // What the UI holds after `frames` frames: the buttons a tap could reach, by name.
    auto dump = [&](int frames, const std::string& extra) {
        fs::path out = d / ("ui" + std::to_string(frames) + ".json");
        EXPECT_EQ(RunGame("--headless --native none --profile " + profile + " --frames " +
                          std::to_string(frames) + " --dump-ui " + out.string() + extra),
                  0);
        std::ifstream in(out);
        return nlohmann::json::parse(in);
    };
    // An active button counts only if it is interactable as well; for other kinds, being active is
    // enough.
    auto shown = [](const nlohmann::json& ui, const std::string& kind) {
        std::vector<std::string> names;
        for (const auto& n : ui)
            if (n.value("kind", "") == kind && n.value("active", false) &&
                (kind != "button" || n.value("interactable", false)))
                names.push_back(n.value("name", ""));
        return names;
    };
    auto has = [](const std::vector<std::string>& v, const char* name) {
        return std::find(v.begin(), v.end(), name) != v.end();
    };
    // When the very first frame already takes input, there is no earlier one to look at.
    if (frame > 1) EXPECT_TRUE(shown(dump(frame - 1, ""), "button").empty());
    nlohmann::json ui = dump(frame, "");
    ASSERT_TRUE(has(shown(ui, "button"), "Btn_SinglePlayer")) << ui.dump();

    // A finger on Single Player in the next frame (a headless frame is 1/60 s) opens its page.
    std::vector<float> r;
    for (const auto& n : ui)
        if (n.value("name", "") == "Btn_SinglePlayer") r = n["rect"].get<std::vector<float>>();
    ASSERT_EQ(r.size(), 4u);
    char tap[128];
    // The times lie halfway between frames, so rounding cannot move the tap into a neighbouring
    // one. If input is taken from frame 4, the finger goes down at 4.5 / 60 = 0.0750 s and up at
    // 5.5 / 60 = 0.0917 s, at the centre of the button.
    std::snprintf(tap, sizeof tap, "%.4f down %g %g\n%.4f up %g %g\n", (frame + 0.5) / 60.0,
                  r[0] + r[2] / 2, r[1] + r[3] / 2, (frame + 1.5) / 60.0, r[0] + r[2] / 2,
                  r[1] + r[3] / 2);
    std::ofstream(d / "tap.txt") << tap;
    // The run goes on for some frames after the finger lifts, so that the page has opened when the
    // dump is made.
    EXPECT_TRUE(has(shown(dump(frame + 8, " --script " + (d / "tap.txt").string()), "rect"),
                    "SinglePlayerPanel"));
    fs::remove_all(d);
}
