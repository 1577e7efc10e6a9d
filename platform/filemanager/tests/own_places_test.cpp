#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include "qv_platform/own_places.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using qv_platform::openFolderWithoutOthersLinks;

bool sameFolder(int fd, const fs::path& folder) {
    struct stat opened{}, expected{};
    return fstat(fd, &opened) == 0 && stat(folder.c_str(), &expected) == 0 && opened.st_dev == expected.st_dev &&
           opened.st_ino == expected.st_ino;
}

// Links of the superuser or of the running account lead on (no one else could have put them
// there); any other link ends the walk, also one met behind a link that was followed.
TEST(OwnPlaces, FoldersAreReachedThroughOwnLinksOnlyAndMadeOnTheWay) {
    qv_platform_testing::Sandbox sandbox;
    const fs::path root = sandbox.root() / "walk";
    fs::create_directories(root / "real" / "inside");
    std::ofstream(root / "file") << "x";
    fs::create_directory_symlink(root / "real", root / "own");
    fs::create_directory_symlink("real/../real/inside", root / "relative");
    fs::create_directory_symlink("loop", root / "loop");
    const bool superuser = geteuid() == 0;
    if (superuser) {
        fs::create_directory_symlink(root / "real", root / "theirs");
        lchown((root / "theirs").c_str(), 4242, 4242);
        fs::create_directory_symlink(root / "theirs" / "inside", root / "ownToTheirs");
    }
    const struct {
        fs::path path;
        fs::path reached;  // empty: refused with the error
        std::errc error;
    } cases[] = {
        {root / "real" / "inside", root / "real" / "inside", {}},
        {root / "own" / "inside", root / "real" / "inside", {}},
        {root / "relative", root / "real" / "inside", {}},
        {root / "own" / ".." / "file" / "..", {}, std::errc::not_a_directory},
        {root / "file", {}, std::errc::not_a_directory},
        {root / "loop", {}, std::errc::too_many_symbolic_link_levels},
        {root / "theirs", {}, std::errc::too_many_symbolic_link_levels},
        {root / "ownToTheirs", {}, std::errc::too_many_symbolic_link_levels},
        {"relative/path", {}, std::errc::invalid_argument},
    };
    for (const auto& c : cases) {
        if (!superuser && c.path.filename().string().find("heirs") != std::string::npos) continue;
        std::error_code error;
        const auto folder = openFolderWithoutOthersLinks(c.path, false, error);
        if (c.reached.empty()) {
            EXPECT_FALSE(folder) << c.path;
            EXPECT_EQ(error, c.error) << c.path;
        } else {
            EXPECT_TRUE(folder && sameFolder(folder.get(), c.reached)) << c.path << ": " << error.message();
        }
    }

    // Made on the way, private, where the own link leads; nothing behind another's link.
    std::error_code error;
    const auto made = openFolderWithoutOthersLinks(root / "own" / "new" / "deeper", true, error);
    ASSERT_TRUE(made) << error.message();
    EXPECT_TRUE(sameFolder(made.get(), root / "real" / "new" / "deeper"));
    EXPECT_EQ(fs::status(root / "real" / "new").permissions(), fs::perms::owner_all);
    if (superuser) {
        EXPECT_FALSE(openFolderWithoutOthersLinks(root / "theirs" / "planted", true, error));
        EXPECT_FALSE(fs::exists(root / "real" / "planted"));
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
