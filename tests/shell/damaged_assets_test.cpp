// A damaged asset file is named with the key and the allowed range, and the game carries on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/services/assets.h"
#include "rules/task.h"
#include "scenes/start_scene.h"
#include "services/ad_manager.h"
#include "shell/shop.h"
#include "shooting/ball_catalogue.h"
#include "state/venues.h"
#include "support/temp_dir.h"

using namespace swish;
namespace fs = std::filesystem;

namespace {

// A copy of the shipped assets that SWISH_ASSETS points to for one test.
class DamagedAssets : public ::testing::Test {
protected:
    // The source folder is read before SWISH_ASSETS changes, so the copy is taken from the folder
    // in force before the test. Damage then edits the copy and leaves the shipped files as they
    // are.
    void SetUp() override {
        const fs::path from = eng::Assets::Dir();
        dir_ = TempDir() / "assets";
        fs::copy(from, dir_, fs::copy_options::recursive);
        // The value is copied into a string because setenv may invalidate the pointer that getenv
        // returned. A variable that was unset or empty leaves old_ empty, and TearDown then unsets
        // it.
        if (const char* old = std::getenv("SWISH_ASSETS")) old_ = old;
        ::setenv("SWISH_ASSETS", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (old_.empty())
            ::unsetenv("SWISH_ASSETS");
        else
            ::setenv("SWISH_ASSETS", old_.c_str(), 1);
    }
    // Parses a file of the copy, lets the caller change the JSON and writes it back. Comments in
    // the file are accepted on reading but do not survive the rewrite. Text that isn't JSON
    // throws, which ends the test.
    void Damage(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json j;
        {
            // The inner scope closes the reader before the same file is opened for writing, which
            // truncates it.
            std::ifstream in(dir_ / file);
            j = nlohmann::json::parse(in, nullptr, true, true);
        }
        edit(j);
        // The temporary stream is flushed and closed at the end of this statement, so a loader
        // called next sees the whole file.
        std::ofstream(dir_ / file) << j.dump(2);
    }

    fs::path dir_;
    std::string old_;
};

TEST_F(DamagedAssets, TheMessageNamesTheFileTheKeyAndTheRange) {
    // One damage with the loader that meets it and the pieces its message must hold. The values
    // sit just outside the range or have the wrong form: a fee of 20 where 36 is the least, 0.1
    // seconds where 0.5 is, and "red" where "#rrggbb" is wanted.
    struct Case {
        const char* file;
        std::function<void(nlohmann::json&)> edit;
        std::function<std::string()> load;
        std::vector<std::string> said;
    } cases[] = {
        {"global_tables.json",
         [](nlohmann::json& j) { j["classicEntryFee"][2] = 20; },
         [] {
             std::string e;
             LoadVenueTables(&e);
             return e;
         },
         {"global_tables.json", "\"classicEntryFee\"", "from 36 to 1000000"}},
        // A table shorter than the list of venues.
        {"global_tables.json",
         [](nlohmann::json& j) { j["touramentGameTime"].erase(4); },
         [] {
             std::string e;
             LoadVenueTables(&e);
             return e;
         },
         {"global_tables.json", "\"touramentGameTime\"",
          "at least " + std::to_string(VenueCount())}},
        {"missions.json",
         [](nlohmann::json& j) { j["missions"][1]["target"] = 0; },
         [] {
             std::string e;
             LoadMissionCatalogue(&e);
             return e;
         },
         {"missions.json", "missions[1]", "\"target\"", "from 1 to 100000", "left out"}},
        {"ads.json",
         [](nlohmann::json& j) { j["videoSeconds"] = 0.1; },
         [] {
             std::string e;
             LoadAdConfig(&e);
             return e;
         },
         {"ads.json", "\"videoSeconds\"", "from 0.5 to 600"}},
        {"balls.json",
         [](nlohmann::json& j) { j["balls"][2]["mat"]["color"] = "red"; },
         [] {
             std::string e;
             LoadBallCatalogue(&e);
             return e;
         },
         {"balls.json", "balls[2]", "\"mat.color\"", "#rrggbb"}},
        {"purchases.json",
         [](nlohmann::json& j) { j["packs"][0].erase("nowCount"); },
         [] {
             std::string e;
             LoadPurchaseCatalogue(&e);
             return e;
         },
         {"purchases.json", "packs[0]", "\"nowCount\" is missing", "from 1 to 100000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Dir() now gives the copy, so the backup lies beside the file it saves. Two cases use
        // global_tables.json; copy_file fails on an existing target, so the rename below must have
        // taken the first backup away.
        fs::copy_file(fs::path(eng::Assets::Dir()) / c.file,
                      dir_ / (std::string(c.file) + ".good"));
        Damage(c.file, c.edit);
        const std::string error = c.load();
        // The pieces are looked up one by one, so the wording between them may change freely.
        for (const std::string& s : c.said)
            EXPECT_NE(error.find(s), std::string::npos) << s << " in: " << error;
        // Puts the good file back over the damaged one. The second load must then report nothing,
        // which ties the message above to the edit.
        fs::rename(dir_ / (std::string(c.file) + ".good"), dir_ / c.file);
        EXPECT_EQ(c.load(), "") << "the shipped file reads clean";
    }
}

TEST_F(DamagedAssets, ABadTableFallsBackWholeAndABadMissionIsLeftOutAlone) {
    // The damaged key is classicGameTime, while the check below reads classicEntryFee: one bad key
    // sends the other tables back to the built-in values too.
    Damage("global_tables.json", [](nlohmann::json& j) { j["classicGameTime"] = "long"; });
    Damage("missions.json", [](nlohmann::json& j) { j["missions"][0]["mode"] = "bowling"; });
    const VenueTables t = LoadVenueTables();
    EXPECT_EQ(t.classicEntryFee,
              (std::vector<int>{50, 100, 200, 400, 800}));  // the built-in tables
    std::ifstream in(eng::Assets::Dir() + "/missions.json");
    // The count comes from the damaged copy, but the edit changed a mode and removed no entry, so
    // it still equals the shipped count.
    const size_t shipped = nlohmann::json::parse(in, nullptr, true, true)["missions"].size();
    const std::vector<TaskProfile> missions = LoadMissionCatalogue();
    ASSERT_EQ(missions.size(), shipped - 1);
    EXPECT_EQ(missions.front().taskID, 2);  // the others keep their numbers
}

TEST(Venues, TheCountComesFromTheFileAndIsCheckedAgainstTheMost) {
    auto list = [](int n) {
        nlohmann::json j = {{"venues", nlohmann::json::array()}};
        for (int i = 0; i < n; ++i) j["venues"].push_back({{"name", "V" + std::to_string(i + 1)}});
        return j;
    };
    // The string is not cleared between the calls. The exact comparison near the end therefore
    // needs ParseVenues to replace the text, not append to it.
    std::string err;
    EXPECT_EQ(ParseVenues(list(3), &err).size(), 3u);
    EXPECT_EQ(err, "");
    EXPECT_EQ(ParseVenues(list(kMaxVenues + 2), &err).size(), static_cast<size_t>(kMaxVenues));
    EXPECT_NE(err.find("\"venues\" must be a list of 1 to " + std::to_string(kMaxVenues)),
              std::string::npos)
        << err;
    // Without a usable list the game keeps its most venues, named by number.
    const std::vector<VenueEntry> none = ParseVenues(nlohmann::json::object(), &err);
    // The list must be full length before none[4] is read. Names count from 1, so index 4 is
    // "Venue 5".
    ASSERT_EQ(none.size(), static_cast<size_t>(kMaxVenues));
    EXPECT_EQ(none[4].name, "Venue 5");
    EXPECT_NE(err.find("\"venues\" is missing"), std::string::npos) << err;
    // A bad colour keeps the venue and drops only the colour.
    nlohmann::json one = {
        {"venues", {{{"name", "Gym"}, {"floorColor", "brown"}, {"wallColor", "#102030"}}}}};
    const std::vector<VenueEntry> gym = ParseVenues(one, &err);
    ASSERT_EQ(gym.size(), 1u);
    EXPECT_FALSE(gym[0].floorColor);
    EXPECT_TRUE(gym[0].wallColor);
    EXPECT_EQ(err, "venues.json: in venues[0], \"floorColor\" must be a colour \"#rrggbb\"");
    // The game's venues are the shipped file's, not the built-in ones.
    EXPECT_EQ(Venues()[0].name, "Street Court");
}

}  // namespace
