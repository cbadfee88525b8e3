#pragma once
// The options of the `morvel` command.
#include <string>
#include <vector>
#include "host/display/WindowDisplay.h"
#include "host/machine/Machine.h"

namespace host {

struct CommandLine {
    MachineOptions machine;
    WindowSettings window;
    // Whether --drive (or the settings file) named the drive; otherwise it is the user's own.
    bool driveGiven = false;
    bool resetDrive = false; // the user's own drive made afresh from the pristine one
    std::string program;   // DOS path of the program to run; the kernel by default
    std::string scriptFile; // the input script (host path); empty: none
    bool demo = false;      // the built-in tour, headless, instead of a script
    std::string demoFolder; // where its pictures go; empty: a new folder of its own
    bool help = false;
    bool version = false;
    std::string error;     // set when the options are wrong
};

// The options over `defaults` (what the settings file set).
CommandLine parseCommandLine(const std::vector<std::string>& args, CommandLine defaults);
CommandLine parseCommandLine(const std::vector<std::string>& args, const std::string& defaultDrive);
extern const char* const USAGE;

// The values the options and the settings file share; each false when the text is no such value.
// "N" (1 to WindowSettings::MAX_SCALE) or "fit".
bool parseScale(const std::string& text, WindowSettings& window);
bool parseSpeed(const std::string& text, uint32_t& speed);
extern const char* const SCALE_VALUES; // what parseScale takes, as a message says it
std::string speedValues();
// "morvel 3.11": the version of the shell, as its kernel announces it at boot.
std::string versionText();

} // namespace host
