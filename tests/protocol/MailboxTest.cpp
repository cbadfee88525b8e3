/*
 * Checks the mailbox coding byte by byte: how numbers and text are laid out from byte 2 on, where
 * the cursor ends up, and what happens at the end of the text area. The tests push through the
 * shared primitives, look at the raw block, then reset the cursor and pop the same data back. The
 * mailbox in use and the text rule are global state, so the fixture sets both before a test and
 * puts them back after it. Each test runs once under either text rule.
 */
#include "protocol/Mailbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>

using namespace morvel;

namespace {

class MailboxTest : public ::testing::TestWithParam<TextRule> {
protected:
    void SetUp() override {
        std::memset(&box, 0, sizeof box);
        useMailbox(&box);
        useTextRule(GetParam());
        resetCursor();
    }
    // Both settings outlive the fixture: without this, later tests would inherit the rule and a
    // pointer to a box that is gone.
    void TearDown() override {
        useTextRule(TextRule::PastZero);
        useMailbox(nullptr);
    }
    uint8_t at(int i) const { return reinterpret_cast<const uint8_t*>(&box)[i]; }
    Mailbox box;
};

// readBack stands apart from value because some negative numbers do not survive the trip.
struct Encoding {
    int value;
    uint8_t high, low;
    uint16_t readBack;
};

// A value is high * 255 + low, so 300 is 1 and 45. Negative numbers divide towards zero and each
// digit is cut to a byte: -1 gives 0 and 255 and reads back as 255, while -255 gives 255 and 0 and
// reads back as 65025, which is -511 in 16 bits.
TEST_P(MailboxTest, ValuesAreTwoBase255DigitsHighFirst) {
    const Encoding cases[] = {
        {300, 1, 45, 300}, {255, 1, 0, 255},   {640, 2, 130, 640},       {0, 0, 0, 0},
        {32767, 128, 127, 32767}, {-1, 0, 255, 255}, {-256, 255, 255, uint16_t(-256)},
        {-255, 255, 0, uint16_t(-511)},
    };
    for (const Encoding& c : cases) {
        resetCursor();
        pushValue(c.value);
        EXPECT_EQ(at(2), c.high) << c.value;
        EXPECT_EQ(at(3), c.low) << c.value;
        EXPECT_EQ(box.cursor, 4);
        resetCursor();
        EXPECT_EQ(popValue(), c.readBack) << c.value;
    }
}

// A request's values coded in one go leave every byte of the block, the cursor included, as
// the same values pushed and popped one by one after a reset.
TEST_P(MailboxTest, ValuesFromTheStartAreTheBytesAndCursorOfOneByOne) {
    const std::initializer_list<int> cases[] = {{}, {7}, {5, 300, 198}, {-1, 32767, 40000, -256, 0, 639}};
    // Gives both blocks the same non-zero pattern, so that a byte written by one way and left
    // alone by the other shows up in the comparison.
    auto stale = [](Mailbox& m, int seed) {
        auto* raw = reinterpret_cast<uint8_t*>(&m);
        for (size_t i = 0; i < sizeof m; ++i) raw[i] = uint8_t(i * 13 + seed);
    };
    for (std::initializer_list<int> values : cases) {
        SCOPED_TRACE(values.size());
        Mailbox oneByOne;
        stale(oneByOne, 5);
        stale(box, 5);
        useMailbox(&oneByOne);
        resetCursor();
        for (int v : values) pushValue(v);
        useMailbox(&box);
        pushFromStart(values);
        EXPECT_EQ(std::memcmp(&box, &oneByOne, sizeof box), 0) << "pushed";

        // The pops read the pattern itself, and the cursor holds a pattern byte too, so
        // popFromStart has to set it without a reset before it.
        stale(oneByOne, int(values.size()));
        stale(box, int(values.size()));
        useMailbox(&oneByOne);
        resetCursor();
        uint16_t first = popValue();
        // A braced list is evaluated from left to right, which keeps the pops in order.
        std::array<uint16_t, 6> six{first, popValue(), popValue(), popValue(), popValue(), popValue()};
        useMailbox(&box);
        EXPECT_EQ(popFromStart<1>()[0], first);
        EXPECT_EQ(box.cursor, 4);
        // Starts again at byte 2 although the call before left the cursor at 4, and ends at 14
        // like the six single pops.
        EXPECT_EQ(popFromStart<6>(), six);
        EXPECT_EQ(std::memcmp(&box, &oneByOne, sizeof box), 0) << "popped";
    }
}

TEST_P(MailboxTest, TextRuleDecidesWhetherTheCursorStepsPastTheZero) {
    pushString("3.11");
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&box) + 2, "3.11", 5), 0);
    bool past = GetParam() == TextRule::PastZero;
    EXPECT_EQ(box.cursor, past ? 7 : 6);
    pushValue(5);
    // Under OnZero the high digit of 5 lands on the text's own zero. It is 0 itself, so the text
    // still ends there; a value of 255 or more would put another byte in that place.
    EXPECT_EQ(at(past ? 7 : 6), 0);
    EXPECT_EQ(at(past ? 8 : 7), 5);
    resetCursor();
    EXPECT_STREQ(popString(), "3.11");
    EXPECT_EQ(box.cursor, past ? 7 : 6);
    EXPECT_EQ(popValue(), 5) << "the same rule reads back what it wrote";
}

// The text takes bytes 2 to 254 and its zero byte 255. One step further is 256, which the cursor
// holds as 0.
TEST_P(MailboxTest, TextOf253CharactersFillsTheAreaAndWrapsTheCursor) {
    std::string text(253, 'x');
    pushString(text.c_str());
    EXPECT_EQ(at(254), 'x');
    EXPECT_EQ(at(255), 0);
    EXPECT_EQ(box.cursor, GetParam() == TextRule::PastZero ? 0 : 255);
    EXPECT_EQ(box.code, 0);
}

TEST_P(MailboxTest, TooLongTextIsCutToEndInsideTheArea) {
    std::string text(600, 'y');
    box.code = 48;
    box.target = 0x91;
    pushValue(7);
    pushString(text.c_str());
    EXPECT_EQ(at(255), 0);
    EXPECT_EQ(at(256), 0) << "nothing written past the area";
    EXPECT_EQ(box.code, 48);
    EXPECT_EQ(box.target, 0x91);
    resetCursor();
    popValue();
    // The value 7 takes bytes 2 and 3, so the text starts at 4 and has 251 characters up to byte
    // 254, before the zero at 255.
    EXPECT_EQ(std::string(popString()), std::string(251, 'y'));
}

TEST_P(MailboxTest, UnterminatedTextPopsAtMost257Characters) {
    std::memset(reinterpret_cast<uint8_t*>(&box) + 2, 'z', 1000 - 2);
    MailText t = popString();
    EXPECT_EQ(std::strlen(t.text), TEXT_CAPACITY);
    char small[8];
    resetCursor();
    // A caller's buffer of 8 bytes gets 7 characters and the closing zero; the count returned
    // leaves the zero out.
    EXPECT_EQ(popString(small, sizeof small), 7u);
    EXPECT_STREQ(small, "zzzzzzz");
}

INSTANTIATE_TEST_SUITE_P(BothRules, MailboxTest, ::testing::Values(TextRule::PastZero, TextRule::OnZero),
                         [](const auto& info) { return info.param == TextRule::PastZero ? "PastZero" : "OnZero"; });

} // namespace
