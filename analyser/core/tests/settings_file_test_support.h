#pragma once
// Shared by the tests of the analyser's data files: a fresh working directory per test,
// file helpers, and a message hook that records instead of showing boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "analyser/core/message_hook.h"
#include "analyser/core/variables.h"

namespace analyser::testing {

struct CapturedMessage {
    MessageKind kind;
    std::string text;
};

// While alive, this process cannot grow a file past `bytes`: a real write failure (EFBIG)
// for saves, which root's permissions cannot provide.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              (std::string("dizuvoz-data-") + info->test_suite_name() + "-" + info->name() + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        vars = std::make_unique<Variables>();
        vars->AppDir = dir.string() + "/";
        previous = setMessageHandler([this](MessageKind kind, const std::string& text, MessageButtons) {
            messages.push_back({kind, text});
            return MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        setMessageHandler(previous);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string pathOf(const std::string& name) const { return (dir / name).string(); }

    void writeFile(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream out(dir / name, std::ios::binary);
        out << content;
    }

    std::string readFile(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path dir;
    std::unique_ptr<Variables> vars;   // about 110 KB: kept off the stack
    std::vector<CapturedMessage> messages;
    MessageHandler previous;
};

}  // namespace analyser::testing
