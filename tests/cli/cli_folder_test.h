#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/temp_folder.h"

namespace tallix::test {

/// A test of tallix-cli over files the test puts in a temporary folder of its own, removed with
/// the test.
class CliFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = temp_.Make("tallix-cli-folder");
        ASSERT_FALSE(dir_.empty());
    }
    /// Writes a file at `name` (relative to the test's folder, parents made) and gives its path.
    std::string Put(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return P(name);
    }
    /// The path of `name` in the test's folder.
    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    /// tallix-cli under the C locale unless the test says otherwise.
    ProcessResult Cli(std::vector<std::string> args, ProcessOptions options = {}) {
        options.env.insert(options.env.begin(), "LC_ALL=C");
        return RunCli(args, options);
    }

    tallix::testing::TempFolder temp_;
    std::filesystem::path dir_;
};

}  // namespace tallix::test
