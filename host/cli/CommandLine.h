#pragma once
// The options of the `morvel` command.
#include <string>
#include <vector>
#include "host/machine/Machine.h"

namespace host {

struct CommandLine {
    MachineOptions machine;
    std::string program;   // DOS path of the program to run; the kernel by default
    std::string scriptFile; // the input script (host path); empty: none
    bool demo = false;      // the built-in tour, headless, instead of a script
    std::string demoFolder; // where its pictures go; empty: a new folder of its own
    bool help = false;
    bool version = false;
    std::string error;     // set when the options are wrong
};

CommandLine parseCommandLine(const std::vector<std::string>& args, const std::string& defaultDrive);
extern const char* const USAGE;
// "morvel 3.11": the version of the shell, as its kernel announces it at boot.
std::string versionText();

} // namespace host
