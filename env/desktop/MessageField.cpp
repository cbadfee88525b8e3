/*
 * Keeps a cut copy of the message in the field's own buffer and draws from that copy.
 */
#include "MessageField.h"

#include "BarControls.h"
#include "CutText.h"
#include "Look.h"

namespace morvel::desktop {

void MessageField::show(const char* message) { copyCut(text, MESSAGE_CHARS, message); }

void MessageField::draw(const Rect& field) const { sunkenField(field, text, look().message, Align::Left); }

} // namespace morvel::desktop
