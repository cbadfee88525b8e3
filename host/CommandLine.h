#pragma once
// The options of the `morvel` command.
#include <string>
#include <vector>
#include "host/Machine.h"

namespace host {

struct CommandLine {
    MachineOptions machine;
    std::string program;   // DOS path of the program to run; the kernel by default
    std::string scriptFile; // the input script (host path); empty: none
    bool help = false;
    std::string error;     // set when the options are wrong
};

CommandLine parseCommandLine(const std::vector<std::string>& args, const std::string& defaultDrive);
extern const char* const USAGE;

} // namespace host
