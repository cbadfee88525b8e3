// morvel: boots the DOS machine on the drive and runs the shell's kernel, or one program.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/cli/CommandLine.h"
#include "host/cli/Demo.h"
#include "host/cli/DriveLock.h"
#include "host/cli/Places.h"
#include "host/cli/Settings.h"
#include "host/cli/UserDrive.h"
#include "host/display/HeadlessDisplay.h"
#include "host/display/WindowDisplay.h"
#include "host/machine/Console.h"
#include "host/machine/Drive.h"
#include "host/machine/Input.h"
#include "host/machine/Machine.h"
#include "host/machine/Script.h"
#include "host/machine/Tracer.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* KERNEL_DOS_PATH = "C:\\MORVEL\\MORVEL.EXE";

void say(const std::string& line) { std::fprintf(stderr, "morvel: %s\n", line.c_str()); }

// The drive that came with this executable: beside it in the build tree, in the data folder of
// the install (MORVEL_PRISTINE_FROM_BINARY, a path from the executable's folder).
fs::path pristineDrive() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : host::pristineDrive(self.parent_path(), MORVEL_PRISTINE_FROM_BINARY);
}

// The user's own drive, made on the first start; empty, with `problem` said, when there is none
// to be had.
std::optional<host::UserDrive> ownDrive(std::string& problem) {
    const fs::path folder = host::dataFolder();
    if (folder.empty()) {
        problem = "no home folder for your drive (neither HOME nor XDG_DATA_HOME is set); name one with --drive DIR";
        return std::nullopt;
    }
    host::UserDrive own(pristineDrive(), folder);
    std::error_code ec;
    if (own.pristine().empty()) {
        // A morvel moved away from its data still has the user's drive, if there is one.
        if (fs::is_directory(own.root(), ec)) return own;
        problem = "no drive came with this morvel (none beside it holds MORVEL\\MORVEL.EXE), and you have none "
                  "of your own yet at " + own.root().string() + "; name a drive with --drive DIR";
        return std::nullopt;
    }
    bool made = false;
    if (!own.make(made, problem)) return std::nullopt;
    if (made) say("made your own drive C: in " + own.root().string() + ", a copy of " + own.pristine().string());
    return own;
}

// `morvel --reset-drive`: the old drive kept beside the new one.
int resetDrive() {
    std::string problem;
    std::error_code ec;
    const bool hadOne = !host::dataFolder().empty() && fs::is_directory(host::dataFolder() / "drive", ec);
    std::optional<host::UserDrive> own = ownDrive(problem);
    if (own && !hadOne) return 0; // made just now, as it comes

    if (own && own->pristine().empty()) problem = "no drive came with this morvel to make yours afresh from";
    if (!own || !problem.empty()) {
        say(problem);
        return host::FAULT_STATUS;
    }
    host::DriveLock lock; // kept while the drive moves aside
    if (lock.take(own->root().string(), problem) == host::DriveLock::Result::InUse) {
        say(problem);
        return host::FAULT_STATUS;
    }
    fs::path keptAt;
    if (!own->reset(keptAt, problem)) {
        say(problem);
        return host::FAULT_STATUS;
    }
    say("your drive " + own->root().string() + " is a fresh copy of " + own->pristine().string() +
        "; the one it was is kept in " + keptAt.string());
    return 0;
}

// What a drive must hold to boot the shell, said before anything boots.
bool holdsTheKernel(const std::string& root) {
    host::Drive drive(root, "C:\\");
    return !drive.hostPath(KERNEL_DOS_PATH).empty();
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
    if (directory.empty() || directory.back() == ':') directory += '\\';
    file = path.substr(slash + 1);
}

// `tourFolder`: the run is the demo's tour, whose pictures go there; a tour that cannot go on
// is a fault of the tour, not a run left to itself.
int run(const host::CommandLine& cl, std::optional<host::Script> script, const std::string& tourFolder = "") {
    host::MachineOptions options = cl.machine;
    options.endWhenInputOver = true; // a run never waits for input that cannot come
    // A headless run shows nothing; any other opens the window at its first graphics mode.
    std::unique_ptr<host::Display> display;
    if (options.headless) display = std::make_unique<host::HeadlessDisplay>();
    else options.openWindow = [window = cl.window](std::string& error) { return host::openWindowDisplay(window, error); };
    host::Machine machine(options, std::move(display));
    if (script) machine.input().setScript(std::move(*script));
    if (!tourFolder.empty()) {
        // Its steps are the clicks a user makes on the screen the assembled drive sets up.
        const std::string stuck = "morvel: the tour stopped before the shell shut down; its pictures so far are in " +
                                  tourFolder +
                                  " (its steps are made for the drive as the build assembles it, on a 640 x 480 screen)";
        machine.input().onInputOver = [&machine, stuck](uint64_t) {
            machine.halt(host::FAULT_STATUS, stuck);
        };
        machine.input().onPollLimit = [&machine, stuck](uint64_t limit) {
            machine.halt(host::FAULT_STATUS, stuck + "; --timeout-polls " + std::to_string(limit) + " ended it");
        };
        machine.console().onNoKeyCanCome = [&machine, stuck] {
            machine.halt(host::FAULT_STATUS, stuck + "; a program waits for a key");
        };
    }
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

// The tour: the drive and the folder checked before anything boots, then a headless run of its
// script with the pictures written into the folder.
int demo(host::CommandLine cl) {
    std::string problem;
    if (!host::checkDemoDrive(cl.machine.driveRoot, !cl.machine.mouse, problem)) {
        std::fprintf(stderr, "morvel: %s\n", problem.c_str());
        return host::FAULT_STATUS;
    }
    host::Script script;
    if (!host::Script::parse(host::demoScript(), "the tour", script, problem)) {
        std::fprintf(stderr, "morvel: %s\n", problem.c_str());
        return host::FAULT_STATUS;
    }
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    std::filesystem::path folder;
    if (ec || !host::makeDemoFolder(cl.demoFolder, here, folder, problem)) {
        std::fprintf(stderr, "morvel: %s\n", ec ? "no current directory for the tour's folder" : problem.c_str());
        return host::FAULT_STATUS;
    }
    // The script names its pictures without a folder: the run works in the folder, and every
    // other path it was given is made absolute first.
    cl.machine.driveRoot = std::filesystem::absolute(cl.machine.driveRoot).string();
    if (!cl.machine.traceFile.empty()) cl.machine.traceFile = std::filesystem::absolute(cl.machine.traceFile).string();
    std::filesystem::current_path(folder, ec);
    if (ec) {
        std::fprintf(stderr, "morvel: cannot work in the folder %s: %s\n", folder.c_str(), ec.message().c_str());
        return host::FAULT_STATUS;
    }
    const int status = run(cl, std::move(script), folder.string());
    size_t taken = 0;
    for (const std::string& name : host::demoShots()) taken += std::filesystem::is_regular_file(folder / name, ec);
    if (status != 0) {
        std::fprintf(stderr, "morvel: the tour ended with status %d before the shell shut down; %s\n", status,
                     host::demoSummary(taken, folder).c_str());
        return host::FAULT_STATUS;
    }
    std::printf("%s\n", host::demoSummary(taken, folder).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    host::CommandLine settings;
    std::vector<std::string> settingsProblems;
    host::loadSettings(host::settingsFile(), host::homeFolder(), settings, settingsProblems);
    host::CommandLine cl = host::parseCommandLine(args, settings);
    if (cl.help) {
        std::fputs(host::USAGE, stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("%s\n", host::versionText().c_str());
        return 0;
    }
    for (const std::string& problem : settingsProblems) say(problem);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "morvel: %s\nmorvel --help lists the options\n", cl.error.c_str());
        return host::FAULT_STATUS;
    }
    if (cl.resetDrive) return resetDrive();
    const bool bootsTheShell = cl.program == KERNEL_DOS_PATH;
    // A drive named is checked first; the user's own is made only for a run that can start.
    auto driveProblem = [&cl, bootsTheShell](std::string& problem) {
        if (!fs::is_directory(cl.machine.driveRoot)) {
            problem = "no drive at " + cl.machine.driveRoot;
        } else if (bootsTheShell && !holdsTheKernel(cl.machine.driveRoot)) {
            problem = "the drive at " + cl.machine.driveRoot + " holds no shell: a drive is a folder with the kernel in " +
                      "MORVEL\\MORVEL.EXE and its programs and data below MORVEL, as the build assembles it in " +
                      "build/drive; without --drive morvel uses your own drive, a copy of the one that comes with it";
        }
        return !problem.empty();
    };
    std::string problem;
    if (cl.driveGiven && driveProblem(problem)) {
        say(problem);
        return host::FAULT_STATUS;
    }
    if (bootsTheShell && !cl.machine.headless && !host::displayServerNamed()) {
        std::fputs("morvel: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the shell has no window "
                   "to open.\nSee it without one: a tour from boot to shutdown that saves a screenshot of each step\n"
                   "  morvel --demo [FOLDER]\nor your own steps:\n  morvel --headless --script FILE\n",
                   stderr);
        return host::FAULT_STATUS;
    }
    std::optional<host::UserDrive> own;
    if (!cl.driveGiven) {
        own = ownDrive(problem);
        if (own) cl.machine.driveRoot = own->root().string();
        if (!own || driveProblem(problem)) {
            say(problem);
            return host::FAULT_STATUS;
        }
    }
    // Held until the process ends, however it ends.
    host::DriveLock lock;
    switch (lock.take(cl.machine.driveRoot, problem)) {
    case host::DriveLock::Result::Taken: break;
    case host::DriveLock::Result::NotLocked: std::fprintf(stderr, "morvel: warning: %s\n", problem.c_str()); break;
    case host::DriveLock::Result::InUse:
    case host::DriveLock::Result::NoDrive:
        std::fprintf(stderr, "morvel: %s\n", problem.c_str());
        return host::FAULT_STATUS;
    }
    // What the pristine drive changed reaches the user's drive while this process holds it.
    if (own && !own->pristine().empty()) {
        std::vector<std::string> notes;
        const bool updated = own->update(notes, problem);
        for (const std::string& note : notes) say(note);
        if (!updated) say("warning: " + problem + "; your drive is used as it is");
    }
    if (cl.window.shotsFolder.empty()) cl.window.shotsFolder = host::picturesFolder().string();
    if (!cl.window.shotsFolder.empty()) cl.window.shotsFolder = fs::absolute(cl.window.shotsFolder).string();
    // The script is read in full, and the trace opened once, before anything boots.
    host::Script script;
    if (!cl.scriptFile.empty() && !host::Script::load(cl.scriptFile, script, problem)) {
        std::fprintf(stderr, "morvel: %s\n", problem.c_str());
        return host::FAULT_STATUS;
    }
    if (!cl.machine.traceFile.empty() && !host::Tracer::canOpen(cl.machine.traceFile, problem)) {
        std::fprintf(stderr, "morvel: %s\n", problem.c_str());
        return host::FAULT_STATUS;
    }
    if (cl.demo) return demo(cl);
    return run(cl, cl.scriptFile.empty() ? std::nullopt : std::optional<host::Script>(std::move(script)));
}
