#pragma once
// A machine on a private copy of the test drive, built in SetUp and torn down in TearDown.
// Each test gets its own copy, so tests running side by side never share a hand-over file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/machine/Machine.h"

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        drive = fs::temp_directory_path() / ("morvel-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(drive);
        fs::copy(MORVEL_TEST_DRIVE, drive, fs::copy_options::recursive);
        machine = std::make_unique<host::Machine>(options());
    }
    void TearDown() override {
        machine.reset();
        std::filesystem::remove_all(drive);
    }

    virtual host::MachineOptions options() const {
        host::MachineOptions o;
        o.driveRoot = drive.string();
        o.headless = true;
        o.terminal = false;
        return o;
    }

    std::filesystem::path drive;
    std::unique_ptr<host::Machine> machine;
};
