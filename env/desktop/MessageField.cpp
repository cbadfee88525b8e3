#include "MessageField.h"

#include "Colours.h"
#include "CutText.h"
#include "Paint.h"

namespace morvel::desktop {

void MessageField::show(const char* message, uint32_t now) {
    copyCut(text, MESSAGE_CHARS, message);
    shownAt = now;
}

bool MessageField::expire(uint32_t now) {
    if (text[0] == 0 || now - shownAt < MESSAGE_SECONDS) return false;
    text[0] = 0;
    return true;
}

void MessageField::draw(const Rect& field) const {
    paintBar(field, FACE);
    paintLabel(field, text, MESSAGE, Align::Left);
}

} // namespace morvel::desktop
