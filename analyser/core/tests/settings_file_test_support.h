#pragma once
// Shared by the tests of the analyser's data files: a fresh working directory per test,
// file helpers, and every message box recorded instead of shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "analyser/core/variables.h"
#include "testing/file_size_limit.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"

namespace analyser::test {

using FileSizeLimit = testsupport::FileSizeLimit;

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override { vars->AppDir = dir.string() + "/"; }

    std::string pathOf(const std::string& name) const { return folder.file(name); }
    void writeFile(const std::string& name, const std::string& content) const { folder.writeFile(name, content); }
    std::string readFile(const std::string& name) const { return folder.readFile(name); }
    std::vector<std::string> fileNames() const { return folder.entries(); }

    testsupport::TempDir folder{"dizuvoz-data"};
    const std::filesystem::path dir{folder.path()};
    std::unique_ptr<Variables> vars = std::make_unique<Variables>();   // about 110 KB: kept off the stack
    testsupport::MessageCapture capture;
    std::vector<platform::Message>& messages = capture.messages;
};

}  // namespace analyser::test
