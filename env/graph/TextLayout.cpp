/*
 * Judges two readings of the same bytes by whether their values are plausible.
 */
#include "env/graph/TextLayout.h"

namespace graph {

bool isSensible(const TextTail& tail, bool withColour) {
    if (withColour && tail.colour > MAX_SENSIBLE_COLOUR) return false;
    return tail.font <= MAX_SENSIBLE_FONT && tail.size <= MAX_SENSIBLE_SIZE;
}

morvel::TextRule chooseTextRule(const TextTail& as311, const TextTail& as309, bool withColour) {
    // A 3.11 size of 512 loses to a 3.09 reading with font 1, size 2.
    if (isSensible(as311, withColour) || !isSensible(as309, withColour)) return morvel::TextRule::PastZero;
    return morvel::TextRule::OnZero;
}

} // namespace graph
