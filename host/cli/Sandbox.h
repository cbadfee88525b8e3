#pragma once
// The drive's programs are native code of this process. Before the first of them runs, the whole
// process is confined with Landlock: files are read and written in the drive only, written in
// the run's output folders, and read in what the system's libraries and the window need; no
// program can be executed, no TCP connection made, no signal sent outside. Where the kernel has
// no Landlock the run goes on unconfined, and says so.
#include <string>
#include <vector>

namespace host {

struct SandboxPaths {
    std::string drive;
    std::vector<std::string> outputFolders; // where pictures, text screens and screenshots go
    std::vector<std::string> readableFiles; // single files the window needs (its library, X's cookie)
};

enum class Sandbox { Confined, Unavailable, Failed };

// Confines the process for the rest of its life; `problem` says why when it could not be.
Sandbox confine(const SandboxPaths& paths, std::string& problem);

} // namespace host
