#include "platform/core/utf8.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(Utf8, StrayBytesAreReplacedAndValidTextKept) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    const std::pair<std::string, std::string> cases[] = {
        {"Zoë 名前 🏀", "Zoë 名前 🏀"},
        {"Ab\xFF\xFE"
         "Cd",
         "Ab" + R + R + "Cd"},
        {"\xC3", R},  // cut short at the end
        {"\xE5\x90"
         "x",
         R + R + "x"},                        // cut short before a plain byte
        {"\xC0\xAF", R + R},                  // overlong '/'
        {"\xED\xA0\x80", R + R + R},          // a surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},  // past U+10FFFF
        {"\x80"
         "a",
         R + "a"},  // a lone continuation byte
    };
    for (auto& [in, out] : cases) {
        EXPECT_EQ(SanitizeUtf8(in), out) << in;
        EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(in)));
        EXPECT_EQ(IsValidUtf8(in), in == out);
    }
}
