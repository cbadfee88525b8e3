#pragma once
// A machine on a test drive, built in SetUp and torn down in TearDown.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "host/Machine.h"

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { machine = std::make_unique<host::Machine>(options()); }
    void TearDown() override { machine.reset(); }

    virtual host::MachineOptions options() const {
        host::MachineOptions o;
        o.driveRoot = MORVEL_TEST_DRIVE;
        o.headless = true;
        o.terminal = false;
        return o;
    }

    std::unique_ptr<host::Machine> machine;
};
