#include "host/CommandLine.h"

#include <charconv>

namespace host {

const char* const USAGE =
    "usage: morvel [options]            boot the shell from the drive\n"
    "       morvel [options] run PATH   run one program of the drive, as from the prompt\n"
    "options:\n"
    "  --drive DIR      the host directory mounted as C: (default: the build's drive)\n"
    "  --trace FILE     record every call between programs in FILE\n"
    "  --xms-kb N       extended memory in KB (default 16384)\n"
    "  --no-xms         leave the XMS manager out\n"
    "  --help           this text\n";

namespace {

constexpr const char* KERNEL_PATH = "C:\\MORVEL\\MORVEL.EXE";

bool parseNumber(const std::string& text, uint32_t& value, uint32_t max) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= max;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args, const std::string& defaultDrive) {
    CommandLine cl;
    cl.machine.driveRoot = defaultDrive;
    cl.program = KERNEL_PATH;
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
        } else if (a == "run") {
            if (auto v = value(i)) cl.program = *v;
        } else {
            cl.error = "unknown option " + a;
        }
    }
    return cl;
}

} // namespace host
