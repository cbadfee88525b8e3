#pragma once
// The power-off report: when the machine powers off (the shell shut down, or a run was ended),
// what is still allocated, in a small text file: the conventional memory blocks with their
// owners and sizes, the XMS handles with their sizes, the program images still loaded, and how
// often each program was loaded and unloaded. Asked for with MORVEL_LEFTOVERS=FILE in the
// environment (or MachineOptions::leftoversFile); the programs see nothing of it.
//
//     power off: 1 memory block (622304 bytes free), 0 XMS handles (16384 of 16384 KB free), 0 program images
//     block 0801: 256 bytes, owner: the machine
//     XMS handle 3: 64 KB
//     image C:\MORVEL\DRIVERS\MOUSE.EXE: prefix 0812, resident
//     ran C:\MORVEL\MORVEL.EXE: loaded 1, unloaded 1
#include <string>
#include <vector>

#include "host/machine/OutputFile.h"

namespace host {

class Memory;
class XmsManager;
class Programs;
class Vectors;

constexpr const char* LEFTOVERS_VARIABLE = "MORVEL_LEFTOVERS";

// The report's lines, summary first.
// The report's lines, summary first; `vectors` (when given) adds the vectors left to the code of
// unloaded programs.
std::vector<std::string> powerOffReport(const Memory& memory, const XmsManager* xms, const Programs& programs,
                                        const Vectors* vectors = nullptr);

class PowerOffReport {
public:
    // Opens (creates or empties) the file at power-on, so that a file that cannot be written
    // stops the run before it starts; false with the reason in `problem`.
    bool open(const std::string& file, std::string& problem);
    // Writes the report once and closes the file; later calls do nothing.
    void write(const Memory& memory, const XmsManager* xms, const Programs& programs, const Vectors* vectors);
    bool failed() const { return out_.failed(); }

private:
    OutputFile out_;
};

} // namespace host
