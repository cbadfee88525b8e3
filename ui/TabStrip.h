#pragma once
// A page with rounded corners under a row of up to five slanted tabs. Pressing a tab selects
// it and redraws the strip; the applet draws the page contents of the selected tab itself.
#include <cstdint>

#include "ui/ClickArea.h"

namespace morvel {

constexpr int TABSTRIP_CAPACITY = 5;
constexpr unsigned TAB_CAPTION_CHARS = 29;
constexpr int TAB_FONT = 6;
constexpr int TAB_EXTRA = 27;       // a tab is its caption's width plus this, edge to edge
constexpr int TAB_AREA_HEIGHT = 15; // height of a tab's hit rectangle
constexpr int TAB_FIRST_LEFT = 5;   // offset of the first tab from the strip's left edge

struct TabEntry {
    int16_t left = 0;  // offset of the tab from the strip's x
    int16_t right = 0; // left + caption width
    char caption[TAB_CAPTION_CHARS + 1] = {};
    ClickArea area;
};

// The selection machine of one tab's test in a poll, without any drawing: the tab becomes
// selected when the button is down over it and it is not selected already.
bool tabPressSelects(bool over, bool down, bool alreadySelected);

struct TabStrip {
    int16_t count = 0;
    int16_t selected = 0;
    uint8_t face = 0, shadow = 0, highlight = 0, darkEdge = 0; // Colors,1..4
    int16_t nextLeft = TAB_FIRST_LEFT;
    TabEntry tabs[TABSTRIP_CAPACITY];
    int16_t x = 100, y = 100, width = 0, height = 0;

    void init();
    // Stores the rectangle and loads the four colours from the registry.
    void setBounds(int x, int y, int width, int height);
    // Appends a tab whose caption is cut to 29 characters (its width is the cut caption's).
    // With five tabs already the caption is logged and refused; returns 1 when added, else 0.
    int addTab(const char* caption);
    void draw();
    void drawTab(int x, int y, const char* caption);
    // Index + 1 of a tab selected in this poll, else 0.
    int poll();
};

} // namespace morvel
