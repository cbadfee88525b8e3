// The text line and its caret timer against the stand-in kernel and the recording driver:
// the timer's pace (across midnight too), typing up to the limit, backspace and extended
// keys, Enter, the caret after the text however it is aligned.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/machine/Clock.h"
#include "host/machine/Machine.h"
#include "runtime/AppRuntime.h"
#include "tests/ui/RequestList.h"
#include "tests/ui/UiFixture.h"
#include "ui/IntervalTimer.h"
#include "ui/TextLine.h"

using namespace morvel;
using namespace uitest;

namespace {

// The time of day starts again at 0 after this many hundredths, so the last stamp of a day is DAY
// - 1.
constexpr int32_t DAY = HUNDREDTHS_PER_DAY;

TEST(IntervalTimer, ReportsEachIntervalOnceWhileRunning) {
    IntervalTimer t;
    t.init();
    t.interval = 500; // 50 hundredths
    t.stamp = 1000;
    EXPECT_EQ(t.expiredAt(1200), 0); // stopped
    t.running = 1;
    struct Case {
        int32_t now;
        int expired;
        int32_t stamp;
    };
    // The cases share one timer, so their order matters. A tick needs more than 50 hundredths:
    // 1050 is exactly 50 after the stamp and gives none, 1051 gives one. The stamp then moves on
    // by the interval and not to the current time, so the jump to 1175 yields two ticks (1050 to
    // 1100 to 1150) and then none, as 25 are left.
    const Case cases[] = {{1050, 0, 1000}, {1051, 1, 1050}, {1051, 0, 1050}, {1175, 1, 1100}, {1175, 1, 1150}, {1175, 0, 1150}};
    for (const Case& c : cases) {
        EXPECT_EQ(t.expiredAt(c.now), c.expired) << c.now;
        EXPECT_EQ(t.stamp, c.stamp) << c.now;
    }
    t.stop();
    // Far more than an interval has passed since the stamp at 1150, so a 0 here can come only from
    // the stop.
    EXPECT_EQ(t.expiredAt(5000), 0);
}

TEST(IntervalTimer, KeepsItsPaceAcrossMidnight) {
    IntervalTimer t;
    t.init();
    t.interval = 500;
    t.stamp = DAY - 30; // 23:59:59.70
    t.running = 1;
    EXPECT_EQ(t.expiredAt(10), 0); // 40 hundredths later, not a day's worth
    EXPECT_EQ(t.expiredAt(25), 1); // 55 later
    // DAY - 30 + 50 is DAY + 20, which is 20 after the day is taken off. A stamp left above DAY
    // would never be reached by the clock again.
    EXPECT_EQ(t.stamp, 20);        // past midnight, back in the day's range
    EXPECT_EQ(t.expiredAt(25), 0); // one tick, not a race through stale intervals
    // The earlier time comes first. Equal times count as no time passed, not as a whole day.
    EXPECT_EQ(hundredthsSince(DAY - 1, 0), 1u);
    EXPECT_EQ(hundredthsSince(100, 100), 0u);
}

class TextLineTest : public UiTest {
protected:
    TextLine t;
    void SetUp() override {
        UiTest::SetUp();
        t.init();
        // Left 83, top 61, width 150: the right edge used below is 83 + 150 = 233. The records are
        // cleared afterwards so that a test sees just its own requests.
        t.setBounds(83, 61, 150);
        clearRecords();
    }
    // Collects the strings that were drawn, in order. Width requests carry a text too but are left
    // out.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const GfxRequest& r : driver().only(uint8_t(GfxOp::Text))) out.push_back(r.text);
        return out;
    }
};

TEST_F(TextLineTest, StartsWithItsOwnTextAndColours) {
    EXPECT_STREQ(t.text, "Adjustable Textline");
    EXPECT_EQ(t.maxLength, 25);
    EXPECT_EQ(t.edgeTopLeft, 8);
    EXPECT_EQ(t.face, 15);
    // This is the interval before activation; activate() shortens it to 500 and starts the timer.
    EXPECT_EQ(t.caretTimer.interval, 1000);
    EXPECT_EQ(t.caretTimer.running, 0);
}

TEST_F(TextLineTest, DrawsFrameFaceAndClippedTextInOrder) {
    std::strcpy(t.text, "Ab");
    t.draw();
    // The order is part of the expectation: face, outer frame, inner frame, then the text inside a
    // clipping viewport that is taken away again at the end. The face begins two pixels inside the
    // bounds (85 for 83), which leaves room for the two frames. The text position is relative to
    // the viewport at 84, 62, so 3, 12 is 87, 74 on the screen.
    const std::vector<std::string> expected = {
        "bar 85 63 231 75 1 15",       line(83, 61, 233, 61, 8),      line(83, 61, 83, 77, 8),
        line(233, 61, 233, 77, 15),    line(83, 77, 233, 77, 15),     line(84, 62, 232, 62, 0),
        line(84, 62, 84, 76, 0),       line(232, 62, 232, 76, 7),     line(84, 76, 232, 76, 7),
        "width 6 1 'Ab'",              "view 84 62 232 76 1",         "text 3 12 0 6 1 'Ab'",
        "unview",
    };
    EXPECT_EQ(requestLines(), expected);
    EXPECT_EQ(t.drawn, 1);
}

TEST_F(TextLineTest, SetTextDrawsOnlyAChangedTextOnceDrawn) {
    t.setText("128");
    EXPECT_EQ(driver().drawingCount(), 0u); // not drawn yet
    // The width is measured even before the first draw: three characters of 8 pixels make 24.
    EXPECT_EQ(t.textWidth, 24);
    t.draw();
    clearRecords();
    t.setText("128");
    // Setting the same text again still measures it but draws nothing.
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"width 6 1 '128'"}));
    t.setText("12");
    EXPECT_EQ(texts(), (std::vector<std::string>{"12"}));
    EXPECT_EQ(t.textWidth, 16);
    const std::string longText(150, 'q');
    t.setText(longText.c_str());
    // The 150 characters are cut to 99, the same limit that typing meets below.
    EXPECT_EQ(std::strlen(t.text), 99u);
}

TEST_F(TextLineTest, TypingStopsAtMaxLength) {
    t.setText("");
    // Typing a to y fills the default limit of 25 characters, and each accepted key answers 1.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(t.typeKey('a' + i % 26), 1) << i;
    EXPECT_STREQ(t.text, "abcdefghijklmnopqrstuvwxy");
    clearRecords();
    EXPECT_EQ(t.typeKey('z'), 0);
    EXPECT_STREQ(t.text, "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(driver().drawingCount(), 0u); // refused silently
    t.maxLength = 500; // bounded by the buffer all the same
    // 25 characters are already there, so 100 more would make 125, well under the limit of 500;
    // the length must stop at 99 instead.
    for (int i = 0; i < 100; ++i) t.typeKey('k');
    EXPECT_EQ(std::strlen(t.text), 99u);
}

TEST_F(TextLineTest, BackspaceAndExtendedKeysRemoveEnterRedraws) {
    t.setText("Gray");
    EXPECT_EQ(t.typeKey(8), 1);
    EXPECT_STREQ(t.text, "Gra");
    EXPECT_EQ(t.typeKey(0), 1); // an arrow key
    EXPECT_STREQ(t.text, "Gr");
    clearRecords();
    // Enter counts as handled and leaves the text alone, but draws it once more.
    EXPECT_EQ(t.typeKey(13), 1);
    EXPECT_STREQ(t.text, "Gr");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Gr"}));
    t.setText("");
    // The key still answers 1 with an empty text, unlike a character refused at the limit, which
    // answers 0.
    EXPECT_EQ(t.typeKey(8), 1); // nothing to remove
    EXPECT_STREQ(t.text, "");
}

TEST_F(TextLineTest, CaretFollowsTheTextHoweverAligned) {
    t.setText("Hello"); // 40 pixels wide in the stand-in font
    struct Case {
        int hAlign, column;
    };
    // For left, centre and right alignment the columns are 127, 179 and 231. Left is the field's
    // edge plus the text width and 4; centre is the middle at 158, less half the text, plus the
    // whole text and 1; right stays 2 pixels inside the edge at 233, whatever the text width.
    const Case cases[] = {{0, 83 + 40 + 4}, {1, 83 + 75 - 20 + 40 + 1}, {2, 83 + 150 - 2}};
    for (const Case& c : cases) {
        t.hAlign = int16_t(c.hAlign);
        clearRecords();
        t.drawCaret(1);
        EXPECT_EQ(requestLines(), (std::vector<std::string>{line(c.column, 64, c.column, 73, 0)})) << c.hAlign;
    }
    t.hAlign = 1;
    t.draw();
    const GfxRequest text = driver().only(uint8_t(GfxOp::Text)).back();
    // the text is placed relative to the viewport at x + 1; the caret is the column after its cells
    EXPECT_EQ(84 + text.values[0] + t.textWidth, t.caretColumn());
    clearRecords();
    // Switching the caret off draws the same line in the face colour, 15, instead of 0.
    t.drawCaret(0);
    EXPECT_EQ(requestLines(), (std::vector<std::string>{line(179, 64, 179, 73, 15)}));
}

TEST_F(TextLineTest, CaretOfATextWiderThanTheFieldStaysInsideIt) {
    t.setBounds(83, 61, 60);
    t.setText(std::string(25, 'w').c_str()); // 200 pixels in the stand-in font
    for (int align : {0, 1, 2}) {
        t.hAlign = int16_t(align);
        for (int on : {1, 0}) {
            clearRecords();
            t.drawCaret(on);
            const int colour = on ? 0 : 15;
            // The field ends at 143, so the caret is held at 141. Without that limit a left
            // aligned text would put it at 83 + 200 + 4 = 287. Drawing and erasing must agree on
            // the column or a stale caret would remain.
            EXPECT_EQ(requestLines(), (std::vector<std::string>{line(141, 64, 141, 73, colour)})) << align << on;
        }
    }
    t.setText("");
    t.hAlign = 0;
    EXPECT_EQ(t.caretColumn(), 83 + 4) << "an empty text keeps the caret at the left";
}

TEST_F(TextLineTest, ActivateTakesRegistryColoursAndStartsTheCaret) {
    // Four different values show which registry colour each part took. Colour 3 serves both the
    // lower outer edge and the face.
    setColor(1, 21);
    setColor(2, 22);
    setColor(3, 23);
    setColor(4, 24);
    t.activate();
    EXPECT_EQ(t.active, 1);
    EXPECT_EQ(t.edgeTopLeft, 22);
    EXPECT_EQ(t.edgeBottomRight, 23);
    EXPECT_EQ(t.innerTopLeft, 24);
    EXPECT_EQ(t.innerBottomRight, 21);
    EXPECT_EQ(t.face, 23);
    EXPECT_EQ(t.caretTimer.interval, 500);
    EXPECT_EQ(t.caretTimer.running, 1);
}

TEST_F(TextLineTest, CaretBlinksEveryHalfSecondOfTheTimeOfDay) {
    setColor(3, 23); // the face that erases the caret, unlike its black
    t.setText("Hi");
    t.activate();
    t.draw();
    const int column = 83 + 16 + 4;
    struct Step {
        unsigned ms;
        std::vector<std::string> lines;
    };
    // Counted from activation the calls come at 300, 520, 970, 1070 and 1580 ms. The ticks fall
    // due just after 500, 1000 and 1500 ms, so the second, fourth and fifth calls draw, and they
    // take turns between showing and erasing.
    const Step steps[] = {
        {300, {}},
        {220, {line(column, 64, column, 73, 0)}},
        {450, {}},
        {100, {line(column, 64, column, 73, 23)}},
        {510, {line(column, 64, column, 73, 0)}},
    };
    for (const Step& st : steps) {
        // The clock is advanced in microseconds, hence the factor of 1000.
        machine->clock().advance(uint64_t(st.ms) * 1000);
        clearRecords();
        t.blinkCaret();
        EXPECT_EQ(requestLines(), st.lines) << st.ms;
    }
    t.active = 0;
    // 600 ms is longer than the interval, so the timer would be due; the inactive line must send
    // no request at all.
    machine->clock().advance(600000);
    clearRecords();
    t.blinkCaret();
    EXPECT_TRUE(driver().requests.empty());
}

TEST_F(TextLineTest, ReadOutsRefreshedEverySliceAllocateNoConventionalMemory) {
    t.draw();
    const uint32_t before = heapFree();
    for (int i = 0; i < 20; ++i) {
        // Each number stays for three rounds, so both changed and unchanged texts are covered. The
        // last round has i = 19, and 255 - 6 is 249.
        t.setText(std::to_string(255 - i / 3).c_str());
        t.blinkCaret();
    }
    EXPECT_EQ(heapFree(), before);
    EXPECT_STREQ(t.text, "249");
}

// Keys come from the kernel's buffer, and only while the pointer is over the line; an
// extended key (0 and its scan code) is read whole and removes a character.
TEST_F(TextLineTest, HandleKeyReadsTheKernelsKeysWhileThePointerIsOverTheLine) {
    t.setText("");
    t.activate();
    kernel().keys = {'M', 'o', 0, 75, 'x'};
    // The cached input is set by hand, so no kernel call is needed to move the pointer. The point
    // 10, 10 lies outside the field, and 90, 65 lies inside it.
    runtime().cachedInput.x = 10;
    runtime().cachedInput.y = 10;
    EXPECT_EQ(t.handleKey(), 0);
    EXPECT_EQ(kernel().keys.size(), 5u) << "no key taken while the pointer is elsewhere";
    runtime().cachedInput.x = 90;
    runtime().cachedInput.y = 65;
    EXPECT_EQ(t.handleKey(), 'M');
    EXPECT_EQ(t.handleKey(), 'o');
    EXPECT_STREQ(t.text, "Mo");
    t.handleKey();
    EXPECT_STREQ(t.text, "M") << "the arrow key removed one character";
    EXPECT_EQ(kernel().keys.size(), 1u) << "and its scan code was read with it";
    EXPECT_EQ(t.handleKey(), 'x');
    EXPECT_STREQ(t.text, "Mx");
    EXPECT_TRUE(kernel().keys.empty());
}

TEST_F(TextLineTest, AnInactiveLineTakesNoKeys) {
    EXPECT_EQ(t.handleKey(), 0);
    // The line was not activated, so it must not even ask the kernel whether a key is waiting.
    EXPECT_TRUE(kernel().calls.empty());
}

} // namespace
