#include "Tips.h"

namespace morvel::didyou {
namespace {

constexpr const char* TIPS[TIP_COUNT][5] = {
    {"In the future, Morvel will not make any", "difference between hidden files, and", "archive files.", "", ""},
    {"You can very easy change the colors", "of the forms. See the registry file for", "information.", "", ""},
    {"In the registry file there are a lot", "of things to screw around with. Most",
     "options have no program to change it.", "For example a color program.", ""},
    {"Morvel started in 1999 with C++", "as compiler, and just some easy line", "drawing.", "", ""},
    {"The Morvel website is located at", "http://www.morvel.invalid", "", "Sorry, you cant click it, because ",
     "Morvel doesnt has a internet browser."},
    {"To shut down your system, just type", "at the prompt the command:", "", "'win'", ""},
};

} // namespace

const char* tipLine(int tip, int line) {
    if (tip < 0 || tip >= TIP_COUNT || line < 0 || line >= 5) return "";
    return TIPS[tip][line];
}

int chooseTip(TipRandom& random, int last) {
    int tip;
    do {
        // The value 16384 gives 98304 / 32768 = 3, and the largest, 32767, gives 5, so the index
        // stays within the table.
        tip = random.next() * TIP_COUNT / 32768;
    } while (tip == last);
    return tip;
}

} // namespace morvel::didyou
