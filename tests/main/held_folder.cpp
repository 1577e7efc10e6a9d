#include "held_folder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

namespace qv_testing {

namespace fs = std::filesystem;

HeldFolder::HeldFolder(std::string pattern) {
    if (!mkdtemp(pattern.data())) return;
    const fs::path folder = pattern;
    // The file is locked under another name and then given the one that the check reads: a
    // folder whose file bears that name is held already, so that the check never takes a folder
    // that is still being made for one that was left.
    const fs::path locking = folder / ".test-program-runs.locking";
    const int held = open(locking.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (held < 0 || fcntl(held, F_SETLK, &lock) != 0 ||
        std::rename(locking.c_str(), (folder / ".test-program-runs").c_str()) != 0) {
        if (held >= 0) close(held);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return;
    }
    path_ = folder;
    held_ = held;
}

HeldFolder::~HeldFolder() {
    if (held_ >= 0) close(held_);
}

}  // namespace qv_testing
