/*
 * Keeps the interrupt vector table in the arena and a shadow copy beside it, and gives handlers
 * far addresses whose offsets index a code table. Setting a vector writes both copies, so a later
 * difference means that something wrote to the arena directly; the destructor reports it. Running
 * code is a chain of activations, walked from the innermost outwards.
 */
#include "host/Vectors.h"

#include <cstdio>
#include <cstring>

#include "host/Memory.h"

namespace host {

Vectors* currentVectors = nullptr;

Vectors::Vectors(Memory& memory) : memory_(memory), table_(memory.atLinear(0, 256 * 4)) {
    // Starts the shadow from what the table already holds, so a vector that is never set does not
    // count as overwritten.
    for (unsigned v = 0; v < shadow_.size(); ++v) shadow_[v] = get(uint8_t(v));
}

Vectors::~Vectors() {
    std::string warning = overwrittenWarning();
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
}

void Vectors::set(uint8_t vector, dos::FarPtr address) {
    std::memcpy(table_ + vector * 4u, &address, 4);
    shadow_[vector] = address;
}

std::vector<uint8_t> Vectors::overwritten() const {
    std::vector<uint8_t> out;
    for (unsigned v = 0; v < shadow_.size(); ++v)
        if (get(uint8_t(v)) != shadow_[v]) out.push_back(uint8_t(v));
    return out;
}

std::string Vectors::overwrittenWarning() const {
    std::vector<uint8_t> bad = overwritten();
    if (bad.empty()) return {};
    constexpr size_t NAMED = 8;
    std::string text = "morvel: the interrupt vector table was overwritten: " + std::to_string(bad.size()) +
                       (bad.size() == 1 ? " entry" : " entries") + " (";
    for (size_t i = 0; i < bad.size() && i < NAMED; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s%02Xh", i == 0 ? "" : " ", unsigned(bad[i]));
        text += hex;
    }
    text += bad.size() > NAMED ? " ...)" : ")";
    return text + " no longer hold what was set through the set-vector service";
}

dos::FarPtr Vectors::codeAddress(dos::InterruptHandler handler, int image) {
    // Dead entries do not match, so a handler registered again after killImage gets a new offset
    // and its old address stays dead.
    for (size_t i = 1; i < code_.size(); ++i)
        if (code_[i].handler == handler && code_[i].image == image && code_[i].live)
            return dos::FarPtr{uint16_t(i), CODE_SEGMENT};
    if (handler == nullptr || code_.size() > 0xFFFF) return {};
    code_.push_back(Code{handler, image, true});
    return dos::FarPtr{uint16_t(code_.size() - 1), CODE_SEGMENT};
}

void Vectors::killImage(int image) {
    // Entries are marked, not erased: erasing would shift the offsets already handed out.
    for (Code& c : code_)
        if (c.image == image) c.live = false;
}

bool Vectors::isActive(int image) const {
    for (const Activation* a = innermost_; a != nullptr; a = a->outer_)
        if (a->image_ == image) return true;
    return false;
}

int Vectors::runningImage() const {
    for (const Activation* a = innermost_; a != nullptr; a = a->outer_)
        if (a->image_ != MACHINE_IMAGE) return a->image_;
    return MACHINE_IMAGE;
}

} // namespace host
