// The Did You Know window's tips and picture file, without the machine: the choice of the next
// tip, the tips' texts, and how much of a picture file is read into the staging buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "apps/didyou/Picture.h"
#include "apps/didyou/Tips.h"

using namespace morvel::didyou;

namespace {

// Seeds 0 and 0xFFFFFFFF cover both ends of the 32-bit range. Each pick is fed back as the tip to
// avoid, and the set must hold every tip after 600 picks.
TEST(DidYouTips, TheNextTipIsNeverTheLastAndEveryTipComesUp) {
    for (uint32_t seed : {0u, 1u, 1766293200u, 0xFFFFFFFFu}) {
        TipRandom random;
        random.seed(seed);
        int last = NO_TIP;
        std::set<int> seen;
        for (int i = 0; i < 600; ++i) {
            const int tip = chooseTip(random, last);
            // These stop the test at the first bad pick, before it is stored as the next `last`.
            ASSERT_GE(tip, 0);
            ASSERT_LT(tip, TIP_COUNT);
            ASSERT_NE(tip, last) << "seed " << seed << ", pick " << i;
            seen.insert(tip);
            last = tip;
        }
        EXPECT_EQ(seen.size(), size_t(TIP_COUNT)) << "seed " << seed;
    }
}

TEST(DidYouTips, TheSameSeedGivesTheSameTipsAndAnotherSeedOthers) {
    auto run = [](uint32_t seed) {
        TipRandom random;
        random.seed(seed);
        std::string tips;
        // The assignment inside the call carries each pick into the next one; a tip becomes one
        // character, a digit as long as its number is below 10.
        for (int i = 0, last = NO_TIP; i < 12; ++i) tips += char('0' + (last = chooseTip(random, last)));
        return tips;
    };
    EXPECT_EQ(run(1766293200u), run(1766293200u));
    EXPECT_NE(run(1766293200u), run(1766293201u));
}

TEST(DidYouTips, TextsStandAsWrittenAndTheUnusedLinesStayEmpty) {
    EXPECT_STREQ(tipLine(0, 0), "In the future, Morvel will not make any");
    EXPECT_STREQ(tipLine(3, 0), "Morvel started in 1999 with C++");
    EXPECT_STREQ(tipLine(4, 3), "Sorry, you cant click it, because ");
    EXPECT_STREQ(tipLine(4, 4), "Morvel doesnt has a internet browser.");
    EXPECT_STREQ(tipLine(5, 3), "'win'");
    EXPECT_NE(std::string(tipLine(4, 1)).find(".invalid"), std::string::npos) << "no real address";
    const int lines[TIP_COUNT] = {3, 3, 4, 3, 5, 4}; // the last line a tip uses, plus one
    for (int tip = 0; tip < TIP_COUNT; ++tip) {
        EXPECT_STRNE(tipLine(tip, lines[tip] - 1), "") << "tip " << tip;
        for (int line = lines[tip]; line < TIP_LINES; ++line) EXPECT_STREQ(tipLine(tip, line), "") << tip << "/" << line;
    }
    EXPECT_STREQ(tipLine(4, 2), "");
    // Out of range on either side gives an empty string, not null, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(tipLine(TIP_COUNT, 0), "");
    EXPECT_STREQ(tipLine(-1, 0), "");
}

TEST(DidYouPicture, AFileIsReadWholeOnlyWhenItFitsTheStagingBuffer) {
    struct Case {
        uint32_t length;
        // 16 bits wide: 70000 cut to that would be 4464 and seem to fit, so the length must be
        // judged before narrowing.
        uint16_t readBytes;
        bool fault;
    } cases[] = {
        {17850, 17850, false}, {17851, 17851, false}, {20000, 20000, false}, {22480, 22480, false},
        {22481, 0, true},      {70000, 0, true},      {17849, 17849, true},  {150, 150, true},
        {0, 0, true},
    };
    for (const Case& c : cases) {
        // 17850 is 150 x 119, the whole picture. Shorter files are read but still faulted; above
        // 22480 nothing is read.
        const PictureReadPlan plan = planPictureRead(c.length);
        EXPECT_EQ(plan.readBytes, c.readBytes) << c.length;
        EXPECT_EQ(plan.fault, c.fault) << c.length;
        EXPECT_LE(plan.readBytes, 22480u);
    }
}

} // namespace
