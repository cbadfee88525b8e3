#pragma once
// Small helpers the tests share: whole files, lines, and runs of the real `morvel` binary.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

#ifdef MORVEL_DRIVE

// An empty folder of one test's own, TEMP/morvel-NAME-PID (a '/' of a parameterised test's name
// becomes '-'), with a copy of the assembled drive in FOLDER/drive: one morvel at a time runs on
// a drive, and a test changes the files of its own copy only.
inline std::filesystem::path folderWithDrive(std::string name) {
    namespace fs = std::filesystem;
    std::replace(name.begin(), name.end(), '/', '-');
    const fs::path dir = fs::temp_directory_path() / ("morvel-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(MORVEL_DRIVE, dir / "drive", fs::copy_options::recursive);
    return dir;
}

#endif

#ifdef MORVEL_BINARY

// Runs `morvel` with `args` (and a prefix of environment settings), with no input and its
// output in dir/stdout.txt and dir/stderr.txt; gives its exit status, or -1 when it did not exit.
inline int runMorvel(const std::vector<std::string>& args, const std::filesystem::path& dir,
                     const std::string& environment = "") {
    std::string command = environment + " " + quoted(MORVEL_BINARY);
    for (const std::string& a : args) command += " " + quoted(a);
    command += " </dev/null >" + quoted((dir / "stdout.txt").string()) + " 2>" +
               quoted((dir / "stderr.txt").string());
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A headless run of the shell on `drive` with a script and a trace in dir.
inline int runHeadless(const std::filesystem::path& drive, const std::string& script, const std::filesystem::path& dir) {
    writeFile(dir / "run.scr", script);
    return runMorvel({"--headless", "--timeout-polls", "500000", "--drive", drive.string(), "--script",
                      (dir / "run.scr").string(), "--trace", (dir / "trace.txt").string()},
                     dir);
}

#endif

} // namespace testing_support
