#pragma once
// Captures what the installer logs during one scope: the product log (standard error) and the
// system log of the privileged runner.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "qv_platform/authorization.hpp"

namespace qv_platform_testing {

class LogCapture {
public:
    LogCapture() {
        testing::internal::CaptureStderr();
        qv_platform::setSystemLogSink([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            system_.emplace_back(line);
        });
    }
    ~LogCapture() {
        finish();
        qv_platform::setSystemLogSink(nullptr);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The product log's lines so far; capturing ends with the first call.
    const std::vector<std::string>& productLines() {
        finish();
        return product_;
    }
    std::vector<std::string> systemLines() {
        std::lock_guard lock(mutex_);
        return system_;
    }

    // Product-log lines of a level ("ERROR", "DEBUG", "INFO") that end with the message.
    std::size_t count(const std::string& level, const std::string& message) {
        const auto& lines = productLines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(" " + level + " ") != std::string::npos && line.size() >= message.size() &&
                   line.compare(line.size() - message.size(), message.size(), message) == 0;
        });
    }
    std::size_t countLevel(const std::string& level) {
        const auto& lines = productLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(" " + level + " ") != std::string::npos; });
    }

private:
    void finish() {
        if (done_) return;
        done_ = true;
        std::istringstream in(testing::internal::GetCapturedStderr());
        for (std::string line; std::getline(in, line);) product_.push_back(line);
    }

    bool done_ = false;
    std::vector<std::string> product_;
    std::mutex mutex_;
    std::vector<std::string> system_;
};

}  // namespace qv_platform_testing
