/*
 * Checks restrictTreePermissions on real files in a sandbox: it must strip group and other write
 * and the set-id bits throughout a tree, leave whatever links point at untouched, and report
 * failure for a tree it cannot walk. The tests build a tree, make the call and compare its result;
 * where modes matter, they are read back through modeOf.
 */
#include "qv_platform/tree_permissions.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "qv_platform_testing/sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using qv_platform::restrictTreePermissions;

// Reads the mode of the path itself, since lstat does not follow a link, and masks off the file
// type so the value compares directly with octal literals. A missing path fails the check, but the
// test goes on with mode 0.
mode_t modeOf(const fs::path& path) {
    struct stat st{};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(TreePermissions, RemovesSharedWriteAndSetIdBelowTheRootWithoutFollowingLinks) {
    qv_platform_testing::Sandbox sandbox;
    const fs::path root = sandbox.root() / "unpacked";
    const fs::path outsideFile = sandbox.root() / "outside-file";
    const fs::path outsideFolder = sandbox.root() / "outside-folder";
    sandbox.write(root / "App.app/Contents/MacOS/App", "program");
    sandbox.write(root / "App.app/Contents/Resources/data", "data");
    sandbox.write(outsideFile, "theirs");
    fs::create_directories(outsideFolder);
    fs::create_symlink(outsideFile, root / "App.app/Contents/Resources/file-link");
    fs::create_symlink(outsideFolder, root / "App.app/Contents/folder-link");
    // Opening a pipe for reading can block until a writer comes, so a walk that did so would hang
    // here.
    ASSERT_EQ(mkfifo((root / "App.app/Contents/pipe").c_str(), 0666), 0);

    // Inside the tree, the expected mode is the old one without the bits 06022: 02777 becomes
    // 0755, 0622 becomes 0600, and 0700 has nothing to lose.
    const struct {
        fs::path path;
        mode_t before;
        mode_t after;
    } cases[] = {
        {root, 0777, 0755},
        {root / "App.app", 0777, 0755},
        {root / "App.app/Contents", 02777, 0755},
        {root / "App.app/Contents/MacOS", 0775, 0755},
        {root / "App.app/Contents/MacOS/App", 06777, 0755},
        {root / "App.app/Contents/Resources", 0700, 0700},
        {root / "App.app/Contents/Resources/data", 0666, 0644},
        {root / "App.app/Contents/pipe", 0622, 0600},
        // Named only through links from the tree: left as they are.
        {outsideFile, 0666, 0666},
        {outsideFolder, 0777, 0777},
    };
    // Set explicitly, because the umask trims the modes given at creation.
    for (const auto& c : cases) ASSERT_EQ(chmod(c.path.c_str(), c.before), 0) << c.path;

    EXPECT_TRUE(restrictTreePermissions(root));

    for (const auto& c : cases) EXPECT_EQ(modeOf(c.path), c.after) << c.path;
}

TEST(TreePermissions, ARootThatIsALinkIsLeftAlone) {
    qv_platform_testing::Sandbox sandbox;
    const fs::path target = sandbox.root() / "target";
    fs::create_directories(target);
    chmod(target.c_str(), 0777);
    fs::create_symlink(target, sandbox.root() / "link");
    // A link as root counts as success with nothing changed, so the target keeps 0777.
    EXPECT_TRUE(restrictTreePermissions(sandbox.root() / "link"));
    EXPECT_EQ(modeOf(target), 0777u);
}

TEST(TreePermissions, FailsOnWhatItCannotWalk) {
    qv_platform_testing::Sandbox sandbox;
    EXPECT_FALSE(restrictTreePermissions(sandbox.root() / "missing"));
    fs::path deep = sandbox.root() / "deep";
    // 300 levels add 600 characters to the path, so the tree can still be created by its full
    // name.
    for (int i = 0; i < 300; ++i) deep /= "d";
    fs::create_directories(deep);
    EXPECT_FALSE(restrictTreePermissions(sandbox.root() / "deep"));
}

}  // namespace
