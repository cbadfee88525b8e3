/*
 * Keeps the interrupt vector table in the arena, a shadow copy of it, and the code entries that
 * far addresses name. set() writes table and shadow together, so a later difference between them
 * means something else wrote to the table. codeAddress() hands out offsets into the code table,
 * killImage() marks an image's entries dead and queues them, and codeAddress() takes from that
 * queue once the offsets run out. Activations form a linked chain from the innermost outwards,
 * which the last two methods walk.
 */
#include "host/machine/Vectors.h"

#include <cstdio>
#include <cstring>

#include "host/machine/Memory.h"

namespace host {

Vectors* currentVectors = nullptr;

Vectors::Vectors(Memory& memory) : table_(memory.atLinear(0, 256 * 4)) {
    // The shadow starts as what the table holds now, so entries never set do not count as
    // overwritten.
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

// Compares values only: a foreign write of the same address goes unseen, and a later set() of that
// vector hides an earlier one.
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
    // With nine bad entries the first eight are named and the dots stand for the ninth.
    text += bad.size() > NAMED ? " ...)" : ")";
    return text + " no longer hold what was set through the set-vector service";
}

dos::FarPtr Vectors::codeAddress(dos::InterruptHandler handler, int image) {
    if (handler == nullptr) return {};
    const CodeKey key{reinterpret_cast<uintptr_t>(handler), image};
    if (auto it = liveCode_.find(key); it != liveCode_.end()) return dos::FarPtr{it->second, CODE_SEGMENT};
    uint16_t offset = 0;
    // Offset 0 is taken from the start, so the first handler gets 1 and the last fresh offset is
    // 65535; a larger size would no longer fit in uint16_t.
    if (code_.size() <= 0xFFFF) {
        offset = uint16_t(code_.size());
        code_.push_back(Code{handler, image, true});
    } else {
        // Every offset has been given: those of unloaded programs come back, the longest dead
        // first, so that an address a careless program kept leads nowhere for as long as it can.
        if (dead_.empty()) return {};
        offset = dead_.front();
        dead_.pop_front();
        // From here on, an old address with this offset reaches the new handler.
        code_[offset] = Code{handler, image, true};
    }
    liveCode_.emplace(key, offset);
    imageCode_[image].push_back(offset);
    return dos::FarPtr{offset, CODE_SEGMENT};
}

std::vector<uint8_t> Vectors::leftToUnloaded() const {
    std::vector<uint8_t> left;
    for (int v = 0; v < 256; ++v) {
        const dos::FarPtr address = get(uint8_t(v));
        // Offset 0 is left out because its entry is never live, and a null vector at this segment
        // would otherwise be reported.
        if (address.segment == CODE_SEGMENT && address.offset != 0 && address.offset < code_.size() &&
            !code_[address.offset].live)
            left.push_back(uint8_t(v));
    }
    return left;
}

void Vectors::killImage(int image) {
    const auto own = imageCode_.find(image);
    if (own == imageCode_.end()) return;
    for (const uint16_t i : own->second) {
        code_[i].live = false;
        // The key needs the handler still held in the entry, which stays there until the offset is
        // reused.
        liveCode_.erase(CodeKey{reinterpret_cast<uintptr_t>(code_[i].handler), image});
        dead_.push_back(i);
    }
    imageCode_.erase(own);
}

bool Vectors::isActive(int image) const {
    for (const Activation* a = innermost_; a != nullptr; a = a->outer_)
        if (a->image_ == image) return true;
    return false;
}

// Machine handlers are skipped: when program 3 calls a machine service, the answer is still 3.
int Vectors::runningImage() const {
    for (const Activation* a = innermost_; a != nullptr; a = a->outer_)
        if (a->image_ != MACHINE_IMAGE) return a->image_;
    return MACHINE_IMAGE;
}

} // namespace host
