#pragma once
// Scripted stand-ins and a sandbox for the installer's tests.

#include "QVAppDownloadController.hpp"

#include <QuorvelCoreLocalization/CoreLocalization.hpp>
#include <qv_platform/workspace.hpp>

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv_test {

// Records what the download controller reports, from whichever thread.
struct RecordingDelegate : QVAppDownloadControllerDelegate {
    struct Progress {
        std::int64_t current, total;
    };
    mutable std::mutex mutex;
    std::vector<std::string> errors;
    std::vector<std::string> statuses;
    std::vector<Progress> progress;
    int finished = 0;

    void showError(const std::string& m) override {
        std::lock_guard lock(mutex);
        errors.push_back(m);
    }
    void downloadDidFinish() override {
        std::lock_guard lock(mutex);
        ++finished;
    }
    void updateStatus(const std::string& s) override {
        std::lock_guard lock(mutex);
        statuses.push_back(s);
    }
    void updateProgress(std::int64_t c, std::int64_t t) override {
        std::lock_guard lock(mutex);
        progress.push_back({c, t});
    }
    struct Seen {
        std::vector<std::string> errors;
        std::vector<Progress> progress;
        int finished = 0;
    };
    Seen seen() const {
        std::lock_guard lock(mutex);
        return {errors, progress, finished};
    }
};

// A workspace that records launches and opened addresses instead of starting anything.
struct RecordingWorkspace : qv_platform::Workspace {
    struct Launch {
        std::filesystem::path bundle;
        qv_platform::LaunchOptions options;
        qv_platform::LaunchConfiguration configuration;
    };
    std::vector<Launch> launches;
    std::vector<std::string> openedURLs;
    bool voiceOver = false;
    std::optional<qv_platform::PlatformError> launchFailure;
    bool confirmsStart = true;  // false: the start is not confirmed before the time-out

    std::variant<qv_platform::RunningApplication, qv_platform::PlatformError> openApplication(
        const std::filesystem::path& bundle, qv_platform::LaunchOptions options,
        const qv_platform::LaunchConfiguration& configuration) override {
        launches.push_back({bundle, options, configuration});
        if (launchFailure) return *launchFailure;
        return qv_platform::RunningApplication{4242, confirmsStart};
    }
    bool opensURLs = true;  // false: no browser starts, as where xdg-open is missing
    bool openURL(const std::string& url) override {
        openedURLs.push_back(url);
        return opensURLs;
    }
    bool isVoiceOverEnabled() const override { return voiceOver; }
};

// "hw.cputype" answered with a fixed result and value; counts the questions.
inline auto cpuTypeAnswer(int result, std::int32_t cpuType,
                          std::shared_ptr<std::atomic<int>> calls = {}) {
    return [=](const char*, void* old, std::size_t* size, const void*, std::size_t) {
        if (calls) ++*calls;
        if (result == 0) {
            *static_cast<std::int32_t*>(old) = cpuType;
            *size = sizeof cpuType;
        }
        return result;
    };
}

// A fresh folder per test, removed afterwards.
class Sandbox {
public:
    Sandbox() {
        std::string made = (std::filesystem::temp_directory_path() / "qv-installer-XXXXXX").string();
        if (mkdtemp(made.data())) path_ = made;
    }
    ~Sandbox() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const noexcept { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the scope of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

inline bool waitUntil(const std::function<bool()>& predicate,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline std::string phrase(LocalizablePhrase p) { return CoreLocalization::localized(p); }

}  // namespace qv_test
