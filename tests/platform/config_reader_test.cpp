// The checked reader of configuration files: what a bad value leaves and what its message says.
#include "platform/services/config_reader.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/ui/widgets.h"

using eng::ConfigReader;

namespace {

// The values are picked so one key can serve several refusals: "name" is text where a number is
// wanted, "ratio" is a fraction, and "spots" holds a good entry, one whose "z" is too large and
// one that is no object.
const char* kFile = R"({
    "count": 7, "ratio": 0.5, "name": "court", "empty": "", "colour": "#ff8000",
    "ring": {"height": 3.05, "segments": 48, "size": [1, 2, 3]},
    "levels": [10, 20, 30],
    "spots": [{"z": 3}, {"z": 99}, 4]
})";

// A lambda's result joins two facts, what the reader returned and what the target holds
// afterwards, so a refused value that still overwrote its target fails the row. The message is
// compared separately in the loop at the end.
TEST(ConfigReader, EachBadValueKeepsItsTargetAndNamesFileKeyAndRange) {
    using Read = bool (*)(ConfigReader&);
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // `Read`; a row that needs outside state would need another type here.
    struct Case {
        const char* what;
        Read read;
        // Empty: the value is good (or absent and optional) and no message is made.
        const char* message;
    } cases[] = {
        {"good whole number",
         [](ConfigReader& r) {
             int v = 0;
             return r.Int("count", v, 1, 10) && v == 7;
         },
         ""},
        {"absent optional",
         [](ConfigReader& r) {
             // The start value 3 is inside the range and differs from both zero and the 7 in the
             // file, so a target that was cleared or filled by mistake shows up.
             int v = 3;
             return !r.Int("nothing", v, 1, 10) && v == 3;
         },
         ""},
        {"missing required",
         [](ConfigReader& r) {
             int v = 3;
             return !r.Int("nothing", v, 1, 10, ConfigReader::Required) && v == 3;
         },
         R"(test.json: "nothing" is missing: it must be a whole number from 1 to 10)"},
        {"wrong type",
         [](ConfigReader& r) {
             int v = 3;
             return !r.Int("name", v, 1, 10) && v == 3;
         },
         R"(test.json: "name" must be a whole number from 1 to 10)"},
        {"a fraction for a whole number",
         [](ConfigReader& r) {
             int v = 3;
             // 0.5 lies between 0 and 10, so only its being a fraction can cause the refusal;
             // rounding it to 0 or 1 would wrongly pass the range.
             return !r.Int("ratio", v, 0, 10) && v == 3;
         },
         R"(test.json: "ratio" must be a whole number from 0 to 10)"},
        {"out of range",
         [](ConfigReader& r) {
             int v = 3;
             return !r.Int("count", v, 1, 5) && v == 3;
         },
         R"(test.json: "count" must be a whole number from 1 to 5)"},
        {"nested path",
         [](ConfigReader& r) {
             float v = 1;
             return !r.Float("ring.height", v, 1.f, 3.f) && v == 1.f;
         },
         R"(test.json: "ring.height" must be a number from 1 to 3)"},
        {"nested good",
         [](ConfigReader& r) {
             float v = 0;
             // The exact comparison holds because the parsed 3.05 and the literal 3.05f both end
             // as the same nearest float.
             return r.Float("ring.height", v, 1.f, 6.f) && v == 3.05f;
         },
         ""},
        {"a key on the way is no object",
         [](ConfigReader& r) {
             int v = 3;
             // "count" is the number 7, so the walk stops there, and the message names the key
             // that blocked it rather than the whole path.
             return !r.Int("count.more", v, 1, 10) && v == 3;
         },
         R"(test.json: "count" must be an object)"},
        {"lower bound excluded",
         [](ConfigReader& r) {
             float v = 2;
             // 0.5 has an exact binary form, so the value equals the bound itself and the row
             // tests the excluded edge, not a rounding difference.
             return !r.FloatAbove("ratio", v, 0.5f, 30.f) && v == 2.f;
         },
         R"(test.json: "ratio" must be a number above 0.5 and at most 30)"},
        {"any number",
         [](ConfigReader& r) {
             float v = 2;
             // Infinite bounds mean no limit, and the message then leaves the range out instead of
             // printing infinities.
             const float inf = std::numeric_limits<float>::infinity();
             return !r.Float("name", v, -inf, inf) && v == 2.f;
         },
         R"(test.json: "name" must be a number)"},
        {"empty text",
         [](ConfigReader& r) {
             std::string s = "x";
             return !r.Text("empty", s) && s == "x";
         },
         R"(test.json: "empty" must be a non-empty text)"},
        {"word not in the list",
         [](ConfigReader& r) {
             std::string s = "x";
             return !r.Word("name", s, {"gym", "street"}) && s == "x";
         },
         R"(test.json: "name" must be one of "gym", "street", not "court")"},
        {"colour",
         [](ConfigReader& r) {
             eng::Color c;
             return !r.Colour("name", c);
         },
         R"(test.json: "name" must be a colour "#rrggbb")"},
        {"numbers of the wrong count",
         [](ConfigReader& r) {
             float v[2] = {9, 9};
             // The list has three numbers and two are wanted. Its first, 1, is in range, so v[0]
             // would no longer be 9 if values were copied before the count was checked.
             return !r.Floats("ring.size", v, 2, 0.f, 5.f) && v[0] == 9.f;
         },
         R"(test.json: "ring.size" must be a list of 2 numbers, each a number from 0 to 5)"},
        {"list too short",
         [](ConfigReader& r) {
             std::vector<int> v{1};
             return !r.Ints("levels", v, 5, 1, 100) && v.size() == 1;
         },
         R"(test.json: "levels" must be a list of at least 5 whole numbers, each from 1 to 100)"},
        {"a number in a list out of range",
         [](ConfigReader& r) {
             std::vector<float> v{1};
             // 10 and 20 fit and 30 does not, so the target must not be left with the first two. A
             // minimum length of 0 also drops "at least" from the message.
             return !r.FloatList("levels", v, 0, 0.f, 25.f) && v.size() == 1;
         },
         R"(test.json: "levels" must be a list of numbers, each a number from 0 to 25)"},
        {"true or false",
         [](ConfigReader& r) {
             bool b = true;
             // A non-zero number does not count as true. Since b starts as true, it is the
             // returned false that tells a refusal from a conversion of 7.
             return !r.Bool("count", b) && b;
         },
         R"(test.json: "count" must be true or false)"},
        {"list entry by index",
         [](ConfigReader& r) {
             int v = 0;
             // Indices start at zero: levels[2] is the third entry, 30.
             return r.Int("levels[2]", v, 0, 100) && v == 30;
         },
         ""},
        {"index into what is no list",
         [](ConfigReader& r) {
             int v = 0;
             return !r.Int("count[0]", v, 0, 100) && v == 0;
         },
         R"(test.json: "count" must be a list)"},
        {"list length", [](ConfigReader& r) { return r.List("spots", 1, 2) == 0; },
         R"(test.json: "spots" must be a non-empty list of at most 2 entries)"},
    };
    const nlohmann::json j = nlohmann::json::parse(kFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages add up in a reader, so each row gets a new one; otherwise Error() could still
        // report an earlier row.
        ConfigReader r(j, "test.json");
        EXPECT_TRUE(c.read(r));
        EXPECT_EQ(r.Error(), c.message);
        // Ok() follows the messages and not the last return value: an absent optional key returns
        // false and leaves the reader Ok.
        EXPECT_EQ(r.Ok(), *c.message == 0);
    }
}

TEST(ConfigReader, AnEntryOfAListSaysWhereItIsAndEveryMessageIsKept) {
    // The parsed document is a temporary that ends with this statement, while r is read until the
    // end of the test, so the reader has to own its data.
    ConfigReader r(nlohmann::json::parse(kFile), "test.json");
    float z = 0;
    // Keys given to an entry's reader are relative to that entry: "z" here, not "spots[0].z".
    ConfigReader first = r.Entry("spots", 0);
    EXPECT_TRUE(first.Float("z", z, 1.f, 7.f));
    EXPECT_TRUE(first.Ok());
    ConfigReader second = r.Entry("spots", 1);
    // 99 is above 7. z still holds the 3 read from the first entry, which the check further down
    // confirms.
    EXPECT_FALSE(second.Float("z", z, 1.f, 7.f));
    EXPECT_FALSE(second.Float("angle", z, -90.f, 90.f, ConfigReader::Required));
    ASSERT_EQ(second.Errors().size(), 2u);
    EXPECT_EQ(second.Errors()[0], R"(test.json: in spots[1], "z" must be a number from 1 to 7)");
    EXPECT_EQ(second.Errors()[1],
              R"(test.json: in spots[1], "angle" is missing: it must be a number from -90 to 90)");
    // Index 2 is the bare number 4 and index 3 is past the end. Both give a reader with the same
    // kind of message, so a caller need not check the index first.
    EXPECT_EQ(r.Entry("spots", 2).Error(), "test.json: in spots[2], not a JSON object");
    EXPECT_EQ(r.Entry("spots", 3).Error(), "test.json: in spots[3], not a JSON object");
    // An entry keeps its messages to itself until they are taken over.
    EXPECT_TRUE(r.Ok());
    r.Absorb(second);
    EXPECT_EQ(r.Errors().size(), 2u);
    EXPECT_EQ(z, 3.f);

    // An array is valid JSON, but keys can't be looked up in it, so the reader counts as
    // unreadable.
    ConfigReader list(nlohmann::json::array({1, 2}), "list.json");
    EXPECT_FALSE(list.Readable());
    EXPECT_EQ(list.Error(), "list.json: the file is not a JSON object");
}

TEST(ConfigReader, AFileThatCannotBeReadIsTheFirstMessage) {
    ConfigReader r = ConfigReader::Load("no_such_file.json");
    EXPECT_FALSE(r.Readable());
    EXPECT_NE(r.Error().find("no_such_file.json"), std::string::npos) << r.Error();
    int v = 4;
    // A failed load still gives a usable object: reads on it return false and leave their targets,
    // so defaults survive a missing file.
    EXPECT_FALSE(r.Int("count", v, 0, 10));
    EXPECT_EQ(v, 4);
}

}  // namespace
