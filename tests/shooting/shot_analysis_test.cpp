/*
 * Hands AnalyseThrow one record per case, with the ideal speed held at 10 so that each speed reads
 * straight off as a percentage, and compares the sentence it returns character for character.
 */
#include "shooting/shot_analysis.h"

#include <gtest/gtest.h>

using swish::AnalyseThrow;
using swish::ThrowRecord;

TEST(ShotAnalysis, SaysWhatWasOffInThePlayersTerms) {
    struct Case {
        float speed, yaw;
        const char* text;
    } cases[] = {
        {9.4f, -2.2f, "6 % short \u00b7 2\u00b0 left"},
        {11.2f, 0.f, "12 % too strong"},
        {9.75f, 0.f, "a little short"},
        {10.3f, 0.f, "a little strong"},
        {10.f, 3.4f, "3\u00b0 right"},
        {10.f, -0.6f, "1\u00b0 left"},  // a small turn is still named, never "0°"
        {10.1f, 0.2f, "a good throw: an unlucky bounce"},
    };
    // 9.4 against 10 is 6 % short, and a yaw of -2.2 rounds to 2° left.
    for (const Case& c : cases) {
        ThrowRecord t;
        t.valid = true;
        t.speed = c.speed;
        t.idealSpeed = 10.f;
        t.yawDeg = c.yaw;
        EXPECT_EQ(AnalyseThrow(t).text, c.text) << c.speed << " " << c.yaw;
    }
    EXPECT_EQ(AnalyseThrow(ThrowRecord{}).text, "");  // no throw yet: nothing to say
}
