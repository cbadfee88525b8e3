#pragma once
// A headless machine on a temporary drive of its own, for the benchmarks. Files a benchmark
// needs go into root() before boot().
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/Machine.h"

class BenchMachine {
public:
    BenchMachine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    }
    ~BenchMachine() {
        machine_.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    BenchMachine(const BenchMachine&) = delete;
    BenchMachine& operator=(const BenchMachine&) = delete;

    const std::filesystem::path& root() const { return root_; }
    bool boot() {
        if (root_.empty()) return false;
        host::MachineOptions o;
        o.driveRoot = root_.string();
        o.headless = true;
        o.terminal = false;
        machine_ = std::make_unique<host::Machine>(o);
        return true;
    }
    void halt() { machine_.reset(); }

private:
    std::filesystem::path root_;
    std::unique_ptr<host::Machine> machine_;
};
