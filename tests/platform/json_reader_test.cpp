// Outside JSON is read with a nesting limit and passed on as written.
#include "platform/services/json_reader.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
// Wraps a single 1 in depth pairs of brackets, so depth is the number of containers open at the
// deepest point: Nested(2) gives [[1]].
std::string Nested(int depth, const std::string& open = "[", const std::string& close = "]") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += "1";
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}
}  // namespace

TEST(JsonReader, RefusesNestingPastTheLimitWithoutBuildingIt) {
    std::string why;
    EXPECT_TRUE(ReadJson(Nested(kJsonMaxDepth), &why)) << why;
    // One level past the limit pins the boundary. The far deeper texts cover arrays, objects whose
    // opening piece carries a key, and arrays inside an object.
    for (const std::string& text :
         {Nested(kJsonMaxDepth + 1), Nested(200000), Nested(200000, "{\"a\":", "}"),
          R"({"scores": )" + Nested(100000) + "}"}) {
        EXPECT_FALSE(ReadJson(text, &why));
        EXPECT_EQ(why, "nested deeper than 64 levels");
        EXPECT_FALSE(ReadOrderedJson(text, &why));
    }
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(ReadJson("[\"" + std::string(1000, '[') + "\"]", &why)) << why;
}

TEST(JsonReader, SaysWhyTextIsNotJsonAndTakesCommentsOnlyWhenAsked) {
    std::string why;
    EXPECT_FALSE(ReadJson("[1,2", &why));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The text has four characters and the error is reported at column 5, just past its end.
    EXPECT_EQ(why.rfind("not JSON (parse error at line 1, column 5: syntax error", 0), 0u) << why;
    EXPECT_EQ(why.find("json.exception"), std::string::npos) << why;
    EXPECT_FALSE(ReadJson("{\"a\": 1} // note", &why));
    JsonReadOptions o;
    o.comments = true;
    auto j = ReadJson("{\"a\": 1} // note", &why, o);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["a"], 1);
}

TEST(JsonReader, PartsAreTheTextAsWritten) {
    const std::string text =
        R"( { "scores" : [{"a": "]},\"x"}] , "n":-1.5e3,"users":[ [1], "s\"]" ,{} ], "k\u00e9": null } )";
    std::vector<JsonPart> parts = JsonParts(text);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].key, "scores");
    EXPECT_EQ(parts[0].text, R"([{"a": "]},\"x"}])");
    EXPECT_EQ(parts[1].key, "n");
    EXPECT_EQ(parts[1].text, "-1.5e3");
    // The key comes back decoded, as the two UTF-8 bytes of the escaped letter, while a part's
    // text keeps its escapes.
    EXPECT_EQ(parts[3].key, "k\xC3\xA9");
    EXPECT_EQ(parts[3].text, "null");
    // A part's text is itself JSON, so it can be split again.
    std::vector<JsonPart> users = JsonParts(parts[2].text);
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0].text, "[1]");
    EXPECT_EQ(users[1].text, R"("s\"]")");
    EXPECT_EQ(users[2].text, "{}");
    EXPECT_TRUE(JsonParts("[]").empty());
    EXPECT_TRUE(JsonParts("42").empty());
}
