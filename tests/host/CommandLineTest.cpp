// The options of `morvel` as parsed, and the drive lock as one process sees it.
#include "host/cli/CommandLine.h"
#include "host/cli/DriveLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The second argument is the drive root that stands when the options hold no --drive, so tests can
// tell it from a folder they pass themselves.
host::CommandLine parse(const std::vector<std::string>& args) { return host::parseCommandLine(args, "/drive"); }

TEST(CommandLine, OptionsReachTheMachineAndRunNamesTheProgram) {
    const host::CommandLine cl = parse({"--drive", "/d2", "--headless", "--script", "in.scr", "--trace", "t.txt",
                                        "--xms-kb", "640", "--no-mouse", "run", "C:\\APPS\\A.EXE"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.machine.driveRoot, "/d2");
    EXPECT_TRUE(cl.machine.headless);
    EXPECT_EQ(cl.scriptFile, "in.scr");
    EXPECT_EQ(cl.machine.traceFile, "t.txt");
    EXPECT_EQ(cl.machine.xmsKb, 640u);
    EXPECT_FALSE(cl.machine.mouse);
    EXPECT_EQ(cl.program, "C:\\APPS\\A.EXE");

    // With no arguments at all the parse still succeeds in giving a full set: the drive root
    // handed in by the helper and a built-in program path.
    const host::CommandLine plain = parse({});
    EXPECT_EQ(plain.machine.driveRoot, "/drive");
    EXPECT_EQ(plain.program, "C:\\MORVEL\\MORVEL.EXE");
    EXPECT_FALSE(plain.machine.headless);
}

TEST(CommandLine, TheWindowsSettingsAndTheDriveGivenOrNot) {
    const host::CommandLine cl = parse({"--scale", "3", "--fullscreen", "--shots", "pictures"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.window.scale, 3);
    EXPECT_FALSE(cl.window.fit);
    EXPECT_TRUE(cl.window.fullscreen);
    EXPECT_EQ(cl.window.shotsFolder, "pictures");
    // driveRoot is filled in either way, so only this flag tells a folder the user named from the
    // default one.
    EXPECT_FALSE(cl.driveGiven) << "without --drive the run takes the user's own";
    EXPECT_TRUE(parse({"--scale", "fit"}).window.fit);
    EXPECT_TRUE(parse({"--drive", "/d"}).driveGiven);
    EXPECT_TRUE(parse({"--reset-drive"}).resetDrive);
}

// One refused command line. Each needs at least one argument, since the failure message prints
// args[0].
struct Refused {
    std::vector<std::string> args;
    const char* named; // a part of the message
};

TEST(CommandLine, WrongOptionsAreRefusedWithAMessageThatNamesThem) {
    // Headless runs are refused without a script even when a trace and a program are given. An
    // option that ends the line lacks its value, which is a different message from an empty value:
    // "--drive" alone needs a value, while "--drive" with "" is told that it takes a folder.
    const Refused cases[] = {
        {{"--headless"}, "--script"},
        {{"--headless", "--trace", "t.txt", "run", "C:\\X.EXE"}, "--script"},
        {{"--drive"}, "--drive needs a value"},
        {{"run"}, "run needs a value"},
        {{"--xms-kb", "65536"}, "--xms-kb"},
        {{"--speed", "59"}, "--speed"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--drive", ""}, "--drive takes a folder, not an empty name"},
        {{"--scale", "0"}, "--scale takes a whole multiple from 1 to 8, or fit"},
        {{"--scale", "fill"}, "--scale takes a whole multiple from 1 to 8, or fit"},
        {{"--scale"}, "--scale needs a value"},
        {{"--shots", ""}, "--shots takes a folder"},
        {{"--reset-drive", "--drive", "d"}, "--reset-drive makes your own drive afresh: it takes no --drive"},
    };
    for (const Refused& c : cases) {
        const host::CommandLine cl = parse(c.args);
        // Only a part of the message is compared, so its other wording can change without touching
        // the table. An accepted line leaves no such text in the error and fails here too.
        EXPECT_NE(cl.error.find(c.named), std::string::npos) << c.args[0] << ": '" << cl.error << "'";
    }
}

// flock(2) locks belong to an open directory, so two takes in one process already exclude
// each other, as two processes do.
TEST(DriveLock, ASecondTakeIsRefusedNamingTheHolderUntilTheFirstIsGivenBack) {
    // The process id in the name keeps test runs that go on at the same time from locking each
    // other's folder. SUB has to exist, because the path through "SUB/.." below is resolved by way
    // of it.
    const fs::path drive = fs::temp_directory_path() / ("morvel-lock-" + std::to_string(::getpid()));
    fs::create_directories(drive / "SUB");
    std::string problem;
    host::DriveLock first, second;
    ASSERT_EQ(first.take(drive.string(), problem), host::DriveLock::Result::Taken) << problem;

    // Any path to the same directory is the same drive.
    const std::string otherPath = (drive / "SUB" / "..").string();
    EXPECT_EQ(second.take(otherPath, problem), host::DriveLock::Result::InUse);
    // The message repeats the path as the caller wrote it, not a resolved form, and the pid is
    // this process's own because it holds the first lock.
    EXPECT_EQ(problem, "drive C: (" + otherPath + ") is in use by another morvel (pid " + std::to_string(::getpid()) + ")");
    EXPECT_FALSE(second.held());

    // The move hands the held lock over to the new object. The drive must stay locked through it,
    // and only a release of `moved` frees it for `second`.
    host::DriveLock moved = std::move(first);
    EXPECT_EQ(second.take(drive.string(), problem), host::DriveLock::Result::InUse) << "a moved lock is still held";
    moved.release();
    EXPECT_EQ(second.take(drive.string(), problem), host::DriveLock::Result::Taken) << problem;

    // The moved-from object can be used for a new take. A folder that does not exist gives
    // NoDrive, a result apart from InUse, and the problem names the path.
    EXPECT_EQ(first.take((drive / "NONE").string(), problem), host::DriveLock::Result::NoDrive);
    EXPECT_NE(problem.find("NONE"), std::string::npos) << problem;
    second.release();
    fs::remove_all(drive);
}

} // namespace
