#pragma once
// The XMS 3.0 interface: the multiplex interrupt's functions, the driver's function numbers,
// its error codes and the move record, as the standard lays them out.
#include <cstddef>
#include <cstdint>

#pragma GCC visibility push(default)
namespace dos {

constexpr uint8_t XMS_MULTIPLEX_VECTOR = 0x2F;
constexpr uint16_t XMS_INSTALLATION_CHECK = 0x4300; // AL = 80h when installed
constexpr uint16_t XMS_GET_ENTRY = 0x4310;          // ES:BX = the driver's entry
constexpr uint8_t XMS_INSTALLED = 0x80;

enum class XmsFunction : uint8_t {
    GetVersion = 0x00,
    QueryFree = 0x08,
    Allocate = 0x09,
    Free = 0x0A,
    Move = 0x0B,
    Lock = 0x0C,
    Unlock = 0x0D,
    HandleInfo = 0x0E,
    Resize = 0x0F,
};

// Returned in BL with AX = 0.
enum class XmsError : uint8_t {
    None = 0x00,
    NotImplemented = 0x80,
    GeneralError = 0x8E,
    OutOfMemory = 0xA0,
    OutOfHandles = 0xA1,
    InvalidHandle = 0xA2,
    InvalidSourceHandle = 0xA3,
    InvalidSourceOffset = 0xA4,
    InvalidDestHandle = 0xA5,
    InvalidDestOffset = 0xA6,
    InvalidLength = 0xA7,
    NotLocked = 0xAA,
    Locked = 0xAB,
    LockOverflow = 0xAC,
};

// The record DS:SI points at for function 0Bh.
struct [[gnu::packed]] XmsMove {
    uint32_t length;
    uint16_t sourceHandle; // 0: conventional memory
    uint32_t sourceOffset; // with handle 0, a seg:off far pointer
    uint16_t destHandle;
    uint32_t destOffset;
};
static_assert(sizeof(XmsMove) == 16);
static_assert(offsetof(XmsMove, sourceHandle) == 4);
static_assert(offsetof(XmsMove, sourceOffset) == 6);
static_assert(offsetof(XmsMove, destHandle) == 10);
static_assert(offsetof(XmsMove, destOffset) == 12);

} // namespace dos
#pragma GCC visibility pop
