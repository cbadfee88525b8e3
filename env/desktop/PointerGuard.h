#pragma once
// The desktop draws under the control library's guard: a shown pointer is hidden while the
// guard lives and shown again at its end; a pointer someone else hid (the kernel while it
// starts a program) stays hidden. Guards nest.
#include "ui/PointerGuard.h"

namespace morvel::desktop {

using PointerGuard = ::morvel::PointerGuard;

} // namespace morvel::desktop
