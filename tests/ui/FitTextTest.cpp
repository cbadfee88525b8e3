// Cutting a text to its room, measured by the driver (the stand-in font: 8 pixels a character
// at size 1, 16 at size 2): after a whole word with an ellipsis, within the first word, or
// without the ellipsis where not even it fits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/TextFit.h"
#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {

using FitTextTest = UiTest;

TEST_F(FitTextTest, CutsAfterAWordWithAnEllipsisOrWithinTheOnlyWord) {
    struct Case {
        const char* text;
        int room, size;
        const char* expected;
    };
    const Case cases[] = {
        {"Slider Test Program", 152, 1, "Slider Test Program"}, // exactly its width
        {"Slider Test Program", 151, 1, "Slider Test..."},
        {"Slider Test Program", 120, 1, "Slider Test..."},
        {"Slider  Test Program", 100, 1, "Slider..."}, // the spaces before the cut go too
        {"Graphics", 40, 1, "Gr..."},                   // no word fits whole
        {"Graphics", 23, 1, "Gr"},                      // nor the ellipsis
        {"Gra", 16, 1, "Gr"},                           // a text as short as the ellipsis
        {"Close", 60, 2, "..."},
        {"Close", 0, 1, ""},
        {"", 0, 1, ""},
    };
    for (const Case& c : cases) {
        char text[64] = {};
        std::strcpy(text, c.text);
        const size_t capacity = std::strlen(c.text) + 1; // the text's own buffer: never longer than it was
        morvel::fitText(text, capacity, c.room, 6, c.size);
        EXPECT_EQ(std::string(text), c.expected) << c.text << " in " << c.room;
    }
}

} // namespace
