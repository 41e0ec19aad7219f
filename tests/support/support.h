#pragma once
// Test helpers shared by every test binary: temporary folders and running
// the real programs.
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

struct ProgramResult {
    std::string out;
    std::string err;
    int exitCode = -1; // the exit status, or 128 + signal
    bool timedOut = false;
};

// Runs argv[0] (a path, not searched for) without a shell. `env` entries
// ("NAME=value") are added to this process's environment and a bare "NAME"
// removes that variable; `cwd` empty keeps ours. A program still running after `timeoutSeconds` is killed.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                         const std::string& cwd = "", int timeoutSeconds = 60);

// The folder the built programs live in (build/bin).
std::string binDir();

// The project's source folder, for checked-in expectations (tests/golden).
std::string sourceDir();

bool writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);

} // namespace testing_support
