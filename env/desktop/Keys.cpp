#include "Keys.h"

#include "runtime/KernelClient.h"

namespace morvel::desktop {

namespace {

// No extended key has these as its scan code, so after a prefix they are the next key.
bool isPlainKeyAfterPrefix(int byte) { return byte == key::BACKSPACE || byte == key::TAB || byte == key::ENTER; }

} // namespace

int takeKey() {
    if (keyAvailable() == 0) return NO_KEY;
    const int first = readKey() & 0xFF;
    if (first != 0) return first;
    // The scan code follows in the same poll of the keyboard. None means cursor down, whose
    // second byte the kernel took; so does a second prefix or a byte that is no scan code,
    // which then starts the key typed after it.
    for (;;) {
        if (keyAvailable() == 0) return NO_KEY;
        const int second = readKey() & 0xFF;
        if (second == 0) continue;
        if (isPlainKeyAfterPrefix(second)) return second;
        return EXTENDED + second;
    }
}

} // namespace morvel::desktop
