#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qv_platform/bounded_read.hpp"
#include "qv_platform/file_descriptor.hpp"
#include "qv_platform/unfollowed_open.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using qv_platform::FileDescriptor;
using qv_platform::Unfollowed;
using qv_platform_testing::Sandbox;

// Each row: the file's size, the bound, and whether a whole read gives the file; a prefix read
// gives the first bytes up to the bound. The large rows cross the size in which bytes are read.
TEST(BoundedRead, TakesNoMoreThanTheBound) {
    Sandbox sandbox;
    struct Row {
        std::size_t size, limit;
        bool whole;
    };
    const Row rows[] = {
        {0, 0, true},           {3, 3, true},           {3, 2, false},         {3, 10, true},
        {200000, 200000, true}, {200000, 199999, false}, {200000, 65536, false},
    };
    for (const auto& row : rows) {
        std::string text(row.size, '\0');
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
        const fs::path file = sandbox.root() / "file";
        Sandbox::write(file, text);
        const FileDescriptor prefix(open(file.c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_EQ(qv_platform::readUpTo(prefix.get(), row.limit), text.substr(0, row.limit))
            << row.size << " " << row.limit;
        const FileDescriptor whole(open(file.c_str(), O_RDONLY | O_CLOEXEC));
        const auto all = qv_platform::readAllOfAtMost(whole.get(), row.limit);
        EXPECT_EQ(all, row.whole ? std::optional(text) : std::nullopt) << row.size << " " << row.limit;
        EXPECT_EQ(qv_platform::readFileOfAtMost(file, row.limit), all) << row.size << " " << row.limit;
    }
    EXPECT_EQ(qv_platform::readUpTo(-1, 10), std::nullopt);
}

// A path names a regular file or nothing: a FIFO is not waited on, and a file of /proc, which
// says it is empty, is still read to its end.
TEST(BoundedRead, PathReadsRegularFilesAlone) {
    Sandbox sandbox;
    const fs::path fifo = sandbox.root() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(qv_platform::readFileOfAtMost(fifo, 100), std::nullopt);
    EXPECT_EQ(qv_platform::readFileOfAtMost(sandbox.root(), 100), std::nullopt);
    EXPECT_EQ(qv_platform::readFileOfAtMost(sandbox.root() / "missing", 100), std::nullopt);
    const auto stat = qv_platform::readFileOfAtMost("/proc/self/stat", 4096);
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->starts_with(std::to_string(getpid()) + " (")) << *stat;
}

// Each row: the item at the name, the kind asked for, and whether it is opened.
TEST(UnfollowedOpen, OpensOnlyTheKindAskedForAndNeverALink) {
    Sandbox sandbox;
    const fs::path root = sandbox.root();
    Sandbox::write(root / "file", "bytes");
    fs::create_directories(root / "folder");
    fs::create_symlink("file", root / "file-link");
    fs::create_symlink("folder", root / "folder-link");
    ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
    struct Row {
        const char* name;
        Unfollowed kind;
        bool opened;
    };
    const Row rows[] = {
        {"file", Unfollowed::regularFile, true},       {"folder", Unfollowed::folder, true},
        {"file", Unfollowed::folder, false},           {"folder", Unfollowed::regularFile, false},
        {"file-link", Unfollowed::regularFile, false}, {"folder-link", Unfollowed::folder, false},
        {"fifo", Unfollowed::regularFile, false},      {"missing", Unfollowed::regularFile, false},
    };
    const FileDescriptor folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const auto& row : rows) {
        struct stat status{};
        const FileDescriptor fd = qv_platform::openUnfollowed(folder.get(), row.name, row.kind, &status);
        EXPECT_EQ(static_cast<bool>(fd), row.opened) << row.name;
        struct stat there{};
        if (fd) {
            EXPECT_TRUE(lstat((root / row.name).c_str(), &there) == 0 && there.st_ino == status.st_ino) << row.name;
        }
    }
    EXPECT_TRUE(qv_platform::openUnfollowed(AT_FDCWD, (root / "file").c_str(), Unfollowed::regularFile));
}

// What one side hands over, the other receives as the same open file, close-on-exec; a
// byte without a descriptor, and a socket whose other side is gone, give none.
TEST(HandedDescriptor, ArrivesAsTheSameOpenFileAndOnlyWithItsByte) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const FileDescriptor here(ends[0]);
    FileDescriptor there(ends[1]);
    int pipe[2];
    ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
    const FileDescriptor reading(pipe[0]);
    {
        const FileDescriptor writing(pipe[1]);
        ASSERT_TRUE(qv_platform::sendDescriptor(there.get(), writing.get()));
    }
    const FileDescriptor received = qv_platform::receiveDescriptor(here.get());
    ASSERT_TRUE(received);
    EXPECT_EQ(fcntl(received.get(), F_GETFD), FD_CLOEXEC);
    ASSERT_EQ(write(received.get(), "x", 1), 1);
    char byte = 0;
    EXPECT_EQ(read(reading.get(), &byte, 1), 1);
    EXPECT_EQ(byte, 'x');

    ASSERT_EQ(write(there.get(), "y", 1), 1);
    EXPECT_FALSE(qv_platform::receiveDescriptor(here.get()));
    there = FileDescriptor();
    EXPECT_FALSE(qv_platform::receiveDescriptor(here.get()));
}

}  // namespace
