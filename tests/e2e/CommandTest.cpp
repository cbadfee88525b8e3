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
