/*
 * Reads an open descriptor in chunks up to a bound, and builds on that the reads that refuse a
 * longer file, by descriptor or by path.
 */
#include "qv_platform/bounded_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "qv_platform/file_descriptor.hpp"

namespace qv_platform {

std::optional<std::string> readUpTo(int fd, std::size_t limit) {
    // Grown as the bytes come, so that a large bound costs nothing for a small file.
    constexpr std::size_t kChunk = 64 * 1024;
    std::string bytes;
    while (bytes.size() < limit) {
        const std::size_t had = bytes.size();
        const std::size_t want = std::min(kChunk, limit - had);
        bytes.resize(had + want);
        const ssize_t n = ::read(fd, bytes.data() + had, want);
        // Cut back to what really came: an error (-1) counts as 0, so a retry after EINTR goes on
        // behind the bytes already held.
        bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
    }
    return bytes;
}

// With a limit of 10 it asks for 11, and 11 bytes back mean refusal. The largest size_t is passed
// as it is, since adding 1 would wrap to 0.
std::optional<std::string> readAllOfAtMost(int fd, std::size_t limit) {
    // One byte past the bound tells a file that holds more.
    auto bytes = readUpTo(fd, limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1);
    if (!bytes || bytes->size() > limit) return std::nullopt;
    return bytes;
}

std::optional<std::string> readFileOfAtMost(const std::filesystem::path& file, std::size_t limit) {
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st{};
    // The stated size only refuses early; the bounded read still decides, as the file may grow
    // after fstat().
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > limit)
        return std::nullopt;
    return readAllOfAtMost(fd.get(), limit);
}

}  // namespace qv_platform
