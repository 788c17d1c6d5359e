// Running the built program as a user would: arguments, text on standard
// input, and what comes back on standard output and standard error with the
// exit code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarnolite_e2e {

struct Outcome {
    int exit_code = -1;
    std::string out;
    std::string err;
};

enum class Stdout {
    Captured,
    // A pipe whose reader has gone before the program starts.
    Closed,
    // /dev/full: every write fails with "no space left".
    Full,
};

// Runs tarnolite-cli with `args` in `folder` (the current one when empty),
// writes `input` to its standard input and closes it. Gives up after
// `timeout_seconds` (the program is killed and the test fails).
Outcome run_program(const std::vector<std::string>& args, const std::string& input = {},
                    const std::filesystem::path& folder = {}, Stdout stdout_mode = Stdout::Captured,
                    int timeout_seconds = 60);

// A fresh empty folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The lines of `text`, each without its "\n".
std::vector<std::string> lines_of(const std::string& text);

}  // namespace tarnolite_e2e
