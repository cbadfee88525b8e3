/*
 * Turns the argument list into a CommandLine: defaults first, then each option overwrites its own
 * field from left to right, so a repeated option keeps its last value. Parsing stops at the first
 * mistake, which is left as text in the error field. Fields set before the mistake keep their
 * values, so a caller must look at error before using the rest.
 */
#include "host/CommandLine.h"

#include <charconv>
#include <type_traits>

namespace host {

const char* const USAGE =
    "usage: morvel [options]            boot the shell from the drive\n"
    "       morvel [options] run PATH   run one program of the drive, as from the prompt\n"
    "options:\n"
    "  --drive DIR      the host directory mounted as C: (default: the build's drive)\n"
    "  --trace FILE     record every call between programs in FILE\n"
    "  --xms-kb N       extended memory in KB (default 16384)\n"
    "  --no-xms         leave the XMS manager out\n"
    "  --no-mouse       leave the mouse driver out (MORVEL\\DRIVERS\\MOUSE.EXE installs it)\n"
    "  --headless       no window and no sleeping; a virtual clock makes the run repeat exactly\n"
    "  --script FILE    input from FILE: wait, move, down, up, click, key, type, shot, text\n"
    "  --timeout-polls N  end a run that has not shut down after N input polls (exit status 3)\n"
    "  --speed N        input polls per second with a window (default 6000)\n"
    "  --help           this text\n";

namespace {

constexpr const char* KERNEL_PATH = "C:\\MORVEL\\MORVEL.EXE";

constexpr uint32_t MIN_SPEED = 60; // one poll a frame
constexpr uint32_t MAX_SPEED = 10'000'000;
constexpr uint64_t MAX_TIMEOUT_POLLS = 1'000'000'000'000;

// The limits are type_identity_t so that Number is deduced from value alone; a plain int such as
// 65535 would otherwise conflict with an unsigned target. On failure value is left as it was.
template <typename Number>
bool parseNumber(const std::string& text, Number& value, std::type_identity_t<Number> max,
                 std::type_identity_t<Number> min = 0) {
    Number parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be the number: "12x" stops early at x, and an empty text, " 5" or "+5"
    // does not parse at all. A number too big for the type arrives as an error code, not as a
    // wrapped value.
    if (ec != std::errc() || end != text.data() + text.size() || parsed < min || parsed > max) return false;
    value = parsed;
    return true;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args, const std::string& defaultDrive) {
    CommandLine cl;
    cl.machine.driveRoot = defaultDrive;
    cl.program = KERNEL_PATH;
    // Moves i onto the value so that the loop does not read it as an option. Whatever follows is
    // taken, even another option: "--trace --no-xms" names the trace file "--no-xms" and leaves
    // XMS in.
    auto value = [&](size_t& i) -> const std::string* {
        if (i + 1 >= args.size()) {
            cl.error = args[i] + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--drive") {
            if (auto v = value(i)) cl.machine.driveRoot = *v;
        } else if (a == "--trace") {
            if (auto v = value(i)) cl.machine.traceFile = *v;
        } else if (a == "--no-xms") {
            cl.machine.xms = false;
        } else if (a == "--xms-kb") {
            if (auto v = value(i); v && !parseNumber(*v, cl.machine.xmsKb, 65535))
                cl.error = "--xms-kb takes a number of KB from 0 to 65535";
        } else if (a == "--no-mouse") {
            cl.machine.mouse = false;
        } else if (a == "--headless") {
            cl.machine.headless = true;
        } else if (a == "--script") {
            if (auto v = value(i)) cl.scriptFile = *v;
        } else if (a == "--timeout-polls") {
            if (auto v = value(i); v && !parseNumber(*v, cl.machine.timeoutPolls, MAX_TIMEOUT_POLLS, 1))
                cl.error = "--timeout-polls takes a number of input polls from 1 to " + std::to_string(MAX_TIMEOUT_POLLS);
        } else if (a == "--speed") {
            if (auto v = value(i); v && !parseNumber(*v, cl.machine.speed, MAX_SPEED, MIN_SPEED))
                cl.error = "--speed takes a number of input polls per second from " + std::to_string(MIN_SPEED) +
                           " to " + std::to_string(MAX_SPEED);
        } else if (a == "run") {
            // Options may still follow PATH, since the loop goes on after it.
            if (auto v = value(i)) cl.program = *v;
        } else {
            cl.error = "unknown option " + a;
        }
    }
    return cl;
}

} // namespace host
