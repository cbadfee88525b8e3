/*
 * Accepts lengths from the picture's size up to the buffer's without fault.
 */
#include "Picture.h"

namespace morvel::didyou {

PictureReadPlan planPictureRead(uint32_t length) {
    if (length > SCRATCH_BYTES) return {0, true};
    return {uint16_t(length), length < PICTURE_BYTES};
}

} // namespace morvel::didyou
