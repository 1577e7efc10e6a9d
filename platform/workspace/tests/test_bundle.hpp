#pragma once
// Builds small application bundles on disk for tests: an Info.plist and an executable shell
// script.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace qv_test {

inline void writeInfoPlist(const std::filesystem::path& bundle, const std::string& entries) {
    std::filesystem::create_directories(bundle / "Contents");
    std::ofstream(bundle / "Contents" / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << entries
        << "</dict></plist>\n";
}

// A bundle whose executable runs the given shell script body.
inline void makeScriptBundle(const std::filesystem::path& bundle, const std::string& executable,
                             const std::string& script) {
    writeInfoPlist(bundle, "<key>CFBundleExecutable</key><string>" + executable + "</string>");
    const auto exe = bundle / "Contents" / "MacOS" / executable;
    std::filesystem::create_directories(exe.parent_path());
    std::ofstream(exe) << "#!/bin/sh\n" << script << "\n";
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all |
                                          std::filesystem::perms::group_read |
                                          std::filesystem::perms::group_exec);
}

// Waits until a file a detached program writes has appeared (it runs on its own schedule).
inline bool waitForFile(const std::filesystem::path& file,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

inline std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qv_test
