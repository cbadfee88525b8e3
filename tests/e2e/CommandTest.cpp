// The `morvel` command as a user meets it: what it says about itself, the runs it refuses
// before anything boots, the script's pictures that cannot be written, one morvel per drive,
// the README's commands, and a built drive that holds the drive's files only.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "host/cli/DriveLock.h"
#include "tests/TestSupport.h"
#include "tests/programs/ProbeEvents.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using testing_support::lines;
using testing_support::readFile;
using testing_support::writeFile;

// Boots the shell to its welcome box, closes it and shuts the shell down with Esc.
constexpr const char* SHUTDOWN_SCRIPT = "wait 50\nkey enter\nwait 50\nkey esc\nwait 20\n";

class Command : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("morvel-command-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A drive of this test's own: the shell's, with the test programs beside it.
    fs::path ownDrive() {
        const fs::path drive = dir / "drive";
        if (fs::exists(drive)) return drive;
        fs::copy(MORVEL_DRIVE, drive, fs::copy_options::recursive);
        for (const char* folder : {"INPUT", "PROBES"})
            fs::copy(fs::path(MORVEL_TEST_DRIVE) / folder, drive / folder, fs::copy_options::recursive);
        return drive;
    }
    int morvel(const std::vector<std::string>& args) { return testing_support::runMorvel(args, dir); }
    int withScript(const std::string& script, std::vector<std::string> args) {
        writeFile(dir / "input.scr", script);
        args.insert(args.begin(), {"--headless", "--script", (dir / "input.scr").string()});
        return morvel(args);
    }
    std::string out() const { return readFile(dir / "stdout.txt"); }
    std::string errors() const { return readFile(dir / "stderr.txt"); }

    fs::path dir;
};

TEST_F(Command, VersionIsTheOneTheKernelAnnouncesAtBoot) {
    ASSERT_EQ(morvel({"--version"}), 0) << errors();
    const std::string version = out();
    ASSERT_EQ(withScript(SHUTDOWN_SCRIPT, {"--drive", ownDrive().string()}), 0) << errors();
    const std::string boot = out();
    std::smatch announced;
    std::regex_search(boot, announced, std::regex("Loading Morvel version <([^>]*)>"));
    ASSERT_EQ(announced.size(), 2u) << out();
    EXPECT_EQ(version, "morvel " + announced[1].str() + "\n");
}

TEST_F(Command, HelpNamesTheWindowKeysAndEveryScriptCommandWithItsArguments) {
    ASSERT_EQ(morvel({"--help"}), 0);
    const std::string help = out();
    for (const char* part : {"Esc", "closing the window types Esc", "Alt+Enter", "Ctrl+F5", "wait N", "move X Y",
                             "down right", "up right", "click X Y", "key K", "alt+, ctrl+ or shift+", "type TEXT",
                             "shot FILE", "text FILE", "--version", "exit status"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

struct Refusal {
    const char* name;
    std::vector<std::string> args; // after --drive
    std::string message;
};

// Nothing boots: the console's first line never reaches the terminal.
TEST_F(Command, RunsThatCannotDoWhatTheyAskEndBeforeTheBootWithStatusTwo) {
    const std::string drive = ownDrive().string();
    const std::string noFolder = (dir / "none" / "trace.txt").string();
    writeFile(dir / "input.scr", SHUTDOWN_SCRIPT);
    const std::string script = (dir / "input.scr").string();
    const Refusal cases[] = {
        {"headless without a script", {"--headless"}, "--headless needs --script FILE"},
        {"a trace in a missing folder", {"--headless", "--script", script, "--trace", noFolder},
         "cannot open the trace file " + noFolder + " (No such file or directory)"},
        {"a trace onto a folder", {"--headless", "--script", script, "--trace", dir.string()},
         "cannot open the trace file " + dir.string() + " (Is a directory)"},
    };
    for (const Refusal& c : cases) {
        std::vector<std::string> args = {"--drive", drive};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(morvel(args), 2) << c.name << ": " << errors();
        EXPECT_NE(errors().find(c.message), std::string::npos) << c.name << ": " << errors();
        EXPECT_EQ(out().find("Loading Morvel"), std::string::npos) << c.name << ": " << out();
    }
    EXPECT_FALSE(fs::exists(noFolder));
}

// An output that is a file of the drive or one of the run's inputs would be emptied when it is
// opened: the registry, the script. Refused before anything is opened, by whatever path.
TEST_F(Command, OutputsOntoTheDriveOrAnInputAreRefusedBeforeAnythingIsOpened) {
    const fs::path drive = ownDrive();
    const fs::path registry = drive / "MORVEL" / "DATA" / "MORVEL.REG";
    const std::string registryBefore = readFile(registry);
    writeFile(dir / "input.scr", SHUTDOWN_SCRIPT);
    const std::string script = (dir / "input.scr").string();
    fs::create_symlink(script, dir / "script-link");
    const std::string intoDrive = (dir / "elsewhere" / ".." / "drive" / "MORVEL" / "NEW.TXT").string();
    fs::create_directories(dir / "elsewhere");
    writeFile(dir / "shots.scr", "wait 5\nshot " + registry.string() + "\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string environment;
        std::string message;
    };
    const Case cases[] = {
        {"the trace onto the registry", {"--script", script, "--trace", registry.string()}, "",
         "the trace file " + registry.string() + " lies in the drive"},
        {"the trace as a new file of the drive, through ..", {"--script", script, "--trace", intoDrive}, "",
         "the trace file " + intoDrive + " lies in the drive"},
        {"the trace onto the script", {"--script", script, "--trace", script}, "",
         "the trace file " + script + " is the script the run reads"},
        {"the trace onto a link to the script", {"--script", script, "--trace", (dir / "script-link").string()}, "",
         "is the script the run reads"},
        {"the report onto the registry", {"--script", script}, "MORVEL_LEFTOVERS=" + registry.string(),
         "the power-off report " + registry.string() + " lies in the drive"},
        {"the report onto the trace", {"--script", script, "--trace", (dir / "both.txt").string()},
         "MORVEL_LEFTOVERS=" + (dir / "both.txt").string(), "is also the trace file"},
        {"a picture onto the registry", {"--script", (dir / "shots.scr").string()}, "",
         "the file of line 2 of the script " + registry.string() + " lies in the drive"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--drive", drive.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(testing_support::runMorvel(args, dir, c.environment), 2) << c.name << ": " << errors();
        EXPECT_NE(errors().find(c.message), std::string::npos) << c.name << ": " << errors();
        EXPECT_EQ(out().find("Loading Morvel"), std::string::npos) << c.name;
    }
    EXPECT_EQ(readFile(registry), registryBefore);
    EXPECT_EQ(readFile(script), SHUTDOWN_SCRIPT);
    EXPECT_FALSE(fs::exists(intoDrive));
    EXPECT_FALSE(fs::exists(dir / "both.txt"));
}

// The shell shuts down as asked, but what it was to write is not all there: said once, and the
// status says it.
TEST_F(Command, AnOutputThatCannotBeWrittenIsSaidOnceAndEndsWithStatusTwo) {
    const std::string drive = ownDrive().string();
    writeFile(dir / "input.scr", SHUTDOWN_SCRIPT);
    const std::vector<std::string> run = {"--headless", "--drive", drive, "--script", (dir / "input.scr").string()};
    struct Case {
        std::vector<std::string> args;
        std::string environment;
        std::string message;
    };
    std::vector<std::string> traced = run;
    traced.insert(traced.end(), {"--trace", "/dev/full"});
    const Case cases[] = {
        {traced, "", "morvel: the trace file /dev/full could not be written (No space left on device)"},
        {run, "MORVEL_LEFTOVERS=/dev/full",
         "morvel: the power-off report file /dev/full could not be written (No space left on device)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testing_support::runMorvel(c.args, dir, c.environment), 2) << c.message << "\n" << errors();
        const std::string said = errors();
        const size_t first = said.find(c.message);
        ASSERT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find(c.message, first + 1), std::string::npos) << "said more than once: " << said;
        EXPECT_NE(out().find("Thank you for using Morvel."), std::string::npos) << "the shell ran to its end: " << out();
    }
}

// Said before anything boots, and with what can be done instead.
TEST_F(Command, AShellWithoutADisplayOffersTheTourAndAnEmptyDriveSaysWhatADriveHolds) {
    fs::create_directories(dir / "empty");
    const std::string drive = ownDrive().string();
    const Refusal cases[] = {
        {"no display", {"--drive", drive}, "morvel --demo [FOLDER]"},
        {"an empty drive", {"--drive", (dir / "empty").string(), "--headless", "--script", "/dev/null"},
         "holds no shell: a drive is a folder with the kernel in MORVEL\\MORVEL.EXE"},
    };
    for (const Refusal& c : cases) {
        EXPECT_EQ(testing_support::runMorvel(c.args, dir, "env -u DISPLAY -u WAYLAND_DISPLAY"), 2) << c.name;
        EXPECT_NE(errors().find(c.message), std::string::npos) << c.name << ": " << errors();
        EXPECT_EQ(out().find("Loading Morvel"), std::string::npos) << c.name << ": " << out();
    }
}

// A check must never pass on a picture that was not taken: the run ends at the command.
TEST_F(Command, ShotOrTextThatCannotBeWrittenEndsTheRunWithStatusTwo) {
    const std::string drive = ownDrive().string();
    const std::string noFolder = (dir / "none" / "screen.png").string();
    // Opens, and then no byte can be written: a full disk.
    const fs::path full = dir / "full";
    fs::create_symlink("/dev/full", full);
    const std::string cases[][2] = {
        {"shot " + noFolder, "input.scr:2: shot " + noFolder + ": cannot write the file"},
        {"shot " + full.string(), "input.scr:2: shot " + full.string() + ": cannot write the file"},
        {"text " + dir.string(), "input.scr:2: text " + dir.string() + ": cannot write the file"},
        {"text " + full.string(), "input.scr:2: text " + full.string() + ": cannot write the file"},
    };
    for (const auto& [command, message] : cases) {
        // The marker program ends on the Esc after the command (status 0) if the run goes on.
        EXPECT_EQ(withScript("wait 5\n" + command + "\nkey esc\n", {"--drive", drive, "run", "C:\\INPUT\\MARKER.EXE"}), 2)
            << command;
        EXPECT_NE(errors().find(message), std::string::npos) << errors();
    }
    EXPECT_TRUE(fs::is_symlink(full)) << "what is not a plain file is never removed";
}

// A morvel started in the background, its output in dir; ended by the test.
class Background {
public:
    Background(const std::vector<std::string>& args, const fs::path& dir) {
        std::vector<std::string> all = {MORVEL_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, (dir / "first.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (dir / "first.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Background() { kill(); }
    pid_t pid() const { return pid_; }
    // The exit status once it has ended; -1 when a signal ended it.
    int wait() {
        int raw = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &raw, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    bool running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    // SIGKILL: the drive must come free however the first morvel ends.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

TEST_F(Command, SecondMorvelOnADriveInUseRefusesUntilTheFirstEnds) {
    const fs::path drive = ownDrive();
    writeFile(dir / "long.scr", "wait 1000000000\n");
    Background first({"--headless", "--drive", drive.string(), "--script", (dir / "long.scr").string(), "run",
                      "C:\\INPUT\\MARKER.EXE"},
                     dir);
    ASSERT_GT(first.pid(), 0);
    // Until the first has taken the drive, the test can take it itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        host::DriveLock probe;
        std::string problem;
        if (probe.take(drive.string(), problem) == host::DriveLock::Result::InUse) break;
        ASSERT_TRUE(first.running()) << readFile(dir / "first.err");
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first morvel never took the drive";
        probe.release();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const std::string other = (drive / "INPUT" / "..").string(); // the same drive by another path
    const std::string trace = (dir / "second.txt").string();
    const std::vector<std::vector<std::string>> seconds = {
        {"--drive", drive.string(), "--trace", trace, "run", "C:\\PROBES\\EXIT.EXE"},
        {"--drive", other, "--trace", trace, "--headless", "--script", (dir / "long.scr").string()},
    };
    for (const std::vector<std::string>& args : seconds) {
        EXPECT_EQ(morvel(args), 2) << args.back();
        EXPECT_EQ(errors(), "morvel: drive C: (" + args[1] + ") is in use by another morvel (pid " +
                                std::to_string(first.pid()) + ")\n");
        EXPECT_FALSE(fs::exists(trace)) << "a refused run leaves everything alone";
    }
    EXPECT_TRUE(first.running()) << "the first run goes on";

    first.kill();
    EXPECT_EQ(morvel({"--drive", drive.string(), "run", "C:\\PROBES\\EXIT.EXE"}), probe::EXIT_STATUS) << errors();
}

// The README's commands, pasted into a shell as they stand (on this test's own drive).
// Nothing can be started from a drive that cannot be written, the graphics driver first: said
// once at start, and the boot stops with the reason instead of a screen that never comes.
TEST_F(Command, AReadOnlyDriveIsSaidOnceAndTheBootStopsWithTheReason) {
    const fs::path drive = ownDrive();
    const auto writable = [&](bool on) {
        const fs::perm_options how = on ? fs::perm_options::add : fs::perm_options::remove;
        for (const auto& entry : fs::recursive_directory_iterator(drive))
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_write, how);
        fs::permissions(drive, fs::perms::owner_write, how);
    };
    writable(false);
    const int status = withScript(SHUTDOWN_SCRIPT, {"--drive", drive.string()});
    writable(true);
    EXPECT_EQ(status, 1) << errors();
    const std::string said = errors();
    const std::string warning = "morvel: the drive " + drive.string() + " cannot be written (its folder is read-only)";
    ASSERT_NE(said.find(warning), std::string::npos) << said;
    EXPECT_EQ(said.find(warning, said.find(warning) + 1), std::string::npos) << "said once: " << said;
    EXPECT_NE(out().find("Could not write C:\\MORVEL\\DATA\\DRIVERS\\GRAPH\\QMPTR.DAT: Permission denied"),
              std::string::npos)
        << out();
    EXPECT_NE(out().find("The graphics driver cannot be started. Morvel aborted."), std::string::npos) << out();
}

// A run killed between the hand-over and the program's start leaves QMPTR.DAT behind: a program
// started from the prompt later must not take it for a kernel's.
TEST_F(Command, AStaleHandOverFileIsNoKernelToAProgramFromThePrompt) {
    const fs::path drive = ownDrive();
    const fs::path stale = drive / "MORVEL" / "PROGRAMS" / "GFXSET" / "QMPTR.DAT";
    const std::string addresses[] = {std::string("\x10\x00\x12\x08", 4), std::string("\0\0\0\0", 4),
                                     std::string("\xff\xff\xff\xff", 4)};
    for (const std::string& address : addresses) {
        writeFile(stale, address);
        EXPECT_EQ(morvel({"--drive", drive.string(), "run", "C:\\MORVEL\\PROGRAMS\\GFXSET\\GFXSET.EXE"}), 0)
            << errors();
        EXPECT_NE(out().find("This program can only run from Morvel."), std::string::npos) << out();
        EXPECT_EQ(errors().find("overwritten"), std::string::npos) << errors();
        EXPECT_FALSE(fs::exists(stale)) << "read once, the file is gone";
    }
}

// A GraphDelay of days would hold the boot with nothing to show: it is cut, and the log says so.
TEST_F(Command, AGraphDelayBeyondTenSecondsIsCutAndLogged) {
    const fs::path drive = ownDrive();
    const fs::path registry = drive / "MORVEL" / "DATA" / "MORVEL.REG";
    std::string text = readFile(registry);
    const std::string key = ",GraphDelay,= 0,";
    ASSERT_NE(text.find(key), std::string::npos);
    text.replace(text.find(key), key.size(), ",GraphDelay,= 2000000000,");
    writeFile(registry, text);
    // Boot, close the welcome box, show the log (F2 over the task bar), shut down.
    EXPECT_EQ(withScript("wait 50\nkey enter\nwait 20\nmove 300 470\nkey f2\nwait 50\nkey esc\nwait 20\n",
                         {"--drive", drive.string(), "--trace", (dir / "trace.txt").string()}),
              0)
        << errors();
    EXPECT_NE(readFile(dir / "trace.txt").find("#K GraphDelay cut to 10000 ms: 2000000000"), std::string::npos);
}

// The kernel and its drivers run once: named as the auto-run program or as a menu entry they
// are refused with the kernel's box and a log line, and nothing of them is left behind.
TEST_F(Command, TheKernelAndItsDriverAreRefusedAsPrograms) {
    const fs::path drive = ownDrive();
    const fs::path registry = drive / "MORVEL" / "DATA" / "MORVEL.REG";
    std::string text = readFile(registry);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{",AutoRun,= ,", ",AutoRun,= morvel.exe,"},
                                   {",Program3,= Programs\\SYSINFO\\SYSINFO.EXE,", ",Program3,= Data\\Drivers\\Graph\\VGA.EXE,"}}) {
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
    }
    writeFile(registry, text);
    // The auto-run's box, the welcome box, then the menu's third program, and the shutdown.
    const std::string script = "wait 50\nkey enter\nwait 20\nkey enter\nwait 20\nmove 300 470\nkey f10\nwait 20\n"
                               "key 3\nwait 50\nkey enter\nwait 20\nkey esc\nwait 20\n";
    const std::string report = (dir / "report.txt").string();
    writeFile(dir / "input.scr", script);
    EXPECT_EQ(testing_support::runMorvel({"--headless", "--drive", drive.string(), "--script", (dir / "input.scr").string(),
                                          "--trace", (dir / "trace.txt").string()},
                                         dir, "MORVEL_LEFTOVERS=" + report),
              0)
        << errors();
    const std::string trace = readFile(dir / "trace.txt");
    EXPECT_NE(trace.find("morvel.exe is Morvel's kernel, which runs already"), std::string::npos);
    EXPECT_NE(trace.find("Data\\Drivers\\Graph\\VGA.EXE is Morvel's graphics driver, which runs already"),
              std::string::npos);
    EXPECT_EQ(out().find("Loading Morvel", out().find("Loading Morvel") + 1), std::string::npos) << "one kernel booted";
    EXPECT_EQ(readFile(report).rfind("power off: 1 memory block", 0), 0u) << readFile(report);
}

// The drive's programs are native code: the sandbox keeps them to the drive. (Where the kernel
// has no Landlock the run says so, and this test has nothing to check.)
TEST_F(Command, TheSandboxKeepsTheDrivesProgramsToTheDrive) {
    const fs::path drive = ownDrive();
    writeFile(dir / "secret.txt", "not the drive's");
    writeFile(drive / "INSIDE.TXT", "the drive's");
    const std::string environment = "MORVEL_ESCAPE_OUTSIDE=" + testing_support::quoted((dir / "secret.txt").string()) +
                                    " MORVEL_ESCAPE_WRITE=" + testing_support::quoted((dir / "planted.txt").string()) +
                                    " MORVEL_ESCAPE_INSIDE=" + testing_support::quoted((drive / "INSIDE.TXT").string());
    writeFile(dir / "input.scr", "wait 1\n");
    const int status = testing_support::runMorvel({"--headless", "--drive", drive.string(), "--script",
                                                   (dir / "input.scr").string(), "run", "C:\\PROBES\\ESCAPE.EXE"},
                                                  dir, environment);
    if (errors().find("offers no Landlock") != std::string::npos) GTEST_SKIP() << errors();
    EXPECT_EQ(status, 0) << "1: read outside, 2: wrote outside, 4: started a program, 8: could not read the drive\n"
                         << errors();
    EXPECT_FALSE(fs::exists(dir / "planted.txt"));
}

// What the shell takes it gives back at its shutdown: every block, handle and image, every
// vector it hooked; and a hand-over file left in its home by a run that was killed goes too.
TEST_F(Command, AShutdownGivesBackWhatTheShellTookAndTakesAStaleHandOverAway) {
    const fs::path drive = ownDrive();
    writeFile(drive / "MORVEL" / "QMPTR.DAT", std::string("\x10\x00\x12\x08", 4));
    writeFile(dir / "input.scr", SHUTDOWN_SCRIPT);
    const fs::path report = dir / "report.txt";
    EXPECT_EQ(testing_support::runMorvel({"--headless", "--drive", drive.string(), "--script",
                                          (dir / "input.scr").string()},
                                         dir, "MORVEL_LEFTOVERS=" + report.string()),
              0)
        << errors();
    const std::vector<std::string> left = lines(readFile(report));
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left[0], "power off: 1 memory block (622304 bytes free), 0 XMS handles (16384 of 16384 KB free), "
                       "0 program images");
    for (const std::string& line : left) EXPECT_NE(line.rfind("vector ", 0), 0u) << line;
    EXPECT_FALSE(fs::exists(drive / "MORVEL" / "QMPTR.DAT"));
}

// The boot's steps as the graphics driver sees them, before the desktop's first event: its
// start, the screen's size, the pointer drawn (a read and a write a pixel), the mode kept, and
// the palette.
TEST_F(Command, TheDriverSeesTheBootsStepsInTheirOrder) {
    const fs::path drive = ownDrive();
    EXPECT_EQ(withScript(SHUTDOWN_SCRIPT, {"--drive", drive.string(), "--trace", (dir / "trace.txt").string()}), 0)
        << errors();
    std::string ops;
    for (const std::string& line : lines(readFile(dir / "trace.txt"))) {
        if (line.rfind("> 0x92 ", 0) == 0) break; // the desktop's first event
        unsigned code = 0;
        if (std::sscanf(line.c_str(), "> 0xa0 code=%u", &code) == 1) ops += std::to_string(code) + " ";
    }
    EXPECT_TRUE(std::regex_search(ops, std::regex("^1 5 6 (8 7 )+22 (9 ){256,}"))) << ops.substr(0, 200);
}

// TERM, INT and HUP shut the shell down as the window's close does: every program ended, the
// farewell said, the report and the trace whole; also while the kernel's box waits for its key
// and while a drag holds the button down.
TEST_F(Command, EndingSignalsShutTheShellDownWhateverItWaitsFor) {
    const fs::path drive = ownDrive();
    const std::string opened = "wait 50\nkey enter\nwait 20\nmove 300 470\nkey f10\nwait 20\nkey 1\nwait 60\n";
    std::string four = opened;
    for (const char* n : {"2", "3", "4"}) four += std::string("key f10\nwait 20\nkey ") + n + "\nwait 60\n";
    const std::string forever = "wait 1000000000\n";
    struct Case {
        const char* name;
        int signal;
        std::string script;
        std::string reached; // in the trace once the run is where the signal is to find it
    };
    const Case cases[] = {
        {"TERM on the desktop", SIGTERM, opened + forever, "Program (Graphics Settings) succesfully loaded"},
        {"INT on the desktop", SIGINT, opened + forever, "Program (Graphics Settings) succesfully loaded"},
        {"HUP on the desktop", SIGHUP, opened + forever, "Program (Graphics Settings) succesfully loaded"},
        {"TERM while the box waits", SIGTERM, four + forever, "Sorry, you have already 3 programs running."},
        {"TERM while a drag holds the button", SIGTERM, opened + "move 300 50\ndown\nwait 30\nmove 320 80\n" + forever,
         "Program (Graphics Settings) succesfully loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "input.scr", c.script);
        const fs::path trace = dir / "trace.txt", report = dir / "report.txt";
        fs::remove(trace);
        ::setenv("MORVEL_LEFTOVERS", report.c_str(), 1);
        Background run({"--headless", "--drive", drive.string(), "--script", (dir / "input.scr").string(), "--trace",
                        trace.string()},
                       dir);
        ::unsetenv("MORVEL_LEFTOVERS");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (readFile(trace).find(c.reached) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_NE(readFile(trace).find(c.reached), std::string::npos);
        ::kill(run.pid(), c.signal);
        EXPECT_EQ(run.wait(), 0) << readFile(dir / "first.err");
        EXPECT_NE(readFile(dir / "first.out").find("Thank you for using Morvel."), std::string::npos);
        const std::string left = readFile(report);
        EXPECT_EQ(left.rfind("power off: 1 memory block", 0), 0u) << left;
        EXPECT_NE(left.find("ran C:\\MORVEL\\MORVEL.EXE: loaded 1, unloaded 1"), std::string::npos) << left;
    }
}

TEST_F(Command, ReadmeRunExampleWorksWhenPasted) {
    const std::vector<std::string> readme = lines(readFile(fs::path(MORVEL_SOURCE_DIR) / "README.md"));
    std::vector<std::string> pasted;
    for (const std::string& l : readme)
        if (l.rfind("    build/morvel run ", 0) == 0) pasted.push_back(l.substr(4));
    ASSERT_FALSE(pasted.empty()) << "no `build/morvel run` example in the README";
    const std::string binary = testing_support::quoted(MORVEL_BINARY) + " --drive " +
                               testing_support::quoted(ownDrive().string());
    for (std::string command : pasted) {
        const std::string line = command;
        command.replace(0, std::string("build/morvel").size(), binary);
        writeFile(dir / "pasted.sh", command + "\n");
        const int raw = std::system(("bash " + testing_support::quoted((dir / "pasted.sh").string()) + " </dev/null >" +
                                     testing_support::quoted((dir / "stdout.txt").string()) + " 2>" +
                                     testing_support::quoted((dir / "stderr.txt").string()))
                                        .c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << line << "\n" << errors();
        EXPECT_EQ(errors(), "") << line;
    }
}

// What a new user reads first: how to start and to stop, the welcome box, the menu, and the way
// back to the settings as they came, with the options it names being the command's own.
TEST_F(Command, TheReadmeOpensWithTheFirstFiveMinutes) {
    const std::string readme = readFile(fs::path(MORVEL_SOURCE_DIR) / "README.md");
    const size_t first = readme.find("\n## ");
    ASSERT_NE(first, std::string::npos);
    const std::string section = readme.substr(first, readme.find("\n## ", first + 1) - first);
    EXPECT_EQ(section.substr(0, section.find('\n', 1)), "\n## Your first five minutes");
    for (const char* part : {"tools/run.sh", "Esc shuts the shell down at once", "any key closes it", "\"Programs\"",
                             "F10", "--reset-drive", "morvel.conf", "--demo"})
        EXPECT_NE(section.find(part), std::string::npos) << part;
    ASSERT_EQ(morvel({"--help"}), 0);
    for (const char* option : {"--reset-drive", "--demo"}) EXPECT_NE(out().find(option), std::string::npos) << option;
}

// Every file the build puts in the drive is one a DOS program could name: nothing of the
// build system's, nothing a DOS directory listing could not show.
TEST(BuiltDrive, HoldsOnlyDosNamedFilesAndTheShellsOwn) {
    static const std::regex dosName(R"([A-Z0-9_~!#$%&'(){}@^`-]{1,8}(\.[A-Z0-9_~!#$%&'(){}@^`-]{1,3})?)");
    std::vector<std::string> wrong;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(MORVEL_DRIVE))
        if (!std::regex_match(e.path().filename().string(), dosName))
            wrong.push_back(fs::relative(e.path(), MORVEL_DRIVE).string());
    EXPECT_EQ(wrong, std::vector<std::string>{});
    for (const char* file : {"MORVEL/MORVEL.EXE", "MORVEL/DESKTOP/DESKTOP.EXE", "MORVEL/DRIVERS/MOUSE.EXE",
                             "MORVEL/DATA/MORVEL.REG", "MORVEL/DATA/MOUSE.PTR", "MORVEL/DATA/FONTS/SYSTEM.FNT",
                             "MORVEL/DATA/DRIVERS/GRAPH/VGA.EXE"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(MORVEL_DRIVE) / file)) << file;
}

} // namespace
