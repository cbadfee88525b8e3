#include "Keys.h"

#include "runtime/KernelClient.h"

namespace morvel::desktop {

int takeKey() {
    if (keyAvailable() == 0) return NO_KEY;
    const int first = readKey() & 0xFF;
    if (first != 0) return first;
    // The scan code follows in the same poll of the keyboard; none means cursor down, whose
    // second byte the kernel took.
    if (keyAvailable() == 0) return NO_KEY;
    return EXTENDED + (readKey() & 0xFF);
}

} // namespace morvel::desktop
