#pragma once
// An etched group frame with a caption that cuts the frame's top edge.
#include <cstdint>

namespace morvel {

constexpr unsigned BOX_CAPTION_CHARS = 79;

struct Box {
    int16_t x = 0, y = 0, width = 0, height = 0;
    uint8_t face = 7;
    uint8_t highlight = 15;
    uint8_t shadow = 8;
    uint8_t textColor = 0;
    char caption[BOX_CAPTION_CHARS + 1] = "Box";
    uint8_t fontSize = 1;

    void init() { *this = Box{}; }
    void setBounds(int x, int y, int width, int height);
    int isMouseOver() const;
    // Copies the caption, cut to 79 characters; draws nothing.
    void setCaption(const char* text);
    void draw() const;
};

} // namespace morvel
