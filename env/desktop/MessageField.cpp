#include "MessageField.h"

#include <cstring>

#include "Colours.h"
#include "Paint.h"

namespace morvel::desktop {

void MessageField::show(const char* message, uint32_t now) {
    std::strncpy(text, message, MESSAGE_CHARS);
    text[MESSAGE_CHARS] = 0;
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
