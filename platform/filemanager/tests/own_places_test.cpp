#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>

#include "held_folder.hpp"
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
// a link that was followed, and at every depth from the root folder: a superuser run reaches
// another account's home, which only it could have put there, but nothing inside it.
TEST(OwnPlaces, FoldersAreReachedOnlyAlongAWayThatNoOtherAccountCouldHaveChanged) {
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
        {root / "home", root / "home", {}, true},
        {root / "home" / "own" / "deeper", {}, std::errc::operation_not_permitted, true},
        {root / "home" / "superusers" / "logs", {}, std::errc::operation_not_permitted, true},
        {root / "home" / "third", {}, std::errc::operation_not_permitted, true},
    };
    for (const auto& c : cases) {
        if (c.needsSuperuser && !superuser) continue;
        std::error_code error;
        const auto folder = openFolderOnTrustedWay(c.path, false, error);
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

// A program is started only where no other account could change or swap it, and the record says
// which step another account could change.
TEST(OwnPlaces, AProgramIsStartedOnlyFromAWayThatNoOtherAccountCouldChange) {
    qv_platform_testing::Sandbox sandbox;
    const fs::path root = sandbox.root() / "programs";
    const auto program = [](const fs::path& path, mode_t mode) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        chmod(path.c_str(), mode);
    };
    program(root / "own" / "run", 0755);
    program(root / "own" / "writable", 0775);
    fs::create_symlink("run", root / "own" / "link");
    const bool superuser = geteuid() == 0;
    if (superuser) {
        program(root / "shared" / "run", 0755);
        chmod((root / "shared").c_str(), 0777);
        program(root / "own" / "theirs", 0755);
        chown((root / "own" / "theirs").c_str(), 4242, 4242);
    }
    const struct {
        fs::path path;
        std::errc error;  // {}: may be started
        fs::path refusedAt;
        bool needsSuperuser = false;
    } cases[] = {
        {root / "own" / "run", {}, {}},
        {root / "own" / "writable", std::errc::operation_not_permitted, root / "own" / "writable"},
        {root / "own" / "link", std::errc::permission_denied, root / "own" / "link"},
        {root / "own" / "missing", std::errc::no_such_file_or_directory, root / "own" / "missing"},
        {root / "none" / "run", std::errc::no_such_file_or_directory, root / "none"},
        {root / "shared" / "run", std::errc::operation_not_permitted, root / "shared" / "run", true},
        {root / "own" / "theirs", std::errc::operation_not_permitted, root / "own" / "theirs", true},
    };
    for (const auto& c : cases) {
        if (c.needsSuperuser && !superuser) continue;
        std::error_code error;
        fs::path refusedAt;
        EXPECT_EQ(qv_platform::isProgramOnTrustedWay(c.path, error, &refusedAt), c.error == std::errc{}) << c.path;
        if (c.error == std::errc{}) continue;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(refusedAt, c.refusedAt) << c.path;
    }
    EXPECT_EQ(qv_platform::refusalCause(std::make_error_code(std::errc::operation_not_permitted), "/a/b"),
              "another account could change /a/b");
    EXPECT_EQ(qv_platform::refusalCause(std::make_error_code(std::errc::no_such_file_or_directory), "/a/b"),
              "No such file or directory at /a/b");
}

// The download is received in TMPDIR when it is a place of this run's, else in the system's /tmp.
TEST(OwnPlaces, TheTemporaryFolderOfThisRunIsTmpdirOnlyWhenItIsAPlaceOfThisRuns) {
    qv_platform_testing::Sandbox sandbox;
    const fs::path root = sandbox.root() / "temporary";
    fs::create_directories(root / "own");
    fs::create_directories(root / "shared");
    chmod((root / "shared").c_str(), 0777);
    std::ofstream(root / "file") << "x";
    const struct {
        fs::path tmpdir;
        fs::path expected;
    } cases[] = {
        {root / "own", root / "own"},
        {root / "shared", "/tmp"},
        {root / "file", "/tmp"},
        {root / "missing", "/tmp"},
        {"", "/tmp"},
    };
    for (const auto& c : cases) {
        qv_platform_testing::ScopedEnv tmpdir("TMPDIR", c.tmpdir.string());
        qv_platform::PassedOverPlace refused;
        EXPECT_EQ(qv_platform::temporaryFolderOfThisRun(&refused), std::optional<fs::path>(c.expected)) << c.tmpdir;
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

// Each temporary folder that is there but not used is told with why: a step another account
// could change, or a folder the user may not write in (the superuser's, kept in the environment
// of a run that became hers). One that is missing is not.
TEST(OwnPlaces, TemporaryFoldersPassedOverAreToldWithTheirCause) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to run with another real user";
    qv_platform_testing::Sandbox sandbox;
    const fs::path root = sandbox.root() / "temporary";
    fs::create_directories(root / "shared");
    chmod((root / "shared").c_str(), 0777);
    fs::create_directories(root / "superusers");
    chmod(sandbox.root().c_str(), 0755);
    const struct {
        fs::path tmpdir;
        uid_t realUser;
        std::string cause;  // empty: none passed over
    } cases[] = {
        {root / "shared", 0, "another account could change " + (root / "shared").string()},
        {root / "superusers", 65534, "Permission denied"},
        {root / "missing", 0, ""},
    };
    for (const auto& c : cases) {
        qv_platform_testing::ScopedEnv tmpdir("TMPDIR", c.tmpdir.string());
        std::vector<qv_platform::PassedOverPlace> passedOver;
        std::optional<fs::path> folder;
        {
            qv_platform_testing::RealUser user(c.realUser);
            folder = qv_platform::temporaryFolderOfThisRun(nullptr, &passedOver);
        }
        EXPECT_EQ(folder, std::optional<fs::path>("/tmp")) << c.tmpdir;
        std::vector<std::string> told;
        for (const auto& place : passedOver) told.push_back(place.place.string() + ": " + qv_platform::passedOverCause(place));
        EXPECT_EQ(told, c.cause.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{c.tmpdir.string() + ": " + c.cause})
            << c.tmpdir;
    }
}

// A place of this run's, made with the folders on the way to it, is used only where what the run
// makes there stays its own: not in another account's folder, whether it is named as the place
// or holds one still to be made, nor in one of ours that others may write in; and nothing is
// made in such a folder on the way to the refusal. A sticky folder serves, for what the run
// makes there is its own.
TEST(OwnPlaces, APlaceIsMadeOnlyWhereWhatTheRunMakesThereStaysItsOwn) {
    qv_platform_testing::Sandbox sandbox;
    const fs::path root = sandbox.root() / "places";
    fs::create_directories(root / "shared");
    chmod((root / "shared").c_str(), 0777);
    const bool superuser = geteuid() == 0;
    if (superuser) {
        fs::create_directories(root / "hers");
        chmod((root / "hers").c_str(), 0700);
        chown((root / "hers").c_str(), 4242, 4242);
        fs::create_directories(root / "sticky");
        chmod((root / "sticky").c_str(), 01777);
    }
    const struct {
        fs::path place;
        fs::path refusedAt;  // empty: made and opened
        bool needsSuperuser = false;
    } cases[] = {
        {root / "shared" / "new", root / "shared"},
        {root / "shared" / "new" / "deeper", root / "shared"},
        {root / "hers", root / "hers", true},
        {root / "hers" / "new", root / "hers", true},
        {root / "hers" / "new" / "deeper", root / "hers", true},
        {root / "sticky" / "new", {}, true},
    };
    for (const auto& c : cases) {
        if (c.needsSuperuser && !superuser) continue;
        std::error_code error;
        fs::path step;
        const auto place = qv_platform::openPlaceOfThisRun(c.place, error, &step, true);
        if (c.refusedAt.empty()) {
            EXPECT_TRUE(place && sameFolder(place.get(), c.place)) << c.place << ": " << error.message();
            continue;
        }
        EXPECT_FALSE(place) << c.place;
        EXPECT_EQ(error, std::errc::operation_not_permitted) << c.place;
        EXPECT_EQ(step, c.refusedAt) << c.place;
        EXPECT_EQ(qv_platform::refusalCause(error, step), "another account could change " + c.refusedAt.string());
        EXPECT_TRUE(fs::is_empty(c.refusedAt)) << c.place;
    }

    // The walk and the single step refuse before they make anything, too.
    const fs::path holder = superuser ? root / "hers" : root / "shared";
    std::error_code error;
    fs::path refusedAt;
    EXPECT_FALSE(openFolderOnTrustedWay(holder / "new", true, error, &refusedAt));
    EXPECT_EQ(error, std::errc::operation_not_permitted);
    EXPECT_EQ(refusedAt, holder);
    const qv_platform::FileDescriptor opened(open(holder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    EXPECT_FALSE(qv_platform::openSubplaceOfThisRun(opened.get(), holder, "new", error, &refusedAt, true));
    EXPECT_EQ(error, std::errc::operation_not_permitted);
    EXPECT_EQ(refusedAt, holder);
    EXPECT_TRUE(fs::is_empty(holder));
}

// Each step as both walks judge it, by who besides the superuser could change what stands at its
// name: her walk takes one that no one else or only she could change, and names the step in its
// refusal; the superuser's steps take only one that no one else could. Her entry and the
// superuser's in a sticky folder of the superuser's stand where they were put, and the
// superuser's in a sticky folder of hers; a group that may write lets another account in unless
// /etc/group and /etc/passwd put her in it and no one else. Her run: a child whose effective user is
// hers, which sees her accounts.
TEST(OwnPlaces, BothWalksTellWhoBesidesTheSuperuserCouldChangeAStep) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand in for her and another account";
    using qv_platform::Changers;
    constexpr auto kNoOne = Changers::none, kOnlyHer = Changers::onlyHer, kAnother = Changers::anotherAccount;
    constexpr uid_t kHer = 4300, kOther = 4301;
    constexpr gid_t kHersAlone = 4300, kOthersGroup = 4301, kShared = 4310, kNetwork = 4311;
    // On a way that only the superuser may change, so that only the rows judge her walk.
    const qv_testing::HeldFolder held("/var/cache/qv-steps-XXXXXX");
    ASSERT_FALSE(held.path().empty());
    const fs::path root = held.path();
    const auto folder = [](const fs::path& path, uid_t owner, gid_t group, mode_t mode) {
        fs::create_directories(path);
        EXPECT_EQ(chown(path.c_str(), owner, group), 0);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
    };
    folder(root, 0, 0, 0755);
    folder(root / "sticky", 0, 0, 01777);
    folder(root / "hersSticky", kHer, kHer, 01777);
    folder(root / "hersAlone", kHer, kHersAlone, 0775);
    folder(root / "listsAnother", kHer, kShared, 0775);
    folder(root / "anothersPrimary", kHer, kOthersGroup, 0775);
    folder(root / "listsNetwork", kHer, kNetwork, 0775);
    folder(root / "shared", kHer, kHer, 0777);
    const struct {
        const char* name;
        fs::path place;        // a folder of the owner's, in a folder made above
        uid_t owner;
        Changers who;          // for her
        Changers mayAddNames;  // to its folder, for her
        bool herWalkTakes;
    } rows[] = {
        {"the superuser's entry in its sticky folder", root / "sticky" / "roots", 0, kNoOne, kAnother, true},
        {"her entry in the superuser's sticky folder", root / "sticky" / "hers", kHer, kOnlyHer, kAnother, true},
        {"another account's entry there", root / "sticky" / "theirs", kOther, kAnother, kAnother, false},
        {"the superuser's entry in her sticky folder", root / "hersSticky" / "roots", 0, kOnlyHer, kAnother, true},
        {"her folder that her group alone may write", root / "hersAlone" / "hers", kHer, kOnlyHer, kOnlyHer, true},
        {"a group that lists another account", root / "listsAnother" / "hers", kHer, kAnother, kAnother, false},
        {"a group that is another account's primary", root / "anothersPrimary" / "hers", kHer, kAnother, kAnother,
         false},
        // An account of a network directory, which /etc/group lists and /etc/passwd does not hold.
        {"a group that lists an account /etc/passwd does not hold", root / "listsNetwork" / "hers", kHer, kAnother,
         kAnother, false},
        {"her folder that others may write", root / "shared" / "hers", kHer, kAnother, kAnother, false},
    };
    for (const auto& row : rows) folder(row.place, row.owner, row.owner, 0755);

    const std::string passwd = "qv-her:x:4300:4300::/:/bin/false\nqv-other:x:4301:4301::/:/bin/false\n";
    const std::string group =
        "qv-her:x:4300:\nqv-other:x:4301:qv-her\nqv-shared:x:4310:qv-her,qv-other\nqv-network:x:4311:qv-her,qv-remote\n";
    const pid_t child = fork();
    if (child == 0) {
        if (!qv_platform_testing::seeAccountsWith(root, passwd, group) || setresuid(kHer, kHer, kHer) != 0)
            _exit(2);
        // Each row in a function of its own, which an assertion ends.
        for (const auto& row : rows) [&] {
            SCOPED_TRACE(row.name);
            struct stat holder{}, entry{};
            ASSERT_EQ(lstat(row.place.parent_path().c_str(), &holder), 0);
            ASSERT_EQ(lstat(row.place.c_str(), &entry), 0);
            EXPECT_EQ(qv_platform::whoCouldChange(holder, &entry, kHer), row.who);
            EXPECT_EQ(qv_platform::whoCouldChange(holder, nullptr, kHer), row.mayAddNames);
            // No one but the superuser, whoever it is asked for.
            EXPECT_EQ(qv_platform::whoCouldChange(holder, &entry, 0) == kNoOne, row.who == kNoOne);
            std::error_code error;
            fs::path step;
            const bool taken = static_cast<bool>(qv_platform::openPlaceOfThisRun(row.place, error, &step));
            EXPECT_EQ(taken, row.herWalkTakes) << qv_platform::refusalCause(error, step);
            if (!row.herWalkTakes) {
                EXPECT_EQ(qv_platform::refusalCause(error, step), "another account could change " + row.place.string());
            }
        }();
        std::fflush(stdout);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = -1;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    fs::remove_all(root);
}

// Each row: an item's owner and mode, whether only the superuser can change it, and, as the
// entry's folder with an entry of the second owner, whether only the superuser can have put the
// entry there.
TEST(OwnPlaces, OnlyTheSuperuserChangesWhatIsItsAloneAndClosedToOthers) {
    struct Row {
        uid_t owner;
        mode_t mode;
        uid_t entryOwner;
        bool rootsAlone, onlyRootPlaced;
    };
    const Row rows[] = {
        {0, S_IFDIR | 0755, 1000, true, true},
        {0, S_IFDIR | 0775, 0, false, false},
        {0, S_IFDIR | 01777, 0, false, true},   // as /tmp: the superuser's own entries stay
        {0, S_IFDIR | 01777, 1000, false, false},
        {1000, S_IFDIR | 0755, 0, false, false},
        {0, S_IFLNK | 0777, 0, true, false},    // a link's mode says nothing
        {1000, S_IFLNK | 0777, 0, false, false},
        {0, S_IFREG | 0644, 0, true, true},
        {0, S_IFREG | 0646, 0, false, false},
    };
    for (const auto& row : rows) {
        struct stat item{}, entry{};
        item.st_uid = row.owner;
        item.st_mode = row.mode;
        entry.st_uid = row.entryOwner;
        EXPECT_EQ(qv_platform::rootsAlone(item), row.rootsAlone) << row.owner << " " << std::oct << row.mode;
        EXPECT_EQ(qv_platform::whoCouldChange(item, &entry, 0) == qv_platform::Changers::none, row.onlyRootPlaced)
            << row.owner << " " << std::oct << row.mode << " " << row.entryOwner;
    }
}

}  // namespace
