#pragma once
// Reads that take no more than a bound of a file, whatever the file is or says of its size (a file
// in /proc says 0): a file that another account wrote cannot make a run hold more than that.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace qv_platform {

// Up to `limit` bytes of the open file from where it stands, fewer at its end; none on a read
// error.
std::optional<std::string> readUpTo(int fd, std::size_t limit);

// All that is left of the open file when that is at most `limit` bytes; none when there is more,
// or on a read error.
std::optional<std::string> readAllOfAtMost(int fd, std::size_t limit);

// The bytes of the regular file at the path (opened without waiting on a FIFO or device that a
// link may name) when it holds at most `limit` of them; none otherwise.
std::optional<std::string> readFileOfAtMost(const std::filesystem::path& file, std::size_t limit);

}  // namespace qv_platform
