// morvel: boots the DOS machine on the drive and runs the shell's kernel, or one program.

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/cli/CommandLine.h"
#include "host/cli/Demo.h"
#include "host/cli/DriveLock.h"
#include "host/cli/RunFiles.h"
#include "host/cli/Sandbox.h"
#include "host/cli/Places.h"
#include "host/cli/Settings.h"
#include "host/cli/UserDrive.h"
#include "host/display/HeadlessDisplay.h"
#include "host/display/WindowDisplay.h"
#include "host/machine/Console.h"
#include "host/machine/Drive.h"
#include "host/machine/Input.h"
#include "host/machine/Machine.h"
#include "host/machine/PowerOff.h"
#include "host/machine/Script.h"
#include "host/machine/Terminal.h"
#include "host/machine/Tracer.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace fs = std::filesystem;

namespace {

// INT, TERM and HUP shut the shell down as the window's close does, so that the power-off report
// and the trace are complete; asked a second time, the run ends at once.
extern "C" void onEndingSignal(int signalNumber) {
    if (!host::Input::closeSignalled()) {
        host::Input::closeFromSignal();
        return;
    }
    host::restoreHostTerminal();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void shutDownOnEndingSignals() {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction ending {};
        ending.sa_handler = onEndingSignal;
        sigemptyset(&ending.sa_mask);
        ending.sa_flags = SA_RESTART;
        sigaction(signalNumber, &ending, nullptr);
    }
}

// Why no file can be made in the drive's root (a read-only file system, or a folder without its
// owner's write permission, which the drive takes as read-only); empty when it can.
std::string readOnlyDrive(const std::string& root) {
    struct statvfs disk {};
    if (::statvfs(root.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0) return "a read-only file system";
    struct stat folder {};
    if (::stat(root.c_str(), &folder) == 0 && (folder.st_mode & S_IWUSR) == 0) return "its folder is read-only";
    return "";
}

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

// What the drive's programs may reach once the sandbox closes: the drive, the folders the run
// writes into (the current one, for screenshots and the tour's pictures), and what the window needs.
host::SandboxPaths sandboxPaths(const host::CommandLine& cl, const std::optional<host::Script>& script) {
    std::error_code ec;
    host::SandboxPaths paths;
    paths.drive = fs::absolute(cl.machine.driveRoot, ec).string();
    paths.outputFolders.push_back(fs::current_path(ec).string());
    if (script) {
        for (const host::Script::Command& command : script->commands()) {
            if (!command.writesFile()) continue;
            paths.outputFolders.push_back(fs::absolute(command.file, ec).parent_path().string());
        }
    }
    // A sanitizer's suppressions, read when it reports at the end of the run.
    for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* options = std::getenv(variable);
        const std::string_view text = options != nullptr ? options : "";
        for (size_t at = text.find("suppressions="); at != std::string_view::npos; at = text.find("suppressions=", at + 1)) {
            const size_t start = at + std::strlen("suppressions=");
            paths.readableFiles.emplace_back(text.substr(start, text.find_first_of(": ", start) - start));
        }
    }
    if (!cl.machine.headless) {
        // Made now: once the sandbox is closed no folder can be made outside the drive.
        if (!cl.window.shotsFolder.empty()) {
            fs::create_directories(cl.window.shotsFolder, ec);
            paths.outputFolders.push_back(cl.window.shotsFolder);
        }
        paths.readableFiles.push_back(host::windowLibraryPath());
        if (const char* cookie = std::getenv("XAUTHORITY")) paths.readableFiles.emplace_back(cookie);
        if (const char* home = std::getenv("HOME")) paths.readableFiles.push_back(std::string(home) + "/.Xauthority");
    }
    return paths;
}

void enterSandbox(const host::SandboxPaths& paths) {
    std::string problem;
    switch (host::confine(paths, problem)) {
    case host::Sandbox::Confined: return;
    case host::Sandbox::Unavailable:
        std::fprintf(stderr, "morvel: %s: the drive's programs run unconfined\n", problem.c_str());
        return;
    case host::Sandbox::Failed:
        std::fprintf(stderr, "morvel: the sandbox %s: the drive's programs run unconfined\n", problem.c_str());
        return;
    }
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
    const host::SandboxPaths confined = sandboxPaths(cl, script);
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
    // The kernel is the first of the drive's programs to run.
    enterSandbox(confined);
    dos::ExecResult result;
    if (dos::DosError e = dos::exec(file.c_str(), result); e != dos::DosError::None) {
        std::fprintf(stderr, "morvel: %s: %s\n", cl.program.c_str(), dos::errorText(e));
        return host::FAULT_STATUS;
    }
    return machine.powerOff(result.status);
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

// What the run will write, set against the drive and the script before any of it is opened.
bool outputsFit(const host::CommandLine& cl, const host::Script& script, std::string& problem) {
    host::RunFiles files;
    files.drive = cl.machine.driveRoot;
    files.script = cl.scriptFile;
    if (!cl.machine.traceFile.empty()) files.outputs.push_back({"the trace file", cl.machine.traceFile, true});
    if (!cl.machine.leftoversFile.empty())
        files.outputs.push_back({"the power-off report", cl.machine.leftoversFile, true});
    if (cl.demo && !cl.demoFolder.empty()) files.outputs.push_back({"the tour's folder", cl.demoFolder, false});
    for (const host::Script::Command& command : script.commands()) {
        if (!command.writesFile()) continue;
        files.outputs.push_back({"the file of line " + std::to_string(command.line) + " of the script", command.file, false});
    }
    return host::checkRunFiles(files, problem);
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
    if (const std::string why = readOnlyDrive(cl.machine.driveRoot); !why.empty())
        std::fprintf(stderr, "morvel: the drive %s cannot be written (%s): the shell cannot start its programs there\n",
                     cl.machine.driveRoot.c_str(), why.c_str());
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
    if (cl.machine.leftoversFile.empty())
        if (const char* file = std::getenv(host::LEFTOVERS_VARIABLE)) cl.machine.leftoversFile = file;
    if (!outputsFit(cl, script, problem)) {
        std::fprintf(stderr, "morvel: %s\n", problem.c_str());
        return host::FAULT_STATUS;
    }
    if (!cl.machine.traceFile.empty() && !host::Tracer::canOpen(cl.machine.traceFile, problem)) {
        std::fprintf(stderr, "morvel: %s\n", problem.c_str());
        return host::FAULT_STATUS;
    }
    shutDownOnEndingSignals();
    if (cl.demo) return demo(cl);
    return run(cl, cl.scriptFile.empty() ? std::nullopt : std::optional<host::Script>(std::move(script)));
}
