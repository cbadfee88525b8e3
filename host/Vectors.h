#pragma once
// The interrupt vector table at 0000:0000 and the code addresses behind it. A handler's far
// address names an entry of the code table; entries of an unloaded program are dead, and
// calling a dead or null address returns at once, as an IRET would.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "platform/Interrupts.h"

namespace host {

class Memory;

class Vectors {
public:
    static constexpr uint16_t CODE_SEGMENT = 0xF000; // code addresses live in the ROM area
    static constexpr int MACHINE_IMAGE = 0;          // the machine's own handlers

    explicit Vectors(Memory& memory);
    // Warns on stderr when the table was overwritten (see overwritten()).
    ~Vectors();
    Vectors(const Vectors&) = delete;
    Vectors& operator=(const Vectors&) = delete;

    dos::FarPtr get(uint8_t vector) const;
    void set(uint8_t vector, dos::FarPtr address);

    // The vectors whose entry in the arena is no longer what set() last wrote there (or what
    // the table held at power-on): something wrote over the table other than the set-vector
    // service, such as a move into conventional memory at 0000:0000.
    std::vector<uint8_t> overwritten() const;
    // "morvel: the interrupt vector table was overwritten ..." naming them, or empty.
    std::string overwrittenWarning() const;

    // The far address of a handler of an image (the same address for the same handler).
    dos::FarPtr codeAddress(dos::InterruptHandler handler, int image);
    void killImage(int image); // its addresses return at once from now on
    bool isLive(dos::FarPtr address) const;

    // Calls the handler behind an address; `asInterrupt` clears the interrupt flag meanwhile.
    void call(dos::FarPtr address, dos::Registers& regs, bool asInterrupt);
    void raise(uint8_t vector, dos::Registers& regs) { call(get(vector), regs, true); }

    bool interruptsEnabled() const { return interruptsEnabled_; }

    // The images whose code is running, innermost last (the loader pushes a child too).
    void enter(int image) { active_.push_back(image); }
    void leave() { active_.pop_back(); }
    const std::vector<int>& active() const { return active_; }
    int runningImage() const; // innermost program image, or MACHINE_IMAGE
    // Runs after every handler returns (the loader unloads programs that freed themselves).
    std::function<void()> afterReturn;
    // A program's handler let an exception out. Called while it is being handled; true when
    // the program's code is stopped and the call returns as from an IRET, false to let it go
    // on (the machine's own exit of a program goes on to the exec that started it).
    std::function<bool(int image)> onHandlerException;

private:
    struct Code {
        dos::InterruptHandler handler;
        int image;
        bool live;
    };
    Memory& memory_;
    std::array<dos::FarPtr, 256> shadow_{}; // what the table should hold
    std::vector<Code> code_; // offset n names code_[n - 1]
    std::vector<int> active_;
    bool interruptsEnabled_ = true;
};

} // namespace host
