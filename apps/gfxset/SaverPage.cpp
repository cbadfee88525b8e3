/*
 * Keeps two copies of the saver settings, one as last read or stored and one as chosen on the
 * page, and draws, edits and compares them. load fills both from the registry, draw paints the
 * page and places the click areas, and poll turns clicks into edits of the chosen copy with small
 * redraws. Nothing here writes to the registry: changes lists the rows that differ, and stored is
 * called once they have been saved. So load comes first, then draw, then poll with the same tx and
 * ty.
 */
#include "SaverPage.h"

#include "Settings.h"

#include <cstring>

#include "lib/GraphicsClient.h"
#include "protocol/Mailbox.h"
#include "runtime/KernelClient.h"
#include "ui/Box.h"
#include "ui/ClickArea.h"
#include "ui/Label.h"
#include "ui/PointerGuard.h"

namespace gfxset::saverpage {

namespace {

using namespace morvel;
namespace sv = morvel::saver;

sv::Settings storedSettings, chosenSettings;
Box box;
Label line;
ClickArea switchArea, lessArea, moreArea, pictureArea;
// The stored values as texts, for giving the kernel's copy back after a failed store.
char storedMinutes[4], chosenMinutes[4];

constexpr uint8_t BOX_FACE = 7; // the face of a Box
// A value in the right column is ROW_W - VALUE_DX + ROW_DX = 160 - 80 + 22 = 102 wide, so it ends
// at 80 + 102 = 182, the same edge as the row at 22 + 160.
constexpr int ROW_DX = 22, VALUE_DX = 80, ROW_W = 160;
constexpr int SWITCH_DY = 52, WAIT_DY = 70, PICTURE_DY = 88, HINT_DY = 106;
constexpr int LESS_DX = VALUE_DX, MINUTES_DX = VALUE_DX + 14, MINUTES_W = 70, MORE_DX = MINUTES_DX + MINUTES_W;
constexpr int SIGN_W = 14;
constexpr int PREVIEW_DX = 205, PREVIEW_DY = 35, PREVIEW_W = 100, PREVIEW_H = 90;
constexpr const char* EXPLAINED[] = {
    "Click a row to change it. The saver starts",
    "after the wait with no key, click or move",
    "of the mouse; any of them ends it and does",
    "nothing else, not even Esc.",
};
constexpr int EXPLAINED_DY = 143, LINE_H = 12;

// A line of text on the box's face, the old text cleared first.
void drawLine(int x, int y, int width, const char* text, int hAlign = 0) {
    // One Label serves every text on the page, so each call sets it up anew.
    line.init();
    line.frameStyle = 1;
    line.background = LABEL_LOOK.transparent;
    line.textColor = 0;
    line.hAlign = int16_t(hAlign);
    line.setBounds(x, y, width, LINE_H);
    std::strncpy(line.text, text, LABEL_TEXT_CHARS);
    line.text[LABEL_TEXT_CHARS] = '\0';
    PointerGuard guard;
    // The label is transparent, so without this bar a new value would be drawn over the old one.
    gfxBar(x, y, x + width, y + LINE_H, FILL_SOLID, BOX_FACE);
    line.draw();
}

void drawBox(int x, int y, int width, int height, const char* caption) {
    box.init();
    box.setBounds(x, y, width, height);
    box.setCaption(caption);
    box.draw();
}

void drawSwitch(int tx, int ty) {
    drawLine(tx + VALUE_DX, ty + SWITCH_DY, ROW_W - VALUE_DX + ROW_DX, sv::SWITCH_NAMES[chosenSettings.on ? 1 : 0]);
}

void drawMinutes(int tx, int ty) {
    char text[16];
    // At most three digits and the terminator fit in the 4 given here, and " minutes" adds 8 more
    // characters, so 16 is enough.
    sv::writeMinutes(text, 4, chosenSettings.minutes);
    std::strcat(text, chosenSettings.minutes == 1 ? " minute" : " minutes");
    drawLine(tx + MINUTES_DX, ty + WAIT_DY, MINUTES_W, text, 1);
}

void drawPicture(int tx, int ty) {
    drawLine(tx + VALUE_DX, ty + PICTURE_DY, ROW_W - VALUE_DX + ROW_DX,
             sv::PICTURE_NAMES[int(chosenSettings.picture)]);
}

// A small screen: black, with a box near the middle for the bouncing picture; the desktop's
// background colour while the saver is off.
void drawPreview(int tx, int ty) {
    const int x1 = tx + PREVIEW_DX + 8, y1 = ty + PREVIEW_DY + 15, x2 = x1 + 83, y2 = y1 + 63;
    // The background is read again at each redraw, and a negative colour value falls back to the
    // default.
    int desktop = gfxset::colourValue(registryGet(gfxset::BACKGROUND_KEY).text);
    if (desktop < 0) desktop = gfxset::DEFAULT_BACKGROUND;
    PointerGuard guard;
    gfxBar(x1, y1, x2, y2, FILL_SOLID, uint8_t(chosenSettings.on ? 0 : desktop));
    if (chosenSettings.on && chosenSettings.picture == sv::Picture::Box)
        gfxBar(x1 + 30, y1 + 20, x1 + 37, y1 + 27, FILL_SOLID, 39);
}

} // namespace

void load() {
    // Starts from the defaults, so a registry text that yields no usable value (negative, or zero
    // for the minutes) leaves its default in place.
    storedSettings = sv::Settings{};
    const int on = sv::switchValue(registryGet(sv::SWITCH_KEY).text);
    const int minutes = sv::minutesValue(registryGet(sv::MINUTES_KEY).text);
    const int picture = sv::pictureValue(registryGet(sv::PICTURE_KEY).text);
    if (on >= 0) storedSettings.on = on == 1;
    if (minutes > 0) storedSettings.minutes = minutes;
    if (picture >= 0) storedSettings.picture = sv::Picture(picture);
    chosenSettings = storedSettings;
    for (ClickArea* area : {&switchArea, &lessArea, &moreArea, &pictureArea}) area->init();
}

void draw(int tx, int ty) {
    PointerGuard guard;
    drawBox(tx + 15, ty + 35, 180, 90, "Screen Saver");
    drawLine(tx + ROW_DX, ty + SWITCH_DY, VALUE_DX - ROW_DX - 4, "Saver");
    drawSwitch(tx, ty);
    // The switch and picture rows take clicks over their whole width, while the wait row takes
    // them only on its two signs.
    switchArea.setBounds(tx + ROW_DX, ty + SWITCH_DY, ROW_W, LINE_H);
    drawLine(tx + ROW_DX, ty + WAIT_DY, VALUE_DX - ROW_DX - 4, "Wait");
    drawLine(tx + LESS_DX, ty + WAIT_DY, SIGN_W, "-", 1);
    drawMinutes(tx, ty);
    drawLine(tx + MORE_DX, ty + WAIT_DY, SIGN_W, "+", 1);
    lessArea.setBounds(tx + LESS_DX, ty + WAIT_DY, SIGN_W, LINE_H);
    moreArea.setBounds(tx + MORE_DX, ty + WAIT_DY, SIGN_W, LINE_H);
    drawLine(tx + ROW_DX, ty + PICTURE_DY, VALUE_DX - ROW_DX - 4, "Picture");
    drawPicture(tx, ty);
    pictureArea.setBounds(tx + ROW_DX, ty + PICTURE_DY, ROW_W, LINE_H);
    drawLine(tx + ROW_DX, ty + HINT_DY, ROW_W, "1 to 60 minutes, 5 at first.");
    drawBox(tx + PREVIEW_DX, ty + PREVIEW_DY, PREVIEW_W, PREVIEW_H, "Preview");
    drawPreview(tx, ty);
    drawBox(tx + 15, ty + 130, 290, 62, "When it runs");
    // The last line starts at 143 + 3 * 12 = 179 and ends at 191, just inside the box's lower edge
    // at 130 + 62 = 192.
    for (int i = 0; i < 4; ++i) drawLine(tx + 22, ty + EXPLAINED_DY + LINE_H * i, 276, EXPLAINED[i]);
}

void poll(int tx, int ty) {
    bool preview = false;
    if (switchArea.pollClick()) {
        chosenSettings.on = !chosenSettings.on;
        drawSwitch(tx, ty);
        preview = true;
    }
    // The area is polled before the limit is tested, so it is still polled at the limit, where a
    // click changes nothing.
    if (lessArea.pollClick() && chosenSettings.minutes > sv::MIN_MINUTES) {
        --chosenSettings.minutes;
        drawMinutes(tx, ty);
    }
    if (moreArea.pollClick() && chosenSettings.minutes < sv::MAX_MINUTES) {
        ++chosenSettings.minutes;
        drawMinutes(tx, ty);
    }
    if (pictureArea.pollClick()) {
        // Steps through the pictures in order, and the remainder brings the last one back to 0.
        chosenSettings.picture = sv::Picture((int(chosenSettings.picture) + 1) % sv::PICTURE_COUNT);
        drawPicture(tx, ty);
        preview = true;
    }
    // The minutes don't show in the preview, so only the switch and the picture redraw it, once
    // even if both changed.
    if (preview) drawPreview(tx, ty);
}

// Entries come in the order switch, minutes, picture, and those beyond room are left out. The old
// minutes text points into a buffer of this file that the next call overwrites, so use the results
// before calling again.
size_t changes(RegistryStore::Setting* settings, const char** olds, size_t room) {
    size_t count = 0;
    const auto add = [&](const char* key, const char* value, const char* old) {
        if (count == room) return;
        settings[count] = {key, value};
        olds[count++] = old;
    };
    sv::writeMinutes(storedMinutes, sizeof storedMinutes, storedSettings.minutes);
    sv::writeMinutes(chosenMinutes, sizeof chosenMinutes, chosenSettings.minutes);
    if (chosenSettings.on != storedSettings.on)
        add(sv::SWITCH_KEY, sv::SWITCH_NAMES[chosenSettings.on ? 1 : 0], sv::SWITCH_NAMES[storedSettings.on ? 1 : 0]);
    if (chosenSettings.minutes != storedSettings.minutes) add(sv::MINUTES_KEY, chosenMinutes, storedMinutes);
    if (chosenSettings.picture != storedSettings.picture)
        add(sv::PICTURE_KEY, sv::PICTURE_NAMES[int(chosenSettings.picture)],
            sv::PICTURE_NAMES[int(storedSettings.picture)]);
    return count;
}

// Call it only after a successful store: from then on changes finds no differences until another
// click.
void stored() { storedSettings = chosenSettings; }

// Compares values, not clicks, so turning the switch twice counts as no change.
bool changed() { return !(chosenSettings == storedSettings); }

// Refers to the live copy, so what the caller sees follows later clicks.
const sv::Settings& chosen() { return chosenSettings; }

} // namespace gfxset::saverpage
