#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

#include <optional>
#include <tuple>

#include "qv_platform/file_manager.hpp"
#include "qv_platform/tree_permissions.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using qv_platform::FileManager;
using qv_platform_testing::Sandbox;
using qv_platform_testing::RealUser;
using qv_platform_testing::ScopedEnv;

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FileManager, SettingsPointIntoTheSandbox) {
    Sandbox sandbox;
    auto& fm = FileManager::defaultManager();
    EXPECT_EQ(fm.homeDirectoryForCurrentUser(), sandbox.home());
    EXPECT_EQ(fm.applicationsDirectory(), sandbox.applications());
    EXPECT_EQ(fm.trashDirectory(), sandbox.trash());
    EXPECT_EQ(fm.applicationSupportDirectory(), sandbox.home() / "Library" / "Application Support");
    ScopedEnv none("QV_APPLICATIONS_DIR", "");
    EXPECT_EQ(fm.applicationsDirectory(), std::nullopt);
}

// The new item takes the original's place and the original is gone; with no original it is a
// plain move; a missing new item leaves the original alone.
TEST(FileManager, ReplaceItemSwapsThenRemovesTheOriginal) {
    Sandbox sandbox;
    auto& fm = FileManager::defaultManager();
    const fs::path original = sandbox.applications() / "Quorvel.app";
    const fs::path staged = sandbox.root() / "stage" / "Quorvel.app";
    Sandbox::makeApp(original, "id", "old");
    Sandbox::makeApp(staged, "id", "new");
    std::error_code error;
    ASSERT_TRUE(fm.replaceItem(original, staged, error)) << error.message();
    EXPECT_EQ(Sandbox::read(original / "Contents" / "Resources" / "marker"), "new");
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_EQ(names(sandbox.applications()), std::vector<std::string>{"Quorvel.app"});

    Sandbox::makeApp(staged, "id", "newer");
    ASSERT_TRUE(fm.replaceItem(sandbox.applications() / "Other.app", staged, error));
    EXPECT_EQ(Sandbox::read(sandbox.applications() / "Other.app" / "Contents" / "Resources" / "marker"), "newer");

    EXPECT_FALSE(fm.replaceItem(original, sandbox.root() / "missing.app", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(Sandbox::read(original / "Contents" / "Resources" / "marker"), "new");
}

// Across file systems the new item is copied next to the original first (tmpfs in /dev/shm
// against the test folder's file system).
TEST(FileManager, ReplaceAndMoveAcrossFileSystems) {
    Sandbox sandbox;
    struct stat a{}, b{};
    if (stat("/dev/shm", &b) != 0 || stat(sandbox.root().c_str(), &a) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to move across";
    std::string pattern = "/dev/shm/qv-fm-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path other = pattern;
    auto& fm = FileManager::defaultManager();
    const fs::path original = sandbox.applications() / "Quorvel.app";
    Sandbox::makeApp(original, "id", "old");
    Sandbox::makeApp(other / "Quorvel.app", "id", "new");
    Sandbox::write(other / "file", "moved");
    // The copy is what was copied: modes and links as they were.
    fs::create_symlink("Resources/marker", other / "Quorvel.app" / "Contents" / "link");
    chmod((other / "Quorvel.app" / "Contents" / "MacOS" / "app").c_str(), 0750);
    std::error_code error;
    EXPECT_TRUE(fm.replaceItem(original, other / "Quorvel.app", error)) << error.message();
    EXPECT_EQ(Sandbox::read(original / "Contents" / "Resources" / "marker"), "new");
    EXPECT_EQ(fs::read_symlink(original / "Contents" / "link"), "Resources/marker");
    EXPECT_EQ(fs::status(original / "Contents" / "MacOS" / "app").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Onto a name that stands, nothing is copied and what stands stays as it is.
    Sandbox::write(other / "moving", "moving");
    Sandbox::write(sandbox.root() / "standing" / "kept", "kept");
    Sandbox::write(sandbox.root() / "standing file", "kept");
    for (const fs::path& standing : {sandbox.root() / "standing", sandbox.root() / "standing file"}) {
        error.clear();
        EXPECT_FALSE(fm.moveItem(other / "moving", standing, error)) << standing;
        EXPECT_EQ(error, std::errc::file_exists) << standing;
        error.clear();
        EXPECT_FALSE(qv_platform::copyTree(other / "moving", standing, error)) << standing;
        EXPECT_EQ(error, std::errc::file_exists) << standing;
        EXPECT_EQ(Sandbox::read(other / "moving"), "moving");
    }
    EXPECT_EQ(Sandbox::read(sandbox.root() / "standing" / "kept"), "kept");
    EXPECT_EQ(Sandbox::read(sandbox.root() / "standing file"), "kept");
    fs::remove(other / "moving");
    EXPECT_TRUE(fm.moveItem(other / "file", sandbox.root() / "file", error)) << error.message();
    EXPECT_EQ(Sandbox::read(sandbox.root() / "file"), "moved");
    EXPECT_EQ(names(sandbox.applications()), std::vector<std::string>{"Quorvel.app"});
    EXPECT_TRUE(fs::is_empty(other));
    fs::remove_all(other);
}

// Mounts made by a test are this test process's own.
bool inOwnMountNamespace() {
    static const bool ownNamespace =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ownNamespace;
}

// A copy across file systems that fills the destination says so, and leaves nothing of itself:
// whether the space ends with a whole write or part way through one, which is then written on.
TEST(FileManager, ACopyThatRunsOutOfSpaceSaysSo) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to mount a small file system";
    ASSERT_TRUE(inOwnMountNamespace());
    Sandbox sandbox;
    const fs::path small = sandbox.root() / "small";
    fs::create_directories(small);
    Sandbox::write(sandbox.root() / "big" / "data", std::string(1 << 20, 'x'));
    for (const char* size : {"size=64k", "size=100k"}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", 0, size), 0);
        std::error_code error;
        EXPECT_FALSE(FileManager::defaultManager().moveItem(sandbox.root() / "big", small / "big", error));
        EXPECT_EQ(error, std::errc::no_space_on_device) << error.message();
        EXPECT_FALSE(fs::exists(small / "big"));
        EXPECT_EQ(fs::file_size(sandbox.root() / "big" / "data"), 1u << 20);
        ASSERT_EQ(umount2(small.c_str(), MNT_DETACH), 0);
    }
}

TEST(FileManager, MoveRefusesAnExistingDestination) {
    Sandbox sandbox;
    Sandbox::write(sandbox.root() / "a", "a");
    Sandbox::write(sandbox.root() / "b", "b");
    std::error_code error;
    EXPECT_FALSE(FileManager::defaultManager().moveItem(sandbox.root() / "a", sandbox.root() / "b", error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(Sandbox::read(sandbox.root() / "b"), "b");
}

TEST(FileManager, TrashKeepsARecordAndFreeNames) {
    Sandbox sandbox;
    auto& fm = FileManager::defaultManager();
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    std::error_code error;
    for (const char* marker : {"first", "second"}) {
        Sandbox::makeApp(item, "id", marker);
        ASSERT_TRUE(fm.trashItem(item, error)) << error.message();
        EXPECT_FALSE(fs::exists(item));
    }
    EXPECT_EQ(names(sandbox.trash() / "files"), (std::vector<std::string>{"Quorvel 7 2.app", "Quorvel 7.app"}));
    EXPECT_EQ(Sandbox::read(sandbox.trash() / "files" / "Quorvel 7 2.app" / "Contents" / "Resources" / "marker"),
              "second");
    const std::string record = Sandbox::read(sandbox.trash() / "info" / "Quorvel 7.app.trashinfo");
    EXPECT_EQ(record.rfind("[Trash Info]\nPath=" + sandbox.applications().string() + "/Quorvel%207.app\nDeletionDate=", 0),
              0u)
        << record;
    EXPECT_FALSE(fm.trashItem(item, error));

    // An item on another file system goes to the user's own Trash in that file system's top
    // folder, only where no other account could have put that Trash there. The file system is
    // this test process's own (a mount namespace of its own).
    if (geteuid() != 0) return;
    ASSERT_TRUE(inOwnMountNamespace());
    const fs::path top = sandbox.root() / "volume";
    const fs::path ownTrash = top / (".Trash-" + std::to_string(getuid()));
    const struct {
        const char* name;
        mode_t mode;
        uid_t owner;
        bool trashed;
    } tops[] = {
        {"the superuser's, that no one else may write", 0755, 0, true},
        {"sticky, that everyone may write", 01777, 0, true},
        {"writable by others without the sticky bit", 0777, 0, false},
        {"another account's", 0755, 4242, false},
    };
    fs::create_directories(top);
    for (const auto& c : tops) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mount("tmpfs", top.c_str(), "tmpfs", 0, "size=1m"), 0);
        ASSERT_EQ(chmod(top.c_str(), c.mode), 0);
        ASSERT_EQ(chown(top.c_str(), c.owner, c.owner), 0);
        fs::create_directory(ownTrash);
        ASSERT_EQ(chmod(ownTrash.c_str(), 0700), 0);
        Sandbox::write(top / "notes.txt", "notes");

        EXPECT_EQ(fm.trashItem(top / "notes.txt", error), c.trashed) << error.message();
        EXPECT_EQ(fs::exists(top / "notes.txt"), !c.trashed);
        if (c.trashed) {
            EXPECT_EQ(Sandbox::read(ownTrash / "files" / "notes.txt"), "notes");
            EXPECT_EQ(Sandbox::read(ownTrash / "info" / "notes.txt.trashinfo").rfind("[Trash Info]\nPath=notes.txt\n", 0), 0u);
        } else {
            EXPECT_EQ(error, std::errc::permission_denied);
            EXPECT_TRUE(fs::is_empty(ownTrash));
        }
        ASSERT_EQ(umount2(top.c_str(), MNT_DETACH), 0);
    }
}

// A Trash that is reached, but whose files/ and info/ folders are steps that another account
// could change, takes nothing: the item stays where it is and nothing is recorded.
TEST(FileManager, TrashWithFoldersOthersCouldChangeMovesNothing) {
    Sandbox sandbox;
    const fs::path trash = sandbox.root() / "shared-trash";
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    chmod(trash.c_str(), 0777);
    ScopedEnv setting("QV_TRASH_DIR", trash.string());
    Sandbox::write(sandbox.root() / "item", "kept");
    std::error_code error;
    EXPECT_FALSE(FileManager::defaultManager().trashItem(sandbox.root() / "item", error));
    EXPECT_EQ(Sandbox::read(sandbox.root() / "item"), "kept");
    EXPECT_TRUE(fs::is_empty(trash / "files"));
    EXPECT_TRUE(fs::is_empty(trash / "info"));
}

// A Trash of the run's own whose files/ or info/ already stands where another account may
// rename what it holds (hers, or ours open to all) takes nothing and writes no record: the Trash
// is passed over by that step, as it would be for its own way.
TEST(FileManager, TrashWhoseFilesOrInfoIsNotThisRunsIsPassedOver) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give a folder to another account";
    const struct {
        const char* folder;
        uid_t owner;
        mode_t mode;
    } cases[] = {{"files", 4242, 0700}, {"info", 4242, 0700}, {"files", 0, 0777}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " of " + std::to_string(c.owner));
        Sandbox sandbox;
        const fs::path trash = sandbox.trash();
        fs::create_directories(trash / c.folder);
        ASSERT_EQ(chown((trash / c.folder).c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(chmod((trash / c.folder).c_str(), c.mode), 0);
        Sandbox::write(sandbox.root() / "item", "kept");
        std::error_code error;
        qv_platform::PassedOverPlace unusable;
        EXPECT_FALSE(FileManager::defaultManager().trashItem(sandbox.root() / "item", error, &unusable));
        EXPECT_EQ(error, std::errc::operation_not_permitted);
        EXPECT_EQ(unusable.place, trash);
        EXPECT_EQ(unusable.step, trash / c.folder);
        EXPECT_EQ(Sandbox::read(sandbox.root() / "item"), "kept");
        for (const char* folder : {"files", "info"}) {
            EXPECT_TRUE(!fs::exists(trash / folder) || fs::is_empty(trash / folder)) << folder;
        }
    }
}

TEST(FileManager, ItemReplacementFolderIsNewAndOnTheDestinationsFileSystem) {
    Sandbox sandbox;
    std::error_code error;
    auto& fm = FileManager::defaultManager();
    const auto first = fm.itemReplacementDirectory(sandbox.applications(), error);
    const auto second = fm.itemReplacementDirectory(sandbox.applications(), error);
    ASSERT_TRUE(first && second) << error.message();
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(fs::is_empty(*first));
    struct stat a{}, b{};
    stat(first->c_str(), &a);
    stat(sandbox.applications().c_str(), &b);
    EXPECT_EQ(a.st_dev, b.st_dev);
    fs::remove_all(*first);
    fs::remove_all(*second);
    EXPECT_FALSE(fm.itemReplacementDirectory(sandbox.root() / "missing", error));
}

// Tools, the validation and the move name the folder again by its path: it is made only at the
// end of a way that no other account could change, in a folder where no one else may rename what
// it holds. Each place passed over is told once, by the step another account could change (a
// place that is missing or no folder is not one), and the system's /tmp serves when no place of
// the user's can.
TEST(FileManager, ItemReplacementFolderIsMadeOnlyWhereTheWayStaysThisRuns) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give a folder to another account";
    Sandbox sandbox;
    const fs::path root = sandbox.root();
    const fs::path theirs = root / "theirs";
    for (const auto& [folder, mode] : {std::pair{root / "shared" / "sub" / "tmp", 0755}, {root / "shared", 0777},
                                       {root / "group", 0775}, {root / "sticky", 01777}, {theirs / "tmp", 0700}}) {
        fs::create_directories(folder);
        chmod(folder.c_str(), static_cast<mode_t>(mode));
    }
    Sandbox::write(root / "file", "not a folder");
    ASSERT_EQ(chown(theirs.c_str(), 4242, 4242), 0);
    const struct {
        const char* name;
        fs::path temporary;
        mode_t home;
        mode_t applications;
        fs::path madeIn;
        std::vector<fs::path> passedOver;  // the steps another account could change
        bool hersByRealUser = false;       // the real user is hers, as in a run that became hers
        std::string cause = {};            // of the first place passed over, TMPDIR
    } cases[] = {
        {"others may write", root / "shared", 0755, 0755, sandbox.home(), {root / "shared"}},
        {"the group may write", root / "group", 0755, 0755, sandbox.home(), {root / "group"}},
        {"sticky", root / "sticky", 0755, 0755, root / "sticky", {}},
        {"the superuser's folder in another account's", theirs / "tmp", 0755, 0755, sandbox.home(), {theirs / "tmp"}},
        {"a step above the place", root / "shared" / "sub" / "tmp", 0755, 0755, sandbox.home(), {root / "shared" / "sub"}},
        {"a file", root / "file", 0755, 0755, sandbox.home(), {}},
        {"missing", root / "missing", 0755, 0755, sandbox.home(), {}},
        {"only the Applications folder serves", root / "shared", 0777, 0755, sandbox.applications(),
         {root / "shared", sandbox.home()}},
        {"no place of the user's serves", root / "shared", 0777, 0777, "/tmp",
         {root / "shared", sandbox.home(), sandbox.applications()}},
        // The superuser's folders, which she may not write in, are passed over and told too; a
        // sticky one serves.
        {"folders she may not write in", root / "superusers", 0755, 01777, sandbox.applications(), {"", ""}, true,
         "Permission denied"},
    };
    fs::create_directory(root / "superusers");
    chmod(root.c_str(), 0755);
    for (const auto& c : cases) {
        ScopedEnv temporary("TMPDIR", c.temporary.string());
        chmod(sandbox.home().c_str(), c.home);
        chmod(sandbox.applications().c_str(), c.applications);
        std::error_code error;
        std::vector<qv_platform::PassedOverPlace> passedOver;
        std::optional<fs::path> made;
        {
            // The writability tests answer for the real user; the walk still judges for the
            // superuser.
            RealUser her(c.hersByRealUser ? 65534 : 0);
            made = FileManager::defaultManager().itemReplacementDirectory(sandbox.applications(), error, &passedOver);
        }
        ASSERT_TRUE(made) << c.name << ": " << error.message();
        EXPECT_EQ(made->parent_path(), c.madeIn) << c.name;
        std::vector<fs::path> steps;
        for (const auto& place : passedOver) steps.push_back(place.step);
        EXPECT_EQ(steps, c.passedOver) << c.name;
        if (!c.cause.empty() && !passedOver.empty()) {
            EXPECT_EQ(passedOver.front().place, c.temporary) << c.name;
            EXPECT_EQ(qv_platform::passedOverCause(passedOver.front()), c.cause) << c.name;
        }
        fs::remove_all(*made);
    }
}

TEST(FileManager, SubpathsAreRelativeAndDeep) {
    Sandbox sandbox;
    Sandbox::makeApp(sandbox.applications() / "Quorvel.app", "id");
    auto paths = FileManager::defaultManager().subpathsOfDirectory(sandbox.applications() / "Quorvel.app");
    ASSERT_TRUE(paths);
    std::sort(paths->begin(), paths->end());
    EXPECT_EQ(*paths, (std::vector<fs::path>{"Contents", "Contents/Info.plist", "Contents/MacOS", "Contents/MacOS/app",
                                             "Contents/Resources", "Contents/Resources/marker"}));
    EXPECT_FALSE(FileManager::defaultManager().subpathsOfDirectory(sandbox.root() / "missing"));
}

// A folder that the user may not read is left out, and the search goes on after it.
TEST(FileManager, SubpathsSkipAnUnreadableFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to search as another user";
    Sandbox sandbox;
    const fs::path bundle = sandbox.applications() / "Quorvel.app";
    // Several of each, so that whatever the listing order, an open one follows a locked one.
    for (const char* locked : {"A", "C", "E"}) {
        Sandbox::makeApp(bundle / "Contents" / locked / "Locked.app", "locked");
        chmod((bundle / "Contents" / locked).c_str(), 0);
    }
    for (const char* open : {"B", "D"}) Sandbox::makeApp(bundle / "Contents" / open / "Open.app", "open");
    chmod(sandbox.root().c_str(), 0755);
    const pid_t pid = fork();
    if (pid == 0) {
        if (setresuid(65534, 65534, 65534) != 0) _exit(2);
        const auto paths = FileManager::defaultManager().subpathsOfDirectory(bundle);
        const auto has = [&](const char* path) {
            return std::find(paths->begin(), paths->end(), fs::path(path)) != paths->end();
        };
        const bool found = paths && has("Contents/A") && has("Contents/E") && has("Contents/B/Open.app") &&
                           has("Contents/D/Open.app");
        _exit(found ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Whose home it is can be told only where no other account could have put it: a real folder of
// hers in a sticky folder is hers, as only she and the superuser may rename it there.
TEST(FileManager, TheHomesOwnerIsToldOnlyWhereNoOtherAccountCouldHavePutIt) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give folders to other accounts";
    Sandbox sandbox;
    const fs::path root = sandbox.root();
    for (const auto& [folder, mode, owner] :
         {std::tuple{root / "sticky", 01777, 0}, {root / "shared", 0777, 0}, {root / "theirs", 01777, 4242}}) {
        fs::create_directories(folder / "h");
        chmod(folder.c_str(), static_cast<mode_t>(mode));
        ASSERT_EQ(chown(folder.c_str(), owner, owner), 0);
        ASSERT_EQ(chown((folder / "h").c_str(), 65534, 65534), 0);
    }
    fs::create_directory_symlink(root / "sticky" / "h", root / "sticky" / "link");
    ASSERT_EQ(lchown((root / "sticky" / "link").c_str(), 65534, 65534), 0);
    // The superuser's own link there, which its walk may take: still no real folder of anyone's.
    fs::create_directory_symlink(root / "sticky" / "h", root / "sticky" / "roots");
    const struct {
        fs::path home;
        std::optional<uid_t> owner;
        std::errc error;
    } cases[] = {
        {root / "sticky" / "h", 65534, std::errc{}},
        {root / "sticky" / "h/", 65534, std::errc{}},
        {root / "sticky" / "link", std::nullopt, std::errc::too_many_symbolic_link_levels},
        {root / "sticky" / "roots", std::nullopt, std::errc::operation_not_permitted},
        {root / "shared" / "h", std::nullopt, std::errc::operation_not_permitted},
        {root / "theirs" / "h", std::nullopt, std::errc::operation_not_permitted},
    };
    for (const auto& c : cases) {
        ScopedEnv home("QV_HOME", c.home.string());
        std::error_code error;
        EXPECT_EQ(qv_platform::homeDirectoryOwner(error), c.owner) << c.home;
        EXPECT_EQ(error.value(), static_cast<int>(c.error)) << c.home;
    }
}

}  // namespace
