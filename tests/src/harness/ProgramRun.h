#pragma once
// For the tests that drive the game's binary from its command line: a run of a
// shell command with its output collected, and a temporary folder per test.
#include <filesystem>
#include <string>

namespace inktest {

struct ProgramResult {
    int code = -1;       // exit status; -1 when it could not start or did not exit normally
    std::string output;  // standard output (append "2>&1" to the command for both streams)
};

ProgramResult RunProgram(const std::string& command);

// A fresh folder "<prefix>-XXXXXX" under the system's temporary folder, removed
// with everything in it when the object goes.
class TestFolder {
public:
    explicit TestFolder(const std::string& prefix);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace inktest
