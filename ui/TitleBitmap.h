#pragma once
// The pictures of the title bar: the bitmap at the right end of the current generation's title
// bar (the three button boxes, one letter a pixel, 'a' the lightest shade used and 'n' shade 0),
// and the glyphs of the 3.09 title buttons ('x' ink, '.' grey, anything else not drawn).
namespace morvel {

constexpr int TITLE_BITMAP_ROWS = 18, TITLE_BITMAP_COLUMNS = 52;
// A letter's shade in the frame ramp is this minus its character code.
constexpr int TITLE_BITMAP_SHADE_BASE = 110;

inline constexpr char TITLE_BITMAP[TITLE_BITMAP_ROWS][TITLE_BITMAP_COLUMNS + 1] = {
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaal",
    "dddddddddddddddddddddddddddddddddddddddddddddddddddl",
    "dhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhaddl",
    "dhjjjjjjjjjjjjjjaajjjjjjjjjjjjjjaajjjjjjjjjjjjjjaddl",
    "dhjaaaaaaaaaaahjaajaaaaaaaaaaahjaajaaaaaaaaaaahjaddl",
    "dhjabbbbbbbbbbhjaajabbbbbbbbbbhjaajabbbbbbbbbbhjaddl",
    "dhjabbbbbbbbbbhjaajabbbbbbbbbbhjaajabbmbbbbmbbhjaddl",
    "dhjabbbbbbbbbbhjaajabblllllllbhjaajabmambbmambhjaddl",
    "dhjacccccccccchjaajacclaaaaalchjaajaccmammamcchjaddl",
    "dhjaddddddddddhjaajaddlaaaaaldhjaajadddmaamdddhjaddl",
    "dhjaeeeeeeeeeehjaajaelllllaalehjaajaeeemaameeehjaddl",
    "dhjaffffffffffhjaajaflaaalaalfhjaajaffmammamffhjaddl",
    "dhjagaaaaaaagghjaajaglaaallllghjaajagmamggmamghjaddl",
    "dhjahaaaaaaanhhjaajahlllllhhhhhjaajahhmhhhhmhhhjaddl",
    "dhjahhnnnnnnnhhjaajahhhhhhhhhhhjaajahhhhhhhhhhhjaddl",
    "dhjhhhhhhhhhhhhjaajhhhhhhhhhhhhjaajhhhhhhhhhhhhjaddl",
    "dhjjjjjjjjjjjjjjaajjjjjjjjjjjjjjaajjjjjjjjjjjjjjaddl",
    "dhaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaddl",
};

constexpr int GLYPH_ROWS = 10;

// Indexed by the button (minimise, maximise, close) less one.
inline constexpr char TITLE_GLYPHS[3][GLYPH_ROWS][10] = {
    {"         ", "         ", "         ", "         ", "         ", "         ", "  .....x ", "  xxxxxx ",
     "         ", "         "},
    {"         ", "  xxxxxx ", "  x....x ", "  x    x ", " xxxx  x ", " x..x  x ", " x  xxxx ", " xxxx    ",
     "         ", "         "},
    {"         ", "         ", " .xx  xx.", "  .xxxx. ", "   .xx.  ", "  .xxxx. ", " .xx  xx.", "         ",
     "         ", "         "},
};

} // namespace morvel
