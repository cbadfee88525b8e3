#pragma once
// `morvel --demo`: a tour of the shell in a headless run, from boot through the desktop, its
// menu and every applet to the shutdown, driven by a script kept in the binary, with a
// screenshot after each step in a folder of its own.
#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The tour as a script; its `shot` commands name files relative to the tour's folder.
const std::string& demoScript();
// The pictures the tour takes, in order ("01-welcome.png", ...).
std::vector<std::string> demoShots();

// Whether the drive at `driveRoot` holds every program the tour starts, each one the machine
// can load (with `mouseProgram`, also the mouse driver program); if not, `problem` names the
// first one that is missing or broken.
bool checkDemoDrive(const std::string& driveRoot, bool mouseProgram, std::string& problem);

// The folder the pictures go to: `requested`, made when it is missing, or with none requested
// a new `morvel-demo-N` in `here` (the first N not taken). Refused when it cannot be made or
// written, or when it already holds a picture of the tour's names: nothing is written over.
// `folder` comes back absolute.
bool makeDemoFolder(const std::string& requested, const std::filesystem::path& here, std::filesystem::path& folder,
                    std::string& problem);

// "18 screenshots in FOLDER".
std::string demoSummary(size_t shots, const std::filesystem::path& folder);

} // namespace host
