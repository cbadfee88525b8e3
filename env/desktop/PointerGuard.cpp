/*
 * Hides the pointer only if it was visible, so an inner guard leaves it to the outer one.
 */
#include "PointerGuard.h"

#include "runtime/KernelClient.h"

namespace morvel::desktop {

PointerGuard::PointerGuard() : wasShown_(isPointerVisible() != 0) {
    if (wasShown_) hidePointer();
}

PointerGuard::~PointerGuard() {
    if (wasShown_) showPointer();
}

} // namespace morvel::desktop
