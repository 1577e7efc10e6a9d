#pragma once
// One signing sandbox per test process, set up before main: the anchor key, the log folder and the
// bundle that stands for the running installer ("self") exist before anything computes its
// once-per-process values.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "qv_codesign_testing/signed_bundles.hpp"

namespace qv_validation_test {

namespace fs = std::filesystem;
using qv_codesign_testing::SigningSandbox;

inline constexpr const char* kOwnTeam = "QVTEAM1234";

enum class SelfMode { teamSigned, adhocSigned, missing };

struct Environment {
    SigningSandbox sandbox;
    fs::path self;

    explicit Environment(SelfMode mode) {
        setenv("QV_LOG_DIR", (sandbox.root() / "logs").c_str(), 1);
        self = sandbox.makeApp("Quorvel Installer", "com.quorvel.installer");
        if (mode == SelfMode::teamSigned)
            sandbox.sign(self, {"--team", kOwnTeam, "--runtime"});
        else if (mode == SelfMode::adhocSigned)
            qv_codesign_testing::runTool({"sign", "--adhoc", "--deep", "--runtime", self.string()});
        else
            self = sandbox.root() / "Missing Installer.app";
        setenv("QV_CODESIGN_SELF_BUNDLE", self.c_str(), 1);
    }

    std::string log() const {
        std::ifstream in(sandbox.root() / "logs" / "QuorvelInstaller.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

inline std::size_t countOf(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (auto pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) ++count;
    return count;
}

// The log records written since it was made.
class LogMark {
public:
    explicit LogMark(const Environment& env) : env_(env), start_(env.log().size()) {}
    std::string since() const { return env_.log().substr(start_); }
    bool saw(const std::string& text) const { return since().find(text) != std::string::npos; }

private:
    const Environment& env_;
    std::size_t start_;
};

// A running copy of a bundle whose main executable is a copy of sleep.
class RunningCopy {
public:
    explicit RunningCopy(const fs::path& executable) {
        std::string exe = executable.string();
        std::string seconds = "60";
        char* argv[] = {exe.data(), seconds.data(), nullptr};
        if (posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = 0;
        // Running once /proc shows the new program instead of the spawning one.
        for (int i = 0; pid_ > 0 && i < 2000; ++i) {
            std::error_code ec;
            if (fs::read_symlink("/proc/" + std::to_string(pid_) + "/exe", ec) == executable) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~RunningCopy() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
};

}  // namespace qv_validation_test
