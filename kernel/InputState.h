#pragma once
// The input step of every main-loop round: keyboard into the key buffer, the mouse buttons
// with the click rule, and the pointer following the mouse.
#include <cstddef>
#include <cstdint>

namespace morvel::kernel {

constexpr uint8_t KEY_ESC = 27;
constexpr uint8_t KEY_P = 80; // capital P, also the scan code of cursor down
constexpr uint32_t CLICK_HOLD_LIMIT = 2500;
constexpr int ACC_MOUSE_SCALE = 8;

// Keys typed and not yet read, oldest first. A key that arrives while the buffer is full is
// dropped, so the keys already waiting keep their order.
class KeyBuffer {
public:
    static constexpr size_t CAPACITY = 150;
    bool push(uint8_t key); // false when the key was dropped
    bool empty() const { return count_ == 0; }
    uint8_t count() const { return count_; }
    uint8_t front() const { return keys_[0]; }
    uint8_t pop();
    void clear() { count_ = 0; }

private:
    uint8_t keys_[CAPACITY] = {};
    uint8_t count_ = 0;
};

enum MouseButtons : uint16_t { NO_BUTTON = 0, LEFT_BUTTON = 1, RIGHT_BUTTON = 2, BOTH_BUTTONS = 3 };

struct ButtonState {
    uint8_t leftDown = 0;
    uint8_t rightDown = 0;
    uint8_t clicked = 0;
    uint32_t holdCount = 0;
    friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

// One input step of the buttons: the click rule, the right button, both buttons, and the
// hold count restarted by a move.
ButtonState nextButtonState(ButtonState state, uint16_t buttons, bool moved);

KeyBuffer& keyBuffer();
ButtonState& buttons();

bool stopRequested();
void requestStop();
void clearStopRequest();

void pollKeyboard();
void pollMouse(); // the mouse steps of pollInput
void pollInput();
void clearClickFlags();

} // namespace morvel::kernel
