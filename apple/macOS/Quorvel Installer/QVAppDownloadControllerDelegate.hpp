#pragma once
// How the download controller reports to the window. Each operation may be called from any
// thread; an implementation moves its work to the main queue and returns at once.

#include <cstdint>
#include <string>

class QVAppDownloadControllerDelegate {
public:
    virtual ~QVAppDownloadControllerDelegate() = default;

    virtual void showError(const std::string& message) = 0;
    virtual void downloadDidFinish() = 0;
    virtual void updateStatus(const std::string& status) = 0;
    virtual void updateProgress(std::int64_t current, std::int64_t total) = 0;
};
