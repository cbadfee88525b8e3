#pragma once
// The interrupt vector table at 0000:0000 and the code addresses behind it. A handler's far
// address names an entry of the code table; entries of an unloaded program are dead, and
// calling a dead or null address returns at once, as an IRET would.
#include <array>
#include <deque>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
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

    dos::FarPtr get(uint8_t vector) const {
        dos::FarPtr address;
        std::memcpy(&address, table_ + vector * 4u, 4);
        return address;
    }
    void set(uint8_t vector, dos::FarPtr address);

    // The vectors whose entry in the arena is no longer what set() last wrote there (or what
    // the table held at power-on): something wrote over the table other than the set-vector
    // service, such as a move into conventional memory at 0000:0000.
    std::vector<uint8_t> overwritten() const;
    // "morvel: the interrupt vector table was overwritten ..." naming them, or empty.
    std::string overwrittenWarning() const;

    // The far address of a handler of an image (the same address for the same handler).
    dos::FarPtr codeAddress(dos::InterruptHandler handler, int image);
    void killImage(int image); // its addresses return at once from now on (its own entries' cost)
    // The vectors that still name the code of a program that was unloaded: its end did not give
    // them back.
    std::vector<uint8_t> leftToUnloaded() const;
    bool isLive(dos::FarPtr address) const {
        return address.segment == CODE_SEGMENT && address.offset < code_.size() && code_[address.offset].live;
    }

    // Calls the handler behind an address; `asInterrupt` clears the interrupt flag meanwhile.
    // Inline: every request between programs passes here.
    void call(dos::FarPtr address, dos::Registers& regs, bool asInterrupt);
    void raise(uint8_t vector, dos::Registers& regs) { call(get(vector), regs, true); }

    bool interruptsEnabled() const { return interruptsEnabled_; }

    // The images whose code is running: each call, and the loader for a child it runs, keeps
    // one of these on its own stack while that code runs.
    class Activation {
    public:
        Activation(Vectors& vectors, int image) : vectors_(vectors), image_(image), outer_(vectors.innermost_) {
            vectors.innermost_ = this;
        }
        ~Activation() { vectors_.innermost_ = outer_; }
        Activation(const Activation&) = delete;
        Activation& operator=(const Activation&) = delete;

    private:
        friend class Vectors;
        Vectors& vectors_;
        int image_;
        const Activation* outer_;
    };
    bool isActive(int image) const;
    int runningImage() const; // innermost program image, or MACHINE_IMAGE
    // Runs after a handler returns while returns are watched (the loader unloads programs
    // that freed themselves, and watches only while one has).
    std::function<void()> afterReturn;
    void watchReturns(bool on) { watchReturns_ = on; }
    // A program's handler let an exception out. Called while it is being handled; true when
    // the program's code is stopped and the call returns as from an IRET, false to let it go
    // on (the machine's own exit of a program goes on to the exec that started it).
    std::function<bool(int image)> onHandlerException;

private:
    struct Code {
        dos::InterruptHandler handler = nullptr;
        int image = MACHINE_IMAGE;
        bool live = false;
    };
    uint8_t* table_; // 0000:0000 in the arena
    std::array<dos::FarPtr, 256> shadow_{}; // what the table should hold
    std::vector<Code> code_{Code{}}; // offset n names code_[n]; offset 0 is null, never live
    std::deque<uint16_t> dead_;      // offsets of unloaded programs' code, in the order they died
    using CodeKey = std::pair<uintptr_t, int>; // a handler and its image
    std::map<CodeKey, uint16_t> liveCode_;     // the offset of every live entry
    // The live offsets of each image that has any, so that ending one visits its own entries
    // alone, however many entries earlier programs left dead.
    std::unordered_map<int, std::vector<uint16_t>> imageCode_;
    const Activation* innermost_ = nullptr;
    bool watchReturns_ = false;
    bool interruptsEnabled_ = true;
};

inline void Vectors::call(dos::FarPtr address, dos::Registers& regs, bool asInterrupt) {
    if (!isLive(address)) return; // an IRET
    // By value: the handler may register code addresses and so move the table.
    const Code code = code_[address.offset];
    struct InterruptFlag {
        Vectors& v;
        bool saved;
        bool asInterrupt;
        ~InterruptFlag() {
            if (asInterrupt) v.interruptsEnabled_ = saved;
        }
    };
    try {
        InterruptFlag flag{*this, interruptsEnabled_, asInterrupt};
        Activation running(*this, code.image);
        if (asInterrupt) interruptsEnabled_ = false;
        code.handler(regs);
    } catch (...) {
        if (code.image == MACHINE_IMAGE || !onHandlerException || !onHandlerException(code.image)) throw;
    }
    // Only now has the handler's code returned: a program that freed itself may go.
    if (watchReturns_ && afterReturn) afterReturn();
}

// The vectors of the machine that is current, set by the machine: every INT starts here.
[[gnu::visibility("hidden")]] extern Vectors* currentVectors;

} // namespace host
