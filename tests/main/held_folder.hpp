#pragma once
// A folder that a test program makes and holds while it stands: its home in the build's test
// homes, or a sandbox outside the build where a row needs a way of folders that only the
// superuser may change (/var/cache/qv-e2e-XXXXXX and the like). The program holds a lock on the
// file .test-program-runs in it (fcntl's, as cmake's file(LOCK) takes) from the moment that file
// bears its name until this object ends. A program killed before it removed its folder leaves
// it, and no longer holds it: the suite's first row (no-homes-left.cmake) removes and names each
// such folder, and passes over those that programs still hold, another run's too.

#include <filesystem>
#include <string>

namespace qv_testing {

class HeldFolder {
public:
    // PATTERN ends in XXXXXX, as mkdtemp takes it; the folder is made 0700.
    explicit HeldFolder(std::string pattern);
    // Lets go of the folder: whoever made it removes it before.
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    // Empty when it could not be made and held.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int held_ = -1;
};

}  // namespace qv_testing
