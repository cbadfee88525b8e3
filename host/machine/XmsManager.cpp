/*
 * Answers the calls by which DOS programs find and use extended memory, and keeps the blocks they
 * own. A program asks the multiplex handler for the entry address, then calls that address with a
 * function number in AH. One switch passes each call to a static function that reads the registers
 * and fills a Reply, and write turns the outcome into registers. The map of blocks is the sole
 * record of what is in use: free space is worked out from it on request, while the bytes sit in
 * one area reserved at first need. install must run first, since it makes the entry address and
 * remembers the older handler.
 */
#include "host/machine/XmsManager.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include "host/machine/Machine.h"
#include "host/machine/Memory.h"
#include "host/machine/Vectors.h"
#include "platform/Memory.h"

namespace host {

using dos::FarPtr;
using dos::Registers;

namespace {

constexpr uint8_t MULTIPLEX_VECTOR = dos::XMS_MULTIPLEX_VECTOR;
constexpr uint16_t INSTALLATION_CHECK = dos::XMS_INSTALLATION_CHECK;
constexpr uint16_t GET_ENTRY = dos::XMS_GET_ENTRY;
constexpr uint8_t INSTALLED = dos::XMS_INSTALLED;
// Goes into DX for function 00h, where 1 tells the caller that the high memory area exists.
constexpr uint16_t HMA_EXISTS = 1;

} // namespace

// The size is cut to MAX_KB so that every total and block size fits a 16-bit register: a request
// for 100000 KB gives 65535. Only the reference to memory is kept, so it must outlive the manager.
XmsManager::XmsManager(uint32_t kilobytes, Memory& memory)
    : totalKb_(std::min(kilobytes, MAX_KB)), memory_(memory) {}

void XmsManager::install(Vectors& vectors) {
    vectors_ = &vectors;
    FarPtr own = vectors.codeAddress(multiplexHandler, Vectors::MACHINE_IMAGE);
    // A second install finds this handler already in the vector and leaves previousMultiplex_
    // alone; saving it again would make multiplex pass foreign calls to itself without end.
    if (vectors.get(MULTIPLEX_VECTOR) != own) {
        previousMultiplex_ = vectors.get(MULTIPLEX_VECTOR);
    }
    entry_ = vectors.codeAddress(entryHandler, Vectors::MACHINE_IMAGE);
    vectors.set(MULTIPLEX_VECTOR, own);
}

void XmsManager::multiplexHandler(Registers& regs) {
    if (XmsManager* xms = Machine::current().xms()) {
        xms->multiplex(regs);
    }
}

void XmsManager::entryHandler(Registers& regs) {
    if (XmsManager* xms = Machine::current().xms()) {
        xms->call(regs);
        return;
    }
    // With no manager on the current machine the caller still gets a regular failure: AX = 0 and
    // the error code in BL.
    write(XmsError::NotImplemented, Reply{}, regs);
}

void XmsManager::multiplex(Registers& regs) {
    if (regs.ax == INSTALLATION_CHECK) {
        regs.setAl(INSTALLED);
    } else if (regs.ax == GET_ENTRY) {
        regs.es = entry_.segment;
        regs.bx = entry_.offset;
    } else if (vectors_ != nullptr) {
        vectors_->call(previousMultiplex_, regs, true);
    }
}

// The functions see the registers as const and answer through the reply, so a call that fails
// midway leaves none half changed. An unknown AH keeps the NotImplemented set before the switch.
void XmsManager::call(Registers& regs) {
    ++calls_;
    Reply reply;
    XmsError error = XmsError::NotImplemented;
    switch (XmsFunction(regs.ah())) {
    case XmsFunction::GetVersion: error = getVersion(*this, regs, reply); break;
    case XmsFunction::QueryFree: error = queryFree(*this, regs, reply); break;
    case XmsFunction::Allocate: error = allocate(*this, regs, reply); break;
    case XmsFunction::Free: error = freeBlock(*this, regs, reply); break;
    case XmsFunction::Move: error = move(*this, regs, reply); break;
    case XmsFunction::Lock: error = lock(*this, regs, reply); break;
    case XmsFunction::Unlock: error = unlock(*this, regs, reply); break;
    case XmsFunction::HandleInfo: error = handleInfo(*this, regs, reply); break;
    case XmsFunction::Resize: error = resize(*this, regs, reply); break;
    default: break;
    }
    write(error, reply, regs);
}

// The order matters: BL is part of BX, so the whole register goes first, and an error code is
// written last, over whatever the reply put there. DX is delivered on failure too, which lets
// queryFree report its total of 0 KB when nothing is free.
void XmsManager::write(XmsError error, const Reply& reply, Registers& regs) {
    if (reply.bx) regs.bx = *reply.bx;
    if (reply.bl) regs.setBl(*reply.bl);
    if (reply.dx) regs.dx = *reply.dx;
    if (error == XmsError::None) {
        regs.ax = reply.ax;
        return;
    }
    regs.ax = 0;
    regs.setBl(uint8_t(error));
}

XmsError XmsManager::getVersion(XmsManager& xms, const Registers&, Reply& out) {
    out.ax = VERSION;
    out.bx = xms.revision_;
    out.dx = HMA_EXISTS;
    return XmsError::None;
}

// AX is the largest single gap and DX the sum of all gaps: with gaps of 36 KB and 800 KB they are
// 800 and 836.
XmsError XmsManager::queryFree(XmsManager& xms, const Registers&, Reply& out) {
    uint32_t largest = xms.largestFreeKb();
    out.dx = uint16_t(xms.freeKb());
    if (largest == 0) return XmsError::OutOfMemory;
    out.ax = uint16_t(largest);
    out.bl = 0;
    return XmsError::None;
}

// A request for 0 KB succeeds and uses up a handle but no storage. The block is recorded only
// after its bytes are cleared, so a failure on the way leaves neither a block nor a spent handle
// behind.
XmsError XmsManager::allocate(XmsManager& xms, const Registers& in, Reply& out) {
    if (xms.blocks_.size() >= MAX_HANDLES) return XmsError::OutOfHandles;
    Block block{0, in.dx, 0};
    if (block.sizeKb > 0) {
        std::optional<uint32_t> start = xms.firstFit(block.sizeKb);
        if (!start) return XmsError::OutOfMemory;
        block.startKb = *start;
        if (!xms.clear(block.startKb, block.sizeKb)) return XmsError::OutOfMemory;
    }
    std::optional<uint16_t> handle = xms.takeHandle();
    if (!handle) return XmsError::OutOfHandles;
    xms.blocks_[*handle] = block;
    out.dx = *handle;
    return XmsError::None;
}

XmsError XmsManager::freeBlock(XmsManager& xms, const Registers& in, Reply&) {
    Block* block = xms.find(in.dx);
    if (block == nullptr) return XmsError::InvalidHandle;
    if (block->locks > 0) return XmsError::Locked;
    xms.blocks_.erase(in.dx);
    xms.releaseHandle(in.dx);
    return XmsError::None;
}

XmsError XmsManager::move(XmsManager& xms, const Registers& in, Reply&) {
    const uint8_t* record = xms.memory_.at(FarPtr{in.si, in.ds}, sizeof(XmsMove));
    if (record == nullptr) return XmsError::GeneralError;
    XmsMove m;
    // Works on a copy, since the record lies in the program's own memory and the move may write
    // over it.
    std::memcpy(&m, record, sizeof m);
    // XMS 3.0: "Length must be even"
    if (m.length % 2 != 0) return XmsError::InvalidLength;
    uint8_t* source = nullptr;
    uint8_t* dest = nullptr;
    Side from{m.sourceHandle, m.sourceOffset, XmsError::InvalidSourceHandle, XmsError::InvalidSourceOffset};
    Side to{m.destHandle, m.destOffset, XmsError::InvalidDestHandle, XmsError::InvalidDestOffset};
    // The source is checked before the destination, so when both are bad the caller hears about
    // the source. Nothing is written until both sides have passed.
    if (XmsError e = xms.resolve(from, m.length, source); e != XmsError::None) return e;
    if (XmsError e = xms.resolve(to, m.length, dest); e != XmsError::None) return e;
    // Both sides may lie in the same block and overlap, which memcpy does not allow.
    if (m.length > 0) std::memmove(dest, source, m.length);
    ++xms.moves_;
    return XmsError::None;
}

// The address handed out stays right while the lock count is above zero, because freeBlock and
// resize refuse a locked block and nothing else moves one. A block starting at 64 KB gives
// 120000h: DX = 0012h, BX = 0000h.
XmsError XmsManager::lock(XmsManager& xms, const Registers& in, Reply& out) {
    Block* block = xms.find(in.dx);
    if (block == nullptr) return XmsError::InvalidHandle;
    if (block->locks >= MAX_LOCKS) return XmsError::LockOverflow;
    ++block->locks;
    uint32_t address = STORAGE_BASE + block->startKb * KB;
    out.bx = uint16_t(address);
    out.dx = uint16_t(address >> 16);
    return XmsError::None;
}

XmsError XmsManager::unlock(XmsManager& xms, const Registers& in, Reply&) {
    Block* block = xms.find(in.dx);
    if (block == nullptr) return XmsError::InvalidHandle;
    if (block->locks == 0) return XmsError::NotLocked;
    --block->locks;
    return XmsError::None;
}

XmsError XmsManager::handleInfo(XmsManager& xms, const Registers& in, Reply& out) {
    const Block* block = xms.find(in.dx);
    if (block == nullptr) return XmsError::InvalidHandle;
    unsigned handlesLeft = MAX_HANDLES - xms.liveHandles();
    // BH is the lock count and BL the handles still free. Two locks with three live handles give
    // 0200h | 125 = 027Dh. MAX_LOCKS keeps the count within its byte.
    out.bx = uint16_t(block->locks << 8 | handlesLeft);
    out.dx = uint16_t(block->sizeKb);
    return XmsError::None;
}

// Tries the cheapest way first: shrinking or growing in place keeps the start, and only then is
// the block moved. Bytes cut off by shrinking are lost, as a later growth clears them.
XmsError XmsManager::resize(XmsManager& xms, const Registers& in, Reply&) {
    Block* block = xms.find(in.dx);
    if (block == nullptr) return XmsError::InvalidHandle;
    if (block->locks > 0) return XmsError::Locked;
    uint32_t kb = in.bx;
    uint32_t oldKb = block->sizeKb;
    if (kb <= oldKb) {
        block->sizeKb = kb;
        return XmsError::None;
    }
    if (oldKb > 0 && xms.gapAfter(*block) >= kb - oldKb) {
        xms.clear(block->startKb + oldKb, kb - oldKb);
        block->sizeKb = kb;
        return XmsError::None;
    }
    // The block's own space counts as free here, so the new place may overlap the old one. Hence
    // memmove, and hence the added part is cleared only after the old bytes have been moved out of
    // its way.
    std::optional<uint32_t> start = xms.firstFit(kb, block);
    if (!start) return XmsError::OutOfMemory;
    uint8_t* bytes = xms.storageAt(*start);
    if (bytes == nullptr) return XmsError::OutOfMemory;
    if (oldKb > 0) std::memmove(bytes, xms.storageAt(block->startKb), size_t(oldKb) * KB);
    xms.clear(*start + oldKb, kb - oldKb);
    block->startKb = *start;
    block->sizeKb = kb;
    return XmsError::None;
}

// Turns one side of a move into a host pointer. Handle 0 means conventional memory, with the
// offset holding a far pointer; any other handle takes it as a byte offset into the block. With
// length 0 the pointer stays null and the caller must not use it.
XmsError XmsManager::resolve(const Side& side, uint32_t length, uint8_t*& bytes) {
    bytes = nullptr;
    if (side.handle == 0) {
        uint32_t linear = FarPtr::fromRaw(side.offset).linear();
        if (linear >= dos::CONVENTIONAL_BYTES) return side.badOffset;
        if (length == 0) return XmsError::None;
        bytes = memory_.atLinear(linear, length);
        return bytes != nullptr ? XmsError::None : XmsError::InvalidLength;
    }
    const Block* block = find(side.handle);
    if (block == nullptr) return side.badHandle;
    uint64_t size = uint64_t(block->sizeKb) * KB;
    if (side.offset > size) return side.badOffset;
    // Added in 64 bits, since a huge length would wrap in 32 and pass. In a 1 KB block, offset
    // 1000 with length 24 just fits; length 26 does not.
    if (side.offset + uint64_t(length) > size) return XmsError::InvalidLength;
    if (length > 0) bytes = storageAt(block->startKb) + side.offset;
    return XmsError::None;
}

XmsManager::Block* XmsManager::find(uint16_t handle) {
    auto it = blocks_.find(handle);
    return it == blocks_.end() ? nullptr : &it->second;
}

const XmsManager::Block* XmsManager::find(uint16_t handle) const {
    auto it = blocks_.find(handle);
    return it == blocks_.end() ? nullptr : &it->second;
}

// Numbers never handed out come first, so that a stale handle kept by a careless caller
// names no block for as long as possible; freed numbers return oldest first.
std::optional<uint16_t> XmsManager::takeHandle() {
    if (nextFresh_ <= LAST_HANDLE) return uint16_t(nextFresh_++);
    if (freed_.empty()) return std::nullopt;
    uint16_t handle = freed_.front();
    freed_.pop_front();
    return handle;
}

// Called once the block has left blocks_, so a number is never both live and waiting for reuse.
void XmsManager::releaseHandle(uint16_t handle) {
    freed_.push_back(handle);
}

// Blocks of 0 KB are left out because their startKb means nothing. The pointers lead into blocks_
// and hold until the block concerned is erased.
std::vector<const XmsManager::Block*> XmsManager::placedBlocks(const Block* ignore) const {
    std::vector<const Block*> placed;
    for (const auto& [handle, block] : blocks_) {
        if (block.sizeKb > 0 && &block != ignore) placed.push_back(&block);
    }
    std::sort(placed.begin(), placed.end(),
              [](const Block* a, const Block* b) { return a->startKb < b->startKb; });
    return placed;
}

// Walks the gaps in order of start. With blocks at 0 to 64 and 100 to 200 KB, a request for 30
// gets 64, while one for 50 skips that 36 KB gap and gets 200. Blocks never overlap, so the
// unsigned subtraction cannot wrap.
std::optional<uint32_t> XmsManager::firstFit(uint32_t sizeKb, const Block* ignore) const {
    uint32_t cursor = 0;
    for (const Block* block : placedBlocks(ignore)) {
        if (block->startKb - cursor >= sizeKb) return cursor;
        cursor = block->startKb + block->sizeKb;
    }
    if (totalKb_ - cursor >= sizeKb) return cursor;
    return std::nullopt;
}

uint32_t XmsManager::gapAfter(const Block& block) const {
    uint32_t end = block.startKb + block.sizeKb;
    uint32_t next = totalKb_;
    for (const Block* other : placedBlocks(&block)) {
        if (other->startKb >= end) {
            next = other->startKb;
            break;
        }
    }
    return next - end;
}

// The whole area is reserved in one piece and never moved, so pointers into it stay good for the
// manager's lifetime. Once this has succeeded, later calls cannot fail.
uint8_t* XmsManager::storageAt(uint32_t startKb) {
    if (!storage_) {
        const size_t bytes = size_t(totalKb_) * KB;
        void* reserved = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                                -1, 0);
        if (reserved == MAP_FAILED) return nullptr;
        storage_ = std::unique_ptr<uint8_t, Unmap>(static_cast<uint8_t*>(reserved), Unmap{bytes});
    }
    return storage_.get() + size_t(startKb) * KB;
}

void XmsManager::Unmap::operator()(uint8_t* storage) const { ::munmap(storage, bytes); }

// Only storage a block has held before can hold anything but zeros.
bool XmsManager::clear(uint32_t startKb, uint32_t sizeKb) {
    uint8_t* bytes = storageAt(startKb);
    if (bytes == nullptr) return false;
    const uint32_t endKb = startKb + sizeKb;
    // With untouchedKb_ at 100, clearing 50 KB from 80 wipes only 80 to 100 and then raises the
    // mark to 130. The mark must rise after the wipe, which depends on its old value.
    if (startKb < untouchedKb_) std::memset(bytes, 0, size_t(std::min(endKb, untouchedKb_) - startKb) * KB);
    untouchedKb_ = std::max(untouchedKb_, endKb);
    return true;
}

uint32_t XmsManager::freeKb() const {
    uint32_t used = 0;
    for (const auto& [handle, block] : blocks_) used += block.sizeKb;
    return totalKb_ - used;
}

// Takes the same walk as firstFit, so a request for exactly this many kilobytes finds a place.
uint32_t XmsManager::largestFreeKb() const {
    uint32_t cursor = 0;
    uint32_t largest = 0;
    for (const Block* block : placedBlocks(nullptr)) {
        largest = std::max(largest, block->startKb - cursor);
        cursor = block->startKb + block->sizeKb;
    }
    return std::max(largest, totalKb_ - cursor);
}

unsigned XmsManager::liveHandles() const {
    return unsigned(blocks_.size());
}

std::vector<XmsManager::HandleRecord> XmsManager::handleList() const {
    std::vector<HandleRecord> list;
    for (const auto& [handle, block] : blocks_) list.push_back({handle, block.sizeKb, block.locks});
    return list;
}

const uint8_t* XmsManager::blockBytes(uint16_t handle) const {
    static constexpr uint8_t NO_BYTES = 0;
    const Block* block = find(handle);
    if (block == nullptr) return nullptr;
    if (block->sizeKb == 0) return &NO_BYTES;
    // Reads storage_ directly because a const method cannot reserve it; a block with a size has
    // already been through clear, so the area exists.
    return storage_.get() + size_t(block->startKb) * KB;
}

} // namespace host
