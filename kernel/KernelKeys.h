#pragma once
// The kernel's version, the registry keys it reads and the standard colours it draws with.
#include <cstdint>

namespace morvel::kernel {

constexpr const char* KERNEL_VERSION = MORVEL_VERSION; // the project's version (CMakeLists.txt)
constexpr const char* BUG_ADDRESS = "bugs@morvel.invalid";
constexpr const char* KERNEL_FILE = "MORVEL.EXE"; // in the home directory

constexpr const char* KEY_DRIVER = "[HKEY_LOCAL_MACHINE]|[Config]|[Display],Driver,";
constexpr const char* KEY_GRAPH_DELAY = "[HKEY_LOCAL_MACHINE]|[Config]|[Startup],GraphDelay,";
constexpr long MAX_GRAPH_DELAY_MS = 10'000; // a longer GraphDelay is cut to this
constexpr const char* KEY_DESKTOP = "[HKEY_LOCAL_MACHINE]|[Config]|[Startup],Desktop Executable,";
constexpr const char* KEY_AUTORUN = "[HKEY_LOCAL_MACHINE]|[Config]|[Startup],AutoRun,";
constexpr const char* KEY_WELCOME = "[HKEY_LOCAL_MACHINE]|[Config]|[Startup],WelcomeText,";
constexpr const char* KEY_FONT = "[HKEY_LOCAL_MACHINE]|[Config]|[Startup],Using Font,";
constexpr const char* KEY_POINTER_FILE = "[HKEY_LOCAL_MACHINE]|[Config]|[Controller],Mouse Pointer,";
constexpr const char* KEY_AUTO_LOAD = "[HKEY_LOCAL_MACHINE]|[Config]|[Controller],Auto Load MDriver,";
constexpr const char* KEY_MOUSE_DRIVER = "[HKEY_LOCAL_MACHINE]|[Config]|[Controller],Mouse Driver,";
constexpr const char* KEY_ACC_MOUSE = "[HKEY_LOCAL_MACHINE]|[Config]|[Controller],Acc Mouse,";

enum Colour : uint8_t {
    BLACK = 0,
    RED = 4,
    LIGHT_GREY = 7,
    DARK_GREY = 8,
    WHITE = 15,
};

} // namespace morvel::kernel
