#pragma once
// The files a run writes and reads, checked against each other before anything is opened: an
// output that is a file of the drive, or one of the run's inputs, would destroy what the run or
// a later one needs (the registry, the script itself).
#include <string>
#include <vector>

namespace host {

struct RunFiles {
    std::string drive;  // the folder mounted as C:
    std::string script; // the input script; empty: none
    struct Output {
        std::string what; // "the trace file", "the power-off report", "the picture of line 12"
        std::string path;
        bool wholeRun = false; // open for the whole run: no other output may be the same file
    };
    std::vector<Output> outputs;
};

// False, with `problem` naming the output and what it would overwrite, when an output lies in
// the drive or is the script, or a whole-run output is another output too (whatever path names
// them).
bool checkRunFiles(const RunFiles& files, std::string& problem);

} // namespace host
