#include "platform/tween/typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

TEST(TweenTyping, RevealsCharactersAndKeepsTagsWhole) {
    TypedText t("Go <color=#ff0000>red</color>!");
    EXPECT_EQ(t.length(), 7);  // "Go red!"
    const std::vector<std::string> expected = {
        "",
        "G",
        "Go",
        "Go ",
        "Go <color=#ff0000>r</color>",
        "Go <color=#ff0000>re</color>",
        "Go <color=#ff0000>red</color>",
        "Go <color=#ff0000>red</color>!",
    };
    for (int n = 0; n <= 7; ++n) EXPECT_EQ(t.Prefix(n), expected[n]) << n;
    EXPECT_EQ(t.Prefix(99), t.text());
    EXPECT_EQ(t.Prefix(-1), "");
}

TEST(TweenTyping, NestedAndUnclosedTagsStayBalanced) {
    TypedText t("<b>a<color=#00ff00>bc</color></b>d<i>e");
    EXPECT_EQ(t.length(), 5);
    EXPECT_EQ(t.Prefix(1), "<b>a</b>");
    EXPECT_EQ(t.Prefix(2), "<b>a<color=#00ff00>b</color></b>");
    EXPECT_EQ(t.Prefix(3), "<b>a<color=#00ff00>bc</color></b>");
    EXPECT_EQ(t.Prefix(4), "<b>a<color=#00ff00>bc</color></b>d");
    EXPECT_EQ(t.Prefix(5), "<b>a<color=#00ff00>bc</color></b>d<i>e");  // the whole text as given
}

TEST(TweenTyping, AngleBracketsThatAreNotTagsAreTypedAsText) {
    struct Case {
        const char* text;
        int length;
        bool rich;
    };
    const Case cases[] = {
        {"a < b", 5, true},     {"<unknown>x", 10, true},
        {"<color>x", 1, true},   // a known tag without a value still counts as a tag
        {"<color=>x", 9, true},  // but an empty value does not
        {"x <b", 4, true},      {"<b>x</b>", 8, false},
    };
    for (const Case& c : cases) EXPECT_EQ(TypedText(c.text, c.rich).length(), c.length) << c.text;
    EXPECT_EQ(TypedText("a < b").Prefix(3), "a <");
}

TEST(TweenTyping, NeverSplitsAMultiByteCharacter) {
    // "Let’s" with the typographic apostrophe (three bytes) and an accented letter.
    TypedText t("Let\xE2\x80\x99s caf\xC3\xA9");
    EXPECT_EQ(t.length(), 10);
    EXPECT_EQ(t.Prefix(3), "Let");
    EXPECT_EQ(t.Prefix(4), "Let\xE2\x80\x99");
    EXPECT_EQ(t.Prefix(9), "Let\xE2\x80\x99s caf");
    EXPECT_EQ(t.Prefix(10), "Let\xE2\x80\x99s caf\xC3\xA9");
    // A stray byte counts as one character rather than swallowing its neighbours.
    TypedText bad("a\xE2z");
    EXPECT_EQ(bad.length(), 3);
    EXPECT_EQ(bad.Prefix(2), "a\xE2");
}
