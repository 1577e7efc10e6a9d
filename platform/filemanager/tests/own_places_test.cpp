#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>

#include "qv_platform/own_places.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using qv_platform::openFolderOnTrustedWay;

bool sameFolder(int fd, const fs::path& folder) {
    struct stat opened{}, expected{};
    return fstat(fd, &opened) == 0 && stat(folder.c_str(), &expected) == 0 && opened.st_dev == expected.st_dev &&
           opened.st_ino == expected.st_ino;
}

// A link or a folder leads on only where no other account could have put it, whoever owns it: in
// a folder of the running account's or the superuser's that no one else may write, or, in a
// sticky one, when it is the running account's. Any other step ends the walk, also one met behind
// a link that was followed, and at every depth from the root folder. A superuser run may step
// into another account's folder to reach that account's places, and from there on only through
// that account's folders; the way to a place that it will name again by path must be its own.
TEST(OwnPlaces, FoldersAreReachedOnlyAlongAWayThatNoOtherAccountCouldHaveChanged) {
    using qv_platform::Way;
    qv_platform_testing::Sandbox sandbox;
    const fs::path root = sandbox.root() / "walk";
    fs::create_directories(root / "real" / "inside");
    std::ofstream(root / "file") << "x";
    fs::create_directory_symlink(root / "real", root / "own");
    fs::create_directory_symlink("real/../real/inside", root / "relative");
    fs::create_directory_symlink("loop", root / "loop");
    const bool superuser = geteuid() == 0;
    if (superuser) {
        constexpr uid_t kOther = 4242;
        // Given to another account in a folder of ours: only we could have put it there.
        fs::create_directory_symlink(root / "real", root / "given");
        lchown((root / "given").c_str(), kOther, kOther);
        // Our own link with relative text, in another account's folder: it may have moved it there.
        fs::create_directories(root / "theirs");
        fs::create_directory_symlink("../real", root / "theirs" / "moved");
        chown((root / "theirs").c_str(), kOther, kOther);
        fs::create_directory_symlink(root / "theirs" / "moved" / "inside", root / "ownToTheirs");
        // A sticky folder that everyone may write: our links lead on, another's do not.
        fs::create_directories(root / "sticky");
        fs::permissions(root / "sticky", fs::perms::all | fs::perms::sticky_bit);
        fs::create_directory_symlink(root / "real", root / "sticky" / "ours");
        fs::create_directory_symlink(root / "real", root / "sticky" / "theirs");
        lchown((root / "sticky" / "theirs").c_str(), kOther, kOther);
        // Ours, but others may write in it.
        fs::create_directories(root / "shared");
        fs::permissions(root / "shared", fs::perms::all);
        fs::create_directory_symlink(root / "real", root / "shared" / "ours");
        // Folders that another account made first in a sticky folder, or owns in ours.
        fs::create_directories(root / "sticky" / "logs");
        chmod((root / "sticky" / "logs").c_str(), 0777);
        chown((root / "sticky" / "logs").c_str(), kOther, kOther);
        fs::create_directories(root / "sticky" / "mine" / "logs");
        fs::create_directories(root / "shared" / "folder");
        // Another account's home: her folders, a folder of the superuser's that she may have
        // moved to its name, and a third account's folder.
        fs::create_directories(root / "home" / "own" / "deeper");
        fs::create_directories(root / "home" / "superusers" / "logs");
        fs::create_directories(root / "home" / "third");
        for (const char* folder : {"home", "home/own", "home/own/deeper"})
            chown((root / folder).c_str(), kOther, kOther);
        chown((root / "home" / "third").c_str(), kOther + 1, kOther + 1);
    }
    const struct {
        fs::path path;
        fs::path reached;  // empty: refused with the error
        std::errc error;
        bool needsSuperuser = false;
        Way way = Way::itsOwners;
    } cases[] = {
        {root / "real" / "inside", root / "real" / "inside", {}},
        {root / "own" / "inside", root / "real" / "inside", {}},
        {root / "relative", root / "real" / "inside", {}},
        {root / "own" / ".." / "file" / "..", {}, std::errc::not_a_directory},
        {root / "file", {}, std::errc::not_a_directory},
        {root / "loop", {}, std::errc::too_many_symbolic_link_levels},
        {root / "given" / "inside", root / "real" / "inside", {}, true},
        {root / "theirs" / "moved", {}, std::errc::too_many_symbolic_link_levels, true},
        {root / "ownToTheirs", {}, std::errc::too_many_symbolic_link_levels, true},
        {root / "sticky" / "ours", root / "real", {}, true},
        {root / "sticky" / "theirs", {}, std::errc::too_many_symbolic_link_levels, true},
        {root / "shared" / "ours", {}, std::errc::too_many_symbolic_link_levels, true},
        {"relative/path", {}, std::errc::invalid_argument},
        {root / "sticky" / "logs", {}, std::errc::operation_not_permitted, true},
        {root / "sticky" / "mine" / "logs", root / "sticky" / "mine" / "logs", {}, true},
        {root / "shared" / "folder", {}, std::errc::operation_not_permitted, true},
        {root / "home" / "own" / "deeper", root / "home" / "own" / "deeper", {}, true},
        {root / "home" / "superusers" / "logs", {}, std::errc::operation_not_permitted, true},
        {root / "home" / "third", {}, std::errc::operation_not_permitted, true},
        {root / "home", root / "home", {}, true, Way::thisRuns},
        {root / "home" / "own", {}, std::errc::operation_not_permitted, true, Way::thisRuns},
        {root / "home" / "superusers", {}, std::errc::operation_not_permitted, true, Way::thisRuns},
    };
    for (const auto& c : cases) {
        if (c.needsSuperuser && !superuser) continue;
        std::error_code error;
        const auto folder = openFolderOnTrustedWay(c.path, false, error, c.way);
        if (c.reached.empty()) {
            EXPECT_FALSE(folder) << c.path;
            EXPECT_EQ(error, c.error) << c.path;
        } else {
            EXPECT_TRUE(folder && sameFolder(folder.get(), c.reached)) << c.path << ": " << error.message();
        }
    }

    // Made on the way, private, where the own link leads; nothing behind another's link.
    std::error_code error;
    const auto made = openFolderOnTrustedWay(root / "own" / "new" / "deeper", true, error);
    ASSERT_TRUE(made) << error.message();
    EXPECT_TRUE(sameFolder(made.get(), root / "real" / "new" / "deeper"));
    EXPECT_EQ(fs::status(root / "real" / "new").permissions(), fs::perms::owner_all);
    if (superuser) {
        EXPECT_FALSE(openFolderOnTrustedWay(root / "theirs" / "moved" / "planted", true, error));
        EXPECT_FALSE(fs::exists(root / "real" / "planted"));
    }
}

// What `step` returns in a child process in which every fchown fails with EDQUOT (a superuser's
// fchown does not fail otherwise); -1 when the child cannot be set up.
int whenGivingFails(const std::function<int()>& step) {
    const pid_t pid = fork();
    if (pid == 0) {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchown, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EDQUOT & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit(255);
        _exit(step());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

// What a superuser run makes in another account's folder is that account's from the start, so
// that the account can use and remove it; in its own folders it stays its own.
TEST(OwnPlaces, WhatASuperuserRunMakesInAnotherAccountsFolderIsThatAccounts) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give a folder to another account";
    qv_platform_testing::Sandbox sandbox;
    const fs::path home = sandbox.root() / "home";
    fs::create_directories(home);
    ASSERT_EQ(chown(home.c_str(), 4242, 4243), 0);
    std::error_code error;
    const auto logs = openFolderOnTrustedWay(home / ".local" / "state" / "logs", true, error);
    ASSERT_TRUE(logs) << error.message();
    const auto file = qv_platform::makeFileAt(logs.get(), "made.log", O_WRONLY, 0600);
    ASSERT_TRUE(file);
    const auto ours = openFolderOnTrustedWay(sandbox.root() / "ours", true, error);
    ASSERT_TRUE(ours) << error.message();
    const struct {
        fs::path path;
        uid_t owner;
        gid_t group;
        mode_t mode;
    } cases[] = {
        {home / ".local", 4242, 4243, 0700},
        {home / ".local" / "state" / "logs", 4242, 4243, 0700},
        {home / ".local" / "state" / "logs" / "made.log", 4242, 4243, 0600},
        {sandbox.root() / "ours", 0, 0, 0700},
    };
    for (const auto& c : cases) {
        struct stat st{};
        ASSERT_EQ(lstat(c.path.c_str(), &st), 0) << c.path;
        EXPECT_EQ(st.st_uid, c.owner) << c.path;
        EXPECT_EQ(st.st_gid, c.group) << c.path;
        EXPECT_EQ(st.st_mode & 0777, c.mode) << c.path;
    }
    // Nothing is made at a name that is taken.
    EXPECT_FALSE(qv_platform::makeFileAt(logs.get(), "made.log", O_WRONLY, 0600));
    EXPECT_EQ(errno, EEXIST);

    // What cannot be given to the account is removed again, and the giving's error is reported.
    const struct {
        const char* name;
        bool (*make)(int folder, const char* name);
    } refused[] = {
        {"refused.log",
         [](int folder, const char* name) { return bool(qv_platform::makeFileAt(folder, name, O_WRONLY, 0600)); }},
        {"refused", qv_platform::makeFolderAt},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(whenGivingFails([&] { return c.make(logs.get(), c.name) ? 0 : errno; }), EDQUOT) << c.name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(home / ".local" / "state" / "logs" / c.name))) << c.name;
    }
}

// What an opened file must be before it is written for a user.
TEST(OwnPlaces, AFileIsUsedOnlyWhenItIsAPlainFileOfAnOwnerWithOneName) {
    qv_platform_testing::Sandbox sandbox;
    const fs::path folder = sandbox.root() / "files";
    fs::create_directories(folder / "folder");
    std::ofstream(folder / "private") << "x";
    fs::permissions(folder / "private", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(folder / "shared") << "x";
    fs::permissions(folder / "shared", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    std::ofstream(folder / "linked") << "x";
    fs::permissions(folder / "linked", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_hard_link(folder / "linked", folder / "second name");
    const struct {
        const char* name;
        std::initializer_list<uid_t> owners;
        bool privateToOwner;
        std::string problem;
    } cases[] = {
        {"private", {geteuid()}, true, ""},
        {"shared", {geteuid()}, false, ""},
        {"shared", {geteuid()}, true, "open to other accounts"},
        {"private", {geteuid() + 1}, false, "owned by another account"},
        {"linked", {geteuid()}, false, "has other names"},
        {"folder", {geteuid()}, false, "not a regular file"},
    };
    for (const auto& c : cases) {
        const int fd = open((folder / c.name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        ASSERT_GE(fd, 0) << c.name;
        EXPECT_EQ(qv_platform::fileUseProblem(fd, c.owners, c.privateToOwner), c.problem) << c.name;
        close(fd);
    }
}

}  // namespace
