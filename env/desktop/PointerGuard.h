#pragma once
// Hides the pointer while the guard lives, if it was shown when the guard was made, and
// shows it again at the end. A pointer someone else hid (the kernel while it starts a
// program) stays hidden. Guards nest.
namespace morvel::desktop {

class PointerGuard {
public:
    PointerGuard();
    ~PointerGuard();
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;

private:
    bool wasShown_;
};

} // namespace morvel::desktop
