// morvel: boots the DOS machine on the drive and runs the shell's kernel, or one program.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/Drive.h"
#include "host/DriveLock.h"
#include "host/Input.h"
#include "host/Machine.h"
#include "host/Script.h"
#include "host/Tracer.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

// The default drive is the folder "drive" beside the executable, wherever the command is started
// from. If the link to the executable cannot be read, it is "drive" under the current directory.
std::string defaultDrive() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("drive") : (self.parent_path() / "drive").string();
}

// Splits "C:\MORVEL\MORVEL.EXE" into its directory and file name.
void splitPath(const std::string& path, std::string& directory, std::string& file) {
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) {
        directory.clear();
        file = path;
        return;
    }
    directory = path.substr(0, slash);
    // A root keeps its backslash: "C:\A.EXE" yields "C:\", since "C:" alone would mean the current
    // directory of that drive, and "\A.EXE" yields "\" instead of an empty string, which run takes
    // as no directory given.
    if (directory.empty() || directory.back() == ':') directory += '\\';
    file = path.substr(slash + 1);
}

// Enters the program's directory first and then starts it by its bare file name, so it runs from
// its home. A program that starts gives its own exit status; FAULT_STATUS is returned here when
// the directory or the start fails.
int run(const host::CommandLine& cl, host::Script script) {
    host::MachineOptions options = cl.machine;
    options.endWhenInputOver = true; // a run never waits for input that cannot come
    host::Machine machine(options);
    // Tests the option, not the script's content, so an empty script file still counts as a
    // script.
    if (!cl.scriptFile.empty()) machine.input().setScript(std::move(script));
    std::string directory, file;
    splitPath(cl.program, directory, file);
    if (!directory.empty()) {
        if (dos::DosError e = dos::changeDirectory(directory.c_str()); e != dos::DosError::None) {
            std::fprintf(stderr, "morvel: %s: %s\n", directory.c_str(), dos::errorText(e));
            return host::FAULT_STATUS;
        }
    }
    dos::ExecResult result;
    if (dos::DosError e = dos::exec(file.c_str(), result); e != dos::DosError::None) {
        std::fprintf(stderr, "morvel: %s: %s\n", cl.program.c_str(), dos::errorText(e));
        return host::FAULT_STATUS;
    }
    return result.status;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    host::CommandLine cl = host::parseCommandLine(args, defaultDrive());
    // Help and version are answered before cl.error is looked at, and need neither a drive nor its
    // lock.
    if (cl.help) {
        std::fputs(host::USAGE, stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("%s\n", host::versionText().c_str());
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "morvel: %s\nmorvel --help lists the options\n", cl.error.c_str());
        return host::FAULT_STATUS;
    }
    if (!std::filesystem::is_directory(cl.machine.driveRoot)) {
        std::fprintf(stderr, "morvel: no drive at %s\n", cl.machine.driveRoot.c_str());
        return host::FAULT_STATUS;
    }
    // Held until the process ends, however it ends.
    host::DriveLock lock;
    std::string problem;
    switch (lock.take(cl.machine.driveRoot, problem)) {
    case host::DriveLock::Result::Taken: break;
    // A drive that cannot be locked only brings a warning and the run goes on; one already in use
    // stops it.
    case host::DriveLock::Result::NotLocked: std::fprintf(stderr, "morvel: warning: %s\n", problem.c_str()); break;
    case host::DriveLock::Result::InUse:
    case host::DriveLock::Result::NoDrive:
        std::fprintf(stderr, "morvel: %s\n", problem.c_str());
        return host::FAULT_STATUS;
    }
    // The script is read in full, and the trace opened once, before anything boots.
    host::Script script;
    if (!cl.scriptFile.empty() && !host::Script::load(cl.scriptFile, script, problem)) {
        std::fprintf(stderr, "morvel: %s\n", problem.c_str());
        return host::FAULT_STATUS;
    }
    // This only tests the path; the machine receives it again through its options.
    if (!cl.machine.traceFile.empty() && !host::Tracer::canOpen(cl.machine.traceFile, problem)) {
        std::fprintf(stderr, "morvel: %s\n", problem.c_str());
        return host::FAULT_STATUS;
    }
    // The machine lives inside run, so it is destroyed before the lock on its drive is released.
    return run(cl, std::move(script));
}
