#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "FileManager+Authorization/FileManager+Authorization.hpp"
#include "QVInstallationLock.hpp"
#include "qv_base/control_characters.hpp"
#include "qv_platform/authorization.hpp"
#include "qv_platform/bounded_read.hpp"
#include "qv_platform/file_manager.hpp"
#include "qv_platform/running_application.hpp"
#include "qv_platform/user_unix_task.hpp"
#include "qv_platform_testing/log_capture.hpp"
#include "qv_platform_testing/sandbox.hpp"
#include "qv_platform_testing/zip_bytes.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qv_installer;
using qv_platform_testing::LogCapture;
using qv_platform_testing::Sandbox;
using qv_platform_testing::ScopedEnv;

// The privileged unpacking of an archive of the size it has now (none when nothing stands there).
Unpacking unpacking(const fs::path& archive, const fs::path& stage, const fs::path& destination) {
    std::error_code error;
    const auto size = fs::file_size(archive, error);
    return unzipItemWithPrivileges(archive, error ? 0 : size, stage, destination);
}
bool unpack(const fs::path& archive, const fs::path& stage, const fs::path& destination) {
    return static_cast<bool>(unpacking(archive, stage, destination));
}

// Makes everything from the path down the account's (by default another than the superuser,
// whose runs these tests mostly are).
void giveToAnotherAccount(const fs::path& path, uid_t account = 65534);

// Whether something stands at one of the names that the privileged commands give what they make.
bool holdsAnInstallerName(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().starts_with(".qv-item-")) return true;
    return false;
}

// The privileged trash of an item whose archive stands beside it. A stand-in archive is stamped, as
// the archive's command stamps its own, with a time that the file system's clock has moved on to
// since the item was made: its walk began once the item stood.
bool trashArchived(const fs::path& item) {
    const fs::path archive = item.string() + ".zip";
    if (!fs::exists(archive)) {
        std::ofstream(archive) << "archive";
        struct stat made{}, now{};
        for (int tries = 0; tries < 2000 && lstat(archive.c_str(), &made) == 0; ++tries) {
            usleep(1000);
            if (utimensat(AT_FDCWD, archive.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) != 0 ||
                lstat(archive.c_str(), &now) != 0 || now.st_mtim.tv_sec != made.st_mtim.tv_sec ||
                now.st_mtim.tv_nsec != made.st_mtim.tv_nsec)
                break;
        }
    }
    return trashItemWithPrivileges(item, archive);
}

// Bytes that zip cannot shrink.
std::string randomBytes(std::size_t bytes) {
    std::mt19937 random(7);
    std::string out(bytes, '\0');
    for (auto& c : out) c = static_cast<char>(random());
    return out;
}

// A name that a shell would split, expand or run if it ever reached a command's text.
const std::string kHostile = "Quo \"vel\" $HOME; $(touch INJECTED) `touch INJECTED2` 'x' & ;.app";

class AuthorizedFileOperations : public testing::Test {
protected:
    void SetUp() override {
        cwd_ = fs::current_path();
        fs::current_path(sandbox.root());  // where an injected command would leave its files
        fs::create_directories(downloads());
        qv_installer::actForApplication({{"com.quorvel.quorvel", "com.quorvel.quorvel7"}});
    }
    void TearDown() override {
        EXPECT_FALSE(fs::exists(sandbox.root() / "INJECTED"));
        EXPECT_FALSE(fs::exists(sandbox.root() / "INJECTED2"));
        fs::current_path(cwd_);
        qv_platform::AuthorizationServices::setShared(nullptr);
        qv_platform::LaunchServices::setShared(nullptr);
    }
    fs::path downloads() const { return sandbox.root() / "download folder"; }
    // An installed application ("old") and a new one ("new") under the same name.
    std::pair<fs::path, fs::path> oldAndNew(const std::string& name) {
        const fs::path source = downloads() / name;
        const fs::path destination = sandbox.applications() / name;
        Sandbox::makeApp(source, "com.quorvel.quorvel", "new");
        Sandbox::makeApp(destination, "com.quorvel.quorvel", "old");
        return {source, destination};
    }
    // The new application ("new"), packed by zip as the download a.zip.
    void zipNewApp() {
        Sandbox::makeApp(downloads() / "pack" / "Quorvel.app", "com.quorvel.quorvel", "new");
        ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", (downloads() / "a.zip").string(), "Quorvel.app"},
                                               downloads() / "pack"),
                  0);
    }
    static std::string marker(const fs::path& app) {
        return Sandbox::read(app / "Contents" / "Resources" / "marker");
    }
    static std::vector<fs::path> entries(const fs::path& folder) {
        std::vector<fs::path> out;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) out.push_back(entry.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    Sandbox sandbox;
    fs::path cwd_;
};

TEST_F(AuthorizedFileOperations, TemporaryAndReservedPaths) {
    EXPECT_EQ(reservedPathForMove("/A/Quorvel.app"), "/A/Quorvel.old.app");
    // The account's own names: two accounts may install into one folder at the same time.
    const std::string account = std::to_string(getuid());
    EXPECT_EQ(earlierVersionsStagingPath("/A/Quorvel.app"), "/A/.qv-item-swap-Quorvel-" + account);
    EXPECT_EQ(unpackingFolderIn("/A"), "/A/.qv-item-staging-" + account);
}

std::vector<std::string> processEnvironment() {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
    return entries;
}

// Runs the work in a child process prepared by the first function; the system log's lines go to
// a file. The child's exit status: 0 for true, 1 for false.
int runInChild(const fs::path& systemLog, const std::function<void()>& prepare, const std::function<bool()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        prepare();
        qv_platform::setSystemLogSink([&](std::string_view line) {
            std::ofstream(systemLog, std::ios::app) << line << "\n";
        });
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The paths reach the privileged command without the process environment changing: other threads
// read it at any moment, and a change under them crashed the installer.
TEST_F(AuthorizedFileOperations, PrivilegedStepsLeaveTheProcessEnvironmentAlone) {
    const auto [source, destination] = oldAndNew("Quorvel.app");
    ScopedEnv tmp("TMPDIR", (sandbox.root() / "missing").string());  // the probe's fallbacks too
    const auto before = processEnvironment();
    EXPECT_TRUE(moveItemWithPrivileges(source, destination));
    EXPECT_EQ(marker(destination), "new");
    EXPECT_EQ(processEnvironment(), before);
}

// Every privileged step hands the path over as one path, whatever it holds.
TEST_F(AuthorizedFileOperations, PrivilegedStepsTakeAHostilePathAsOnePath) {
    const auto [source, destination] = oldAndNew(kHostile);
    LogCapture logs;

    EXPECT_TRUE(moveItemWithPrivileges(source, destination));
    EXPECT_EQ(marker(destination), "new");
    EXPECT_FALSE(fs::exists(source));
    EXPECT_FALSE(fs::exists(reservedPathForMove(destination)));

    EXPECT_TRUE(zipItemWithPrivileges(destination, kHostile + ".zip"));
    EXPECT_GT(fs::file_size(sandbox.applications() / (kHostile + ".zip")), 0u);

    // The superuser's item is removed once its archive stands, whether or not she has a Trash:
    // nothing of the superuser's goes into hers.
    fs::create_directories(sandbox.home() / ".Trash");
    EXPECT_TRUE(trashItemWithPrivileges(destination, sandbox.applications() / (kHostile + ".zip")));
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(entries(sandbox.home() / ".Trash").empty());
    EXPECT_EQ(logs.count("INFO", "Removed " + destination.string() +
                                     ": the superuser's items are not put in the user's Trash; its archive is " +
                                     (sandbox.applications() / (kHostile + ".zip")).string()),
              1u);
    EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{kHostile + ".zip"});
    // Without its archive it stays.
    const fs::path other = sandbox.applications() / ("2 " + kHostile);
    Sandbox::makeApp(other, "x");
    EXPECT_FALSE(trashItemWithPrivileges(other, std::nullopt));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(AuthorizedFileOperations, PlainOperationsTakeAHostilePathAsOnePath) {
    const auto [source, destination] = oldAndNew(kHostile);
    LogCapture logs;

    EXPECT_TRUE(moveToPathWithAuthentication(source, destination));
    EXPECT_EQ(marker(destination), "new");
    EXPECT_TRUE(zipAndTrashItemAtPathWithAuthentication(destination));
    EXPECT_TRUE(fs::exists(sandbox.applications() / (kHostile + ".zip")));
    EXPECT_TRUE(fs::exists(sandbox.trash() / "files" / kHostile));
    EXPECT_TRUE(logs.systemLines().empty());  // nothing asked for a password
}

TEST_F(AuthorizedFileOperations, ALinkIsNeverMovedInInPlaceOfTheApplication) {
    // A link to the installed copy would replace the application by a link to itself; a link to
    // a folder of someone else's would install what that folder holds later.
    const auto [source, destination] = oldAndNew("Quorvel.app");
    for (const fs::path& target : {destination, source}) {
        const fs::path link = downloads() / "Link.app";
        fs::create_symlink(target, link);
        LogCapture logs;
        EXPECT_FALSE(moveToPathWithAuthentication(link, destination)) << target;
        EXPECT_EQ(logs.countLevel("ERROR"), 1u);
        EXPECT_FALSE(fs::is_symlink(destination));
        EXPECT_EQ(marker(destination), "old");
        fs::remove(link);
    }
}

TEST_F(AuthorizedFileOperations, RefusedAuthorizationChangesNothing) {
    const auto [source, destination] = oldAndNew("Quorvel.app");
    fs::create_directories(sandbox.home() / ".Trash");
    ScopedEnv refuse("QV_AUTHORIZATION_REFUSE", "1");
    LogCapture logs;

    EXPECT_FALSE(moveItemWithPrivileges(source, destination));
    EXPECT_FALSE(zipItemWithPrivileges(destination, "Quorvel.app.zip"));
    EXPECT_FALSE(trashArchived(destination));
    Sandbox::write(downloads() / "a.zip", "archive");
    EXPECT_EQ(unpacking(downloads() / "a.zip", sandbox.applications() / ".stage", destination).failure,
              UnpackFailure::NotAuthorized);

    EXPECT_EQ(marker(source), "new");
    EXPECT_EQ(marker(destination), "old");
    EXPECT_EQ(entries(sandbox.applications()), (std::vector<fs::path>{"Quorvel.app", "Quorvel.app.zip"}));
    EXPECT_TRUE(entries(sandbox.home() / ".Trash").empty());
    EXPECT_EQ(logs.systemLines().size(), 8u);  // a request and its refusal, four times
}

// Authorization services that make the source vanish while the password dialog is up, so that
// the new application cannot be moved in after the old one was moved aside.
class SourceVanishes : public qv_platform::AuthorizationServices {
public:
    explicit SourceVanishes(fs::path source) : source_(std::move(source)) {}
    qv_platform::OSStatus create(const qv_platform::AuthorizationItemSet* rights,
                                 const qv_platform::AuthorizationItemSet* environment, std::uint32_t flags,
                                 qv_platform::AuthorizationRef* authorization) override {
        fs::remove_all(source_);
        return AuthorizationServices::create(rights, environment, flags, authorization);
    }

private:
    fs::path source_;
};

TEST_F(AuthorizedFileOperations, FailedPrivilegedMovePutsTheOldApplicationBack) {
    const auto [source, destination] = oldAndNew("Quorvel.app");
    qv_platform::AuthorizationServices::setShared(std::make_shared<SourceVanishes>(source));
    LogCapture logs;

    EXPECT_FALSE(moveItemWithPrivileges(source, destination));
    EXPECT_EQ(marker(destination), "old");
    EXPECT_FALSE(fs::exists(reservedPathForMove(destination)));
}

TEST_F(AuthorizedFileOperations, PrivilegedStepsRefuseWithoutAskingWhenAPathIsTaken) {
    const auto [source, destination] = oldAndNew("Quorvel.app");
    Sandbox::write(sandbox.applications() / "Quorvel.app.zip", "zip");
    // A dangling link counts as taken: the superuser must not write where it leads.
    fs::create_symlink(sandbox.root() / "nowhere.zip", sandbox.applications() / "Quorvel.app.2.zip");
    LogCapture logs;

    EXPECT_FALSE(moveItemWithPrivileges(downloads() / "missing.app", sandbox.applications() / "Other.app"));
    EXPECT_FALSE(zipItemWithPrivileges(destination, "Quorvel.app.zip"));
    EXPECT_FALSE(zipItemWithPrivileges(destination, "Quorvel.app.2.zip"));
    EXPECT_FALSE(trashArchived(downloads() / "missing.app"));
    EXPECT_TRUE(logs.systemLines().empty());
    EXPECT_EQ(marker(destination), "old");
    EXPECT_FALSE(fs::exists(sandbox.root() / "nowhere.zip"));
}

// Each step that is refused before its command runs says why in one record of its own, naming
// the place: the new copy gone, no destination folder, the archive's name taken or its item gone,
// the download's folder missing, and a path that names no item in a folder.
TEST_F(AuthorizedFileOperations, EachRefusalBeforeTheCommandIsOneRecordThatNamesThePlace) {
    const auto [source, destination] = oldAndNew("Quorvel.app");
    const fs::path apps = sandbox.applications();
    const fs::path seven = apps / "Quorvel 7.app";
    Sandbox::write(apps / "Quorvel.app.zip", "zip");
    const auto shown = [](const fs::path& path) { return qv_core_logging::replaceUserDirectoryWithTilde(path.string()); };
    const struct {
        const char* name;
        std::function<bool()> step;
        std::string record;
    } rows[] = {
        {"the new copy gone", [&] { return moveItemWithPrivileges(downloads() / "missing.app", apps / "Other.app"); },
         "Refusing to move " + shown(downloads() / "missing.app") + ": nothing stands there"},
        {"no destination folder",
         [&] { return moveItemWithPrivileges(source, sandbox.root() / "no folder" / "Quorvel.app"); },
         "Refusing a privileged step on " + shown(sandbox.root() / "no folder" / "Quorvel.app") +
             ": its folder does not exist"},
        {"the archive's name taken", [&] { return zipItemWithPrivileges(destination, "Quorvel.app.zip"); },
         "Cannot archive " + shown(destination) + ": " + shown(apps / "Quorvel.app.zip") + " is taken already"},
        {"the item to archive gone", [&] { return zipItemWithPrivileges(seven, "Quorvel 7.app.zip"); },
         "Cannot archive " + shown(seven) + ": nothing stands there"},
        {"the download's folder missing",
         [&] { return unpack(downloads() / "none" / "a.zip", unpackingFolderIn(apps), destination); },
         "Refusing to unpack " + shown(downloads() / "none" / "a.zip") + ": the folder " + shown(downloads() / "none") +
             " does not exist"},
        {"a download that names no item in its folder",
         [&] { return unpack(downloads() / ".", unpackingFolderIn(apps), destination); },
         "Refusing a privileged step on " + shown(downloads() / ".") + ": it names no item in a folder"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture logs;
        EXPECT_FALSE(row.step());
        EXPECT_EQ(logs.count("ERROR", row.record), 1u) << row.record;
        EXPECT_EQ(logs.countLevel("ERROR"), 1u);
        EXPECT_TRUE(logs.systemLines().empty());
    }
    EXPECT_EQ(marker(destination), "old");
}

// What a killed command left at the archive's or the removed item's name, holding what no step
// may remove, ends the next command there with NAME_TAKEN, and the record names that leftover.
TEST_F(AuthorizedFileOperations, ALeftoverThatStaysTakenIsNamedInTheRecord) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const auto [source, destination] = oldAndNew("Quorvel.app");
    for (const char* name : {".qv-item-archive-65534", ".qv-item-removed-65534"}) {
        SCOPED_TRACE(name);
        const fs::path leftover = sandbox.applications() / name;
        Sandbox::write(leftover / "theirs" / "kept", "theirs");
        giveToAnotherAccount(leftover / "theirs", 65533);
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] {
                LogCapture logs;
                return moveItemWithPrivileges(source, destination) ||
                       logs.count("ERROR", "Refusing a privileged step: " + leftover.string() +
                                               " holds what the installer could not remove") != 1;
            });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(marker(destination), "old");
        fs::remove_all(leftover);
    }
}

// What an interrupted privileged move leaves beside the destination (the reserved old copy,
// whole or partly removed, and the staged new copy) is cleared before it is used again; the
// reserved copy is put back when it is the only one.
TEST_F(AuthorizedFileOperations, LeftoversOfAnInterruptedMoveAreClearedOrPutBack) {
    struct Row {
        const char* name;
        bool destinationStands;
        bool sourceVanishes;  // so that the new copy cannot be moved in
        bool result;
        const char* standing;  // the marker at the destination afterwards
    };
    const Row rows[] = {
        {"partly removed old copy beside the new one", true, false, true, "new"},
        {"old copy moved aside, nothing in place", false, false, true, "new"},
        {"old copy moved aside and the new one is gone", false, true, false, "older"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(sandbox.applications());
        const auto [source, destination] = oldAndNew("Quorvel.app");
        if (!row.destinationStands) fs::remove_all(destination);
        const fs::path reserved = reservedPathForMove(destination);
        Sandbox::makeApp(reserved, "com.quorvel.quorvel", "older");
        if (row.destinationStands) fs::remove(reserved / "Contents" / "Info.plist");
        Sandbox::makeApp(earlierVersionsStagingPath(destination), "com.quorvel.quorvel", "half");
        if (row.sourceVanishes) qv_platform::AuthorizationServices::setShared(std::make_shared<SourceVanishes>(source));
        LogCapture logs;

        EXPECT_EQ(moveItemWithPrivileges(source, destination), row.result);
        EXPECT_EQ(marker(destination), row.standing);
        EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{"Quorvel.app"});
        qv_platform::AuthorizationServices::setShared(nullptr);
    }
}

// The privileged steps never act through a link: not through a linked folder on the way to the
// item, nor into a Trash folder that is a link or not the user's own, and the archive keeps
// links as links instead of reading what they lead to.
TEST_F(AuthorizedFileOperations, PrivilegedStepsDoNotActThroughLinks) {
    const fs::path outside = sandbox.root() / "outside";
    Sandbox::makeApp(outside / "Agent", "com.quorvel.agent", "outside");
    Sandbox::write(outside / "secret", "the superuser's secret");
    fs::create_directories(sandbox.home() / "Library");
    fs::create_directory_symlink(outside, sandbox.home() / "Library" / "Linked");
    // Her link: she could point it anywhere by the time the command runs.
    ASSERT_EQ(lchown((sandbox.home() / "Library" / "Linked").c_str(), 65534, 65534), 0);
    LogCapture logs;

    const fs::path linked = sandbox.home() / "Library" / "Linked" / "Agent";
    EXPECT_FALSE(trashItemWithPrivileges(linked, outside / "secret"));
    EXPECT_FALSE(moveItemWithPrivileges(downloads() / "x.app", linked));
    EXPECT_FALSE(zipItemWithPrivileges(linked, "Agent.zip"));
    EXPECT_EQ(logs.count("ERROR", "Refusing a privileged step on a path through a link: " +
                                      qv_core_logging::replaceUserDirectoryWithTilde(linked.string())),
              2u);
    EXPECT_EQ(marker(outside / "Agent"), "outside");
    EXPECT_EQ(entries(outside).size(), 2u);
    // The same item, on a way without her link, is taken.
    EXPECT_TRUE(zipItemWithPrivileges(outside / "Agent", "Agent.zip"));
    EXPECT_TRUE(fs::is_regular_file(outside / "Agent.zip"));

    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    Sandbox::makeApp(item, "com.quorvel.quorvel7");
    fs::create_symlink(outside / "secret", item / "Contents" / "Resources" / "link");
    ASSERT_TRUE(zipItemWithPrivileges(item, "Quorvel 7.app.zip"));
    const fs::path unpacked = sandbox.root() / "unpacked";
    fs::create_directories(unpacked);
    ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/unzip", {"-qq", (sandbox.applications() / "Quorvel 7.app.zip").string()},
                                           unpacked),
              0);
    // Named from the item down, as the plain archive names them.
    const fs::path archived = unpacked / "Quorvel 7.app" / "Contents" / "Resources" / "link";
    EXPECT_TRUE(fs::is_symlink(archived));
}

// The privileged unpacking leaves the superuser's copy, without write for others or set-id
// bits, in a folder that only the superuser may write; it takes only a plain archive.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingStagesTheSuperusersCopy) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path bundle = downloads() / "pack" / "Quorvel.app";
    Sandbox::makeApp(bundle, "com.quorvel.quorvel", "new");
    chmod((bundle / "Contents" / "MacOS" / "app").c_str(), 06777);
    const fs::path folder = sandbox.root() / "user folder";
    fs::create_directories(folder);
    ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", (folder / "a.zip").string(), "Quorvel.app"},
                                           bundle.parent_path()),
              0);
    ASSERT_EQ(chown((folder / "a.zip").c_str(), 65534, 65534), 0);
    const fs::path stage = sandbox.applications() / ".stage";
    const fs::path destination = sandbox.applications() / "Quorvel.app";
    LogCapture logs;

    ASSERT_TRUE(unpack(folder / "a.zip", stage, destination));
    struct stat st{};
    ASSERT_EQ(lstat(stage.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    for (const auto& entry : fs::recursive_directory_iterator(stage)) {
        ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << entry.path();
        EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH | S_ISUID | S_ISGID), 0u) << entry.path();
    }
    EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
    auto staged = entries(stage);
    std::sort(staged.begin(), staged.end());
    EXPECT_EQ(staged, (std::vector<fs::path>{std::string(kUnpackedProofName), "Quorvel.app"}));
    // Her archive is read, not taken: its name stays hers to remove.
    EXPECT_EQ(entries(folder), std::vector<fs::path>{"a.zip"});
    EXPECT_TRUE(removeStagingFolderWithPrivileges(stage));
    EXPECT_FALSE(fs::exists(stage));
    // Empty and "." components in the way to the folder do not count as another folder.
    const fs::path spelled = sandbox.applications().string() + "//./.stage";
    ASSERT_TRUE(unpack(folder / "a.zip", spelled, destination));
    EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
    EXPECT_TRUE(removeStagingFolderWithPrivileges(spelled));
    EXPECT_FALSE(fs::exists(stage));

    // The modes are fixed on what was unpacked, never on what its links lead to: links at the
    // top of the archive and inside the bundle to files that only the superuser may read.
    const fs::path top = sandbox.root() / "top secret";
    const fs::path inner = sandbox.root() / "inner secret";
    for (const fs::path& secret : {top, inner}) {
        Sandbox::write(secret, "secret");
        ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    }
    fs::create_symlink(top, bundle.parent_path() / "top");
    fs::create_symlink(inner, bundle / "Contents" / "inner");
    fs::remove(folder / "a.zip");
    ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", (folder / "a.zip").string(), "Quorvel.app", "top"},
                                           bundle.parent_path()),
              0);
    unpack(folder / "a.zip", stage, destination);
    for (const fs::path& secret : {top, inner}) {
        ASSERT_EQ(stat(secret.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << secret;
    }
    removeStagingFolderWithPrivileges(stage);
    EXPECT_FALSE(fs::exists(stage));

    // A dangling link in place of the archive gives nothing to unpack (a tool failed, told as
    // such), and a staging folder reached through a link is refused.
    fs::create_symlink(sandbox.root() / "elsewhere.zip", folder / "b.zip");
    EXPECT_EQ(unpacking(folder / "b.zip", stage, destination).failure, UnpackFailure::Failed);
    EXPECT_FALSE(fs::exists(stage / "Quorvel.app"));
    fs::create_directory_symlink(sandbox.applications(), downloads() / "linked stage");
    EXPECT_FALSE(unpack(folder / "b.zip", downloads() / "linked stage" / ".stage", destination));
}

// Whether the open folder proves itself the staging folder of the unpacking with the token.
bool provesItself(const fs::path& folder, const std::string& token) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool proven = fd >= 0 && isTheFolderTheUnpackingMade(fd, token);
    if (fd >= 0) close(fd);
    return proven;
}

// The staging folder proves itself the one that this run's unpacking made, wherever its name is
// by then: the superuser's, closed to others, with its proof of this run's token and of its own
// identity. Her folder at the name with a copy of that proof, the superuser's staging folder of
// an earlier run, and the folder once others may write in it do not.
TEST_F(AuthorizedFileOperations, TheStagingFolderProvesItselfTheOneThisRunsUnpackingMade) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    const fs::path stage = sandbox.applications() / ".stage";
    const fs::path earlier = sandbox.applications() / "earlier";
    const fs::path hers = sandbox.applications() / "hers";
    const fs::path destination = sandbox.applications() / "Quorvel.app";
    const auto earlierUnpacking = unpacking(downloads() / "a.zip", stage, destination);
    ASSERT_TRUE(earlierUnpacking);
    const std::string earlierToken = earlierUnpacking.token;
    fs::rename(stage, earlier);
    const auto unpacked = unpacking(downloads() / "a.zip", stage, destination);
    ASSERT_TRUE(unpacked);
    const std::string token = unpacked.token;
    EXPECT_NE(token, earlierToken);
    Sandbox::makeApp(hers / "Quorvel.app", "com.quorvel.quorvel", "hers");
    fs::copy_file(stage / kUnpackedProofName, hers / kUnpackedProofName);

    EXPECT_TRUE(provesItself(stage, token));
    EXPECT_TRUE(provesItself(earlier, earlierToken));
    EXPECT_FALSE(provesItself(earlier, token));
    EXPECT_FALSE(provesItself(hers, token));
    EXPECT_FALSE(provesItself(stage, ""));
    ASSERT_EQ(chmod(stage.c_str(), 0775), 0);
    EXPECT_FALSE(provesItself(stage, token));

    // An archive that brings an entry at the proof's name (a link to a file of hers, which a
    // proof written through it would change) is not unpacked.
    ASSERT_TRUE(removeStagingFolderWithPrivileges(stage));
    const fs::path target = sandbox.root() / "target";
    Sandbox::write(target, "hers");
    fs::create_symlink(target, downloads() / "pack" / kUnpackedProofName);
    ASSERT_EQ(qv_platform::runChildProcess(
                  "/usr/bin/zip", {"-qry", (downloads() / "b.zip").string(), "Quorvel.app", std::string(kUnpackedProofName)},
                  downloads() / "pack"),
              0);
    LogCapture logs;
    EXPECT_EQ(unpacking(downloads() / "b.zip", stage, destination).failure, UnpackFailure::Failed);
    EXPECT_FALSE(fs::exists(stage));
    EXPECT_EQ(Sandbox::read(target), "hers");
    // Why, in the count's words, from the installer's own count of her download.
    EXPECT_EQ(logs.count("ERROR", "Refusing to unpack " + (downloads() / "b.zip").string() +
                                      ": the count found a name the unpacking keeps for its own files; the archive "
                                      "must be made again, and downloading it again cannot help"),
              1u);
}

// The archive reaches the superuser with the run's own rights: one its account may not read is
// not unpacked, even through a link of hers to it.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingReadsTheArchiveAsTheRunsAccount) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path bundle = downloads() / "pack" / "Quorvel.app";
    Sandbox::makeApp(bundle, "com.quorvel.quorvel", "the superuser's");
    const fs::path secret = sandbox.root() / "outside" / "secret.zip";
    fs::create_directories(secret.parent_path());
    ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", secret.string(), "Quorvel.app"}, bundle.parent_path()), 0);
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    const fs::path hers = sandbox.root() / "her folder";
    fs::create_directories(hers);
    ASSERT_EQ(chown(hers.c_str(), 65534, 65534), 0);
    const fs::path stage = sandbox.applications() / ".stage";
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> place;
    };
    const Row rows[] = {
        {"the superuser's archive in her folder", [&](const fs::path& at) { fs::copy_file(secret, at); }},
        {"her link to it", [&](const fs::path& at) { fs::create_symlink(secret, at); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(stage);
        fs::remove(hers / "a.zip");
        row.place(hers / "a.zip");
        const int result = runInChild(
            sandbox.root() / "system.log",
            [] {
                if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3);
            },
            [&] { return unpack(hers / "a.zip", stage, sandbox.applications() / "Quorvel.app"); });
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(fs::exists(stage / "Quorvel.app"));
        EXPECT_TRUE(fs::exists(secret));
    }
}

TEST_F(AuthorizedFileOperations, MissingItemsNeedNothing) {
    LogCapture logs;
    EXPECT_TRUE(trashItemAtPathWithAuthentication(sandbox.applications() / "Quorvel 7.app"));
    EXPECT_TRUE(zipItemAtPathWithAuthentication(sandbox.applications() / "Quorvel 7.app", 5));
    EXPECT_TRUE(zipAndTrashItemAtPathWithAuthentication(sandbox.applications() / "Quorvel 7.app"));
    EXPECT_TRUE(logs.systemLines().empty());
    EXPECT_EQ(logs.countLevel("ERROR"), 0u);
}

// Archives already present beside the item, the limit, and what the archive step does.
TEST_F(AuthorizedFileOperations, ArchiveNamesAndTheFiveArchiveLimit) {
    struct Row {
        std::vector<std::string> present;
        std::int64_t limit;
        bool result;
        std::string written;
    };
    const Row rows[] = {
        {{}, 5, true, "Quorvel 7.app.zip"},
        {{"Quorvel 7.app.zip"}, 5, true, "Quorvel 7.app.2.zip"},
        {{"Quorvel 7.app.zip", "Quorvel 7.app.2.zip", "Quorvel 7.app.4.zip"}, 5, true, "Quorvel 7.app.3.zip"},
        {{"Quorvel 7.app.zip", "Quorvel 7.app.2.zip", "Quorvel 7.app.3.zip", "Quorvel 7.app.4.zip",
          "Quorvel 7.app.5.zip"},
         5, false, ""},
        {{"Quorvel 7.app.zip"}, 1, false, ""},
        {{"Quorvel 7.app.zip"}, 0, false, ""},
    };
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    for (const auto& row : rows) {
        fs::remove_all(sandbox.applications());
        Sandbox::makeApp(item, "com.quorvel.quorvel7");
        for (const auto& name : row.present) Sandbox::write(sandbox.applications() / name, "old archive");
        LogCapture logs;
        EXPECT_EQ(zipItemAtPathWithAuthentication(item, row.limit), row.result);
        if (row.result) {
            EXPECT_GT(fs::file_size(sandbox.applications() / row.written), std::uintmax_t{11}) << row.written;
        } else {
            EXPECT_EQ(entries(sandbox.applications()).size(), row.present.size() + 1);
            EXPECT_EQ(logs.count("ERROR", "User already has " + std::to_string(row.present.size()) +
                                              " copies of Quorvel 7.app zipped, we will stop zipping"),
                      1u);
        }
    }
}

TEST_F(AuthorizedFileOperations, FiveArchivesLeaveThePreviousVersionInPlace) {
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    Sandbox::makeApp(item, "com.quorvel.quorvel7");
    Sandbox::write(sandbox.applications() / "Quorvel 7.app.zip", "a");
    for (int k = 2; k <= 5; ++k) Sandbox::write(sandbox.applications() / ("Quorvel 7.app." + std::to_string(k) + ".zip"), "a");
    LogCapture logs;
    EXPECT_FALSE(zipAndTrashItemAtPathWithAuthentication(item));
    EXPECT_TRUE(fs::exists(item));
    EXPECT_EQ(logs.count("ERROR", "Cannot zip " + item.string()), 1u);
}

TEST_F(AuthorizedFileOperations, FailedPlainReplaceLogsThreeLinesAndRegistersNothing) {
    class CountingServices : public qv_platform::LaunchServices {
    public:
        std::int32_t registerURL(const fs::path&, bool) override {
            ++calls;
            return 0;
        }
        int calls = 0;
    };
    auto services = std::make_shared<CountingServices>();
    qv_platform::LaunchServices::setShared(services);
    LogCapture logs;
    EXPECT_FALSE(moveToPathWithAuthentication(downloads() / "missing.app", sandbox.applications() / "Quorvel.app"));
    EXPECT_EQ(logs.countLevel("ERROR"), 3u);
    EXPECT_EQ(logs.count("ERROR", "Source path = " + (downloads() / "missing.app").string()), 1u);
    EXPECT_EQ(logs.count("ERROR", "Destination path = " + (sandbox.applications() / "Quorvel.app").string()), 1u);
    EXPECT_EQ(services->calls, 0);
}

TEST_F(AuthorizedFileOperations, RefusedRegistrationFailsTheMove) {
    class Refusing : public qv_platform::LaunchServices {
    public:
        std::int32_t registerURL(const fs::path&, bool) override { return -10810; }
    };
    qv_platform::LaunchServices::setShared(std::make_shared<Refusing>());
    const fs::path source = downloads() / "Quorvel.app";
    Sandbox::makeApp(source, "com.quorvel.quorvel", "new");
    LogCapture logs;
    EXPECT_FALSE(moveToPathWithAuthentication(source, sandbox.applications() / "Quorvel.app"));
    EXPECT_EQ(marker(sandbox.applications() / "Quorvel.app"), "new");
    EXPECT_EQ(logs.count("DEBUG", "Registration to Launch services failed with -10810"), 1u);
}

// A plain zip that fails (here: the archive outgrows the file-size limit) falls back to the
// privileged archive.
TEST_F(AuthorizedFileOperations, FailedPlainZipFallsBackToThePrivilegedArchive) {
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    Sandbox::makeApp(item, "com.quorvel.quorvel7");
    std::mt19937 random(7);
    std::string noise(1 << 20, 0);
    for (char& c : noise) c = static_cast<char>(random());
    Sandbox::write(item / "Contents" / "Resources" / "large", noise);
    ScopedEnv refuse("QV_AUTHORIZATION_REFUSE", "1");
    const fs::path systemLog = sandbox.root() / "system.log";
    LogCapture logs;
    const int result = runInChild(
        systemLog,
        [] {
            const rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        },
        [&] { return zipItemAtPathWithAuthentication(item, 5); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(logs.count("ERROR", "Cannot zip path without authorization. Requesting user autorization. Quorvel 7.app"), 1u);
    EXPECT_NE(Sandbox::read(systemLog).find("Running shell command with authorization: 'archive.sh'\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(item));
}

TEST_F(AuthorizedFileOperations, ReadOnlyDestinationTakesThePrivilegedPath) {
    const auto [source, destination] = oldAndNew("Quorvel.app");
    chmod(destination.c_str(), 0555);
    chmod(sandbox.applications().c_str(), 0555);
    const fs::path systemLog = sandbox.root() / "system.log";
    std::optional<ScopedEnv> refuse;
    // Without the superuser's rights the elevation tool would ask for a password: refuse it.
    if (geteuid() != 0) refuse.emplace("QV_AUTHORIZATION_REFUSE", "1");

    // As root, the real user becomes nobody (so access(2) finds the folder read-only) while the
    // effective user stays the superuser, as an installer granted the rights would be.
    const int result = runInChild(
        systemLog,
        [] {
            if (geteuid() == 0 && setreuid(65534, 0) != 0) _exit(3);
        },
        [source = source, destination = destination] { return moveToPathWithAuthentication(source, destination); });

    const std::string log = Sandbox::read(systemLog);
    // One record, naming the command.
    EXPECT_NE(log.find("Running shell command with authorization: '" + std::string(kMoveCommand.name) +
                       "'\n"),
              std::string::npos);
    if (geteuid() == 0) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(marker(destination), "new");
        EXPECT_FALSE(fs::exists(source));
    } else {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(marker(destination), "old");
    }
    EXPECT_FALSE(fs::exists(reservedPathForMove(destination)));
}

// Authorization services that, as the elevation tool starts the command, put a link to another
// folder in place of a folder that the step was checked on, as a user can swap a folder of hers
// at that moment. putBack() undoes it.
class FolderBecomesALink : public qv_platform::AuthorizationServices {
public:
    FolderBecomesALink(fs::path folder, fs::path target) : folder_(std::move(folder)), target_(std::move(target)) {}
    qv_platform::OSStatus executeWithPrivileges(qv_platform::AuthorizationRef authorization, const char* tool,
                                                std::uint32_t flags, char* const* arguments, pid_t* child) override {
        swap();
        return AuthorizationServices::executeWithPrivileges(authorization, tool, flags, arguments, child);
    }
    void swap() const {
        fs::rename(folder_, aside());
        fs::create_directory_symlink(target_, folder_);
        // Hers, as only she would put it there.
        EXPECT_EQ(lchown(folder_.c_str(), 65534, 65534), 0);
    }
    void putBack() const {
        if (!fs::is_symlink(folder_)) return;
        fs::remove(folder_);
        fs::rename(aside(), folder_);
    }

private:
    fs::path aside() const { return folder_.string() + ".aside"; }
    fs::path folder_;
    fs::path target_;
};

// Every path below the folder with its kind and content (a FIFO, a socket or a device unread).
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> items;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto& path = entry.path();
        items[path.string()] = entry.is_symlink()        ? "link " + fs::read_symlink(path).string()
                               : entry.is_directory()    ? "folder"
                               : entry.is_regular_file() ? Sandbox::read(path)
                                                         : "other";
    }
    return items;
}

// Her link to a folder of the superuser's, put at the name of the archive's folder, whether before
// the unpacking step is judged or as its command starts: the step is refused with its record, and
// the superuser's file of the archive's name stays where it is, untouched.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingTakesNothingThroughHerLinkAtTheArchivesFolder) {
    const fs::path roots = sandbox.root() / "outside";
    const fs::path stage = sandbox.applications() / ".stage";
    const fs::path destination = sandbox.applications() / "Quorvel.app";
    const std::string shown = qv_core_logging::replaceUserDirectoryWithTilde(downloads().string());
    struct Row {
        const char* name;
        bool asTheCommandStarts;
        std::string record;
    };
    const Row rows[] = {
        {"before the step is judged", false, "Refusing a privileged step on a path through a link: " + shown},
        {"as its command starts", true,
         "Refusing a privileged step in " + shown + ": it is no longer the folder that was checked"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& folder : {roots, downloads(), fs::path(downloads().string() + ".aside")})
            fs::remove_all(folder);
        Sandbox::makeApp(roots / "pack" / "Quorvel.app", "com.quorvel.quorvel", "the superuser's");
        ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", (roots / "a.zip").string(), "Quorvel.app"},
                                               roots / "pack"),
                  0);
        Sandbox::write(downloads() / "a.zip", "hers");
        const auto before = snapshot(roots);
        const auto services = std::make_shared<FolderBecomesALink>(downloads(), roots);
        if (row.asTheCommandStarts)
            qv_platform::AuthorizationServices::setShared(services);
        else
            services->swap();
        LogCapture logs;

        // Told as the refusal it is, not a failed authorization.
        EXPECT_EQ(unpacking(downloads() / "a.zip", stage, destination).failure, UnpackFailure::Refused);
        qv_platform::AuthorizationServices::setShared(nullptr);
        services->putBack();
        EXPECT_EQ(logs.count("ERROR", row.record), 1u);
        EXPECT_EQ(logs.systemLines().empty(), !row.asTheCommandStarts);  // no password asked for
        EXPECT_EQ(snapshot(roots), before);
        EXPECT_FALSE(fs::exists(stage / "Quorvel.app"));
    }
}

// Where other accounts may add names, any name a privileged step moves, clears or writes may hold
// another account's item: each step refuses such a folder (the destination's or the source's),
// sticky or not, before it asks for a password, with one record naming the folder.
TEST_F(AuthorizedFileOperations, PrivilegedStepsRefuseFoldersWhereOthersMayAddNames) {
    const auto [source, destination] = oldAndNew("Quorvel.app");
    const fs::path reserved = reservedPathForMove(destination);
    Sandbox::makeApp(reserved, "com.quorvel.quorvel", "his");
    const fs::path stage = sandbox.applications() / ".stage";
    Sandbox::write(stage / "his", "his");
    Sandbox::write(downloads() / "a.zip", "archive");
    Sandbox::write(destination.string() + ".zip", "archive");
    const auto before = entries(sandbox.applications());
    const std::string refusal = "Refusing a privileged step in " + sandbox.applications().string() +
                                ": other accounts may add items there";
    for (const mode_t mode : {01777, 0775, 0757}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(chmod(sandbox.applications().c_str(), mode), 0);
        LogCapture logs;

        EXPECT_FALSE(moveItemWithPrivileges(source, destination));
        EXPECT_FALSE(unpack(downloads() / "a.zip", stage, destination));
        EXPECT_FALSE(removeStagingFolderWithPrivileges(stage));
        EXPECT_FALSE(trashArchived(destination));
        EXPECT_FALSE(zipItemWithPrivileges(destination, "Quorvel.app.2.zip"));

        EXPECT_EQ(logs.count("ERROR", refusal), 5u);
        EXPECT_TRUE(logs.systemLines().empty());
        EXPECT_EQ(marker(reserved), "his");
        EXPECT_EQ(Sandbox::read(stage / "his"), "his");
        EXPECT_EQ(marker(destination), "old");
        EXPECT_EQ(entries(sandbox.applications()).size(), before.size());
    }
    ASSERT_EQ(chmod(sandbox.applications().c_str(), 0755), 0);
    ASSERT_EQ(chmod(downloads().c_str(), 0777), 0);
    LogCapture logs;
    EXPECT_FALSE(moveItemWithPrivileges(source, destination));
    EXPECT_FALSE(unpack(downloads() / "a.zip", stage, destination));
    EXPECT_EQ(logs.count("ERROR", "Refusing a privileged step in " + downloads().string() +
                                      ": other accounts may add items there"),
              2u);
    EXPECT_EQ(marker(source), "new");
    EXPECT_EQ(marker(reserved), "his");
}

// The superuser acts only on what is the user's or its own: another account's item, or an
// archive in another account's folder, is refused before the password is asked for, with one
// record that names it, and stays as it was.
TEST_F(AuthorizedFileOperations, PrivilegedStepsRefuseAnotherAccountsItemsBeforeAskingTheirPassword) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const auto [source, destination] = oldAndNew("Quorvel.app");
    const fs::path theirs = sandbox.root() / "theirs";
    Sandbox::write(theirs / "a.zip", "archive");
    giveToAnotherAccount(destination);
    giveToAnotherAccount(theirs);
    const auto refusal = [](const fs::path& path) {
        return "Refusing a privileged step on " + qv_core_logging::replaceUserDirectoryWithTilde(path.string()) +
               ": it is neither the user's nor the superuser's";
    };
    LogCapture logs;

    EXPECT_FALSE(moveItemWithPrivileges(source, destination));
    EXPECT_FALSE(zipItemWithPrivileges(destination, "Quorvel.app.zip"));
    EXPECT_FALSE(trashArchived(destination));
    EXPECT_FALSE(unpack(theirs / "a.zip", sandbox.applications() / ".stage", sandbox.applications() / "New.app"));

    EXPECT_EQ(logs.count("ERROR", refusal(destination)), 3u);
    EXPECT_EQ(logs.count("ERROR", refusal(theirs)), 1u);
    EXPECT_TRUE(logs.systemLines().empty());
    EXPECT_EQ(marker(destination), "old");
    EXPECT_EQ(marker(source), "new");
    EXPECT_EQ(entries(sandbox.applications()), (std::vector<fs::path>{"Quorvel.app", "Quorvel.app.zip"}));
}

// In a run of another account's, an item of the superuser's at a name that a step replaces,
// trashes or archives is acted on only when it is a copy of the application, by the bundle
// identifier that the superuser alone can have written in it: the superuser's other application
// at one of those names, or a bundle of its whose Info.plist is hers, is refused before the
// password is asked for, with one record, and stays.
TEST_F(AuthorizedFileOperations, TheSuperusersItemsAreActedOnOnlyAsCopiesOfTheApplication) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path roots = sandbox.root() / "Apps";
    const fs::path systemLog = sandbox.root() / "system.log";
    using Step = std::function<bool(const fs::path& item)>;
    const Step move = [&](const fs::path& item) { return moveItemWithPrivileges(downloads() / "Quorvel.app", item); };
    const Step trash = [](const fs::path& item) { return trashArchived(item); };
    const Step archive = [](const fs::path& item) {
        return zipItemWithPrivileges(item, item.filename().string() + ".zip");
    };
    struct Row {
        const char* name;
        const char* item;
        const char* identifier;
        bool herInfo;
        Step step;
        bool acted;
    };
    const Row rows[] = {
        {"the move over another application", "Quorvel.app", "org.example.tool", false, move, false},
        {"the trash of another application", "Quorvel 7.app", "org.example.tool", false, trash, false},
        {"the archive of another application", "Quorvel 7.app", "org.example.tool", false, archive, false},
        {"the move over a bundle whose Info.plist is roots", "Quorvel.app", "com.quorvel.quorvel", true, move, false},
        {"the move over the installed copy", "Quorvel.app", "com.quorvel.quorvel", false, move, true},
        {"the trash of the previous version", "Quorvel 7.app", "com.quorvel.quorvel7", false, trash, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& path : {roots, downloads(), systemLog}) fs::remove_all(path);
        Sandbox::makeApp(downloads() / "Quorvel.app", "com.quorvel.quorvel", "new");
        const fs::path item = roots / row.item;
        Sandbox::makeApp(item, row.identifier, "roots");
        if (row.herInfo) giveToAnotherAccount(item / "Contents");
        const std::string refusal = "Refusing a privileged step on " +
                                    qv_core_logging::replaceUserDirectoryWithTilde(item.string()) +
                                    ": it is the superuser's and not a copy of Quorvel";

        const int result = runInChild(
            systemLog, [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] {
                LogCapture logs;
                return row.step(item) == row.acted && logs.count("ERROR", refusal) == (row.acted ? 0u : 1u) &&
                       logs.systemLines().empty() == !row.acted;  // the password asked for only then
            });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(fs::exists(item) && marker(item) == "roots", !row.acted);
    }
}

// Authorization services that act as the elevation tool starts the command, as a user can at that
// moment.
class ActsAsTheCommandStarts : public qv_platform::AuthorizationServices {
public:
    explicit ActsAsTheCommandStarts(std::function<void()> act) : act_(std::move(act)) {}
    qv_platform::OSStatus executeWithPrivileges(qv_platform::AuthorizationRef authorization, const char* tool,
                                                std::uint32_t flags, char* const* arguments, pid_t* child) override {
        act_();
        return AuthorizationServices::executeWithPrivileges(authorization, tool, flags, arguments, child);
    }

private:
    std::function<void()> act_;
};

// Mounts made from here on are this test process's own and its children's.
bool ownMountNamespace() {
    static const bool own = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

// The tool replaced, for this test process and what it starts (a mount namespace of its own), by a
// script that runs the real tool ($REAL) and then, when its arguments hold the mark, the action:
// a user acting at that point of a command, with no timing involved. What `before` says runs
// before the real tool.
class WrappedTool {
public:
    WrappedTool(const fs::path& work, const std::string& tool, const std::string& mark, const std::string& action,
                const std::string& before = "")
        : tool_(tool) {
        const bool ownNamespace = ownMountNamespace();
        const std::string name = fs::path(tool).filename().string();
        const fs::path real = work / ("real-" + name);
        fs::create_directories(work);
        fs::copy_file(tool, real, fs::copy_options::overwrite_existing);
        const fs::path script = work / ("wrapped-" + name);
        Sandbox::writeScript(script, "REAL='" + real.string() + "'\n" + before + "\n\"$REAL\" \"$@\"; status=$?\ncase \"$*\" in *'" +
                                         mark + "'*) " + action + ";; esac\nexit $status");
        mounted_ = ownNamespace && mount(script.c_str(), tool_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~WrappedTool() {
        if (mounted_) umount2(tool_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string tool_;
    bool mounted_ = false;
};

// What the plain step's zip says when it fails is a record of the log, not a line of its own on the
// installer's standard error (the window's terminal): here an archive name too long to make. zip
// gives its own errors on standard output; where zip can be wrapped (the superuser), it says
// something on standard error too, which has to reach the same record.
TEST_F(AuthorizedFileOperations, FailedPlainZipsMessagesGoToTheLog) {
    const fs::path item = sandbox.applications() / (std::string(250, 'Q') + ".app");
    Sandbox::makeApp(item, "com.quorvel.quorvel7");
    ScopedEnv refuse("QV_AUTHORIZATION_REFUSE", "1");
    std::optional<WrappedTool> zip;
    if (geteuid() == 0)
        zip.emplace(sandbox.root() / "tools", "/usr/bin/zip", "", ":", "echo 'zip warning: said on standard error' >&2");
    const bool wrapped = zip && zip->mounted();
    LogCapture logs;
    EXPECT_FALSE(zipItemAtPathWithAuthentication(item, 5));
    const auto& lines = logs.productLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) {
                                return line.find(" INFO ") != std::string::npos &&
                                       line.find("zip said: ") != std::string::npos &&
                                       line.find("Could not create output file") != std::string::npos &&
                                       (!wrapped || line.find("said on standard error") != std::string::npos);
                            }),
              1);
    for (const auto& line : lines) EXPECT_FALSE(line.starts_with("zip")) << line;
}

// The archive reaches its name by a rename alone, one that never replaces what stands there: a
// link or a folder that the user puts at the name as the step starts stays as it is, never
// written through, with one record. The folder that the archive was made in goes either way.
TEST_F(AuthorizedFileOperations, PrivilegedArchiveNeverWritesThroughWhatStandsAtItsName) {
    const fs::path outside = sandbox.root() / "outside";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path archive = sandbox.applications() / "Quorvel 7.app.zip";
    struct Row {
        const char* name;
        std::function<void()> plant;
        std::function<bool()> intact;
    };
    const Row rows[] = {
        {"a dangling link", [&] { fs::create_symlink(outside / "made.zip", archive); },
         [&] { return fs::read_symlink(archive) == outside / "made.zip"; }},
        {"a link to an existing file", [&] { fs::create_symlink(outside / "secret", archive); },
         [&] { return fs::read_symlink(archive) == outside / "secret"; }},
        {"a folder", [&] { Sandbox::write(archive / "kept", "kept"); },
         [&] { return Sandbox::read(archive / "kept") == "kept"; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(sandbox.applications());
        fs::remove_all(outside);
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::write(outside / "secret", "the superuser's secret");
        const auto before = snapshot(outside);
        qv_platform::AuthorizationServices::setShared(std::make_shared<ActsAsTheCommandStarts>(row.plant));
        LogCapture logs;

        EXPECT_FALSE(zipItemWithPrivileges(item, "Quorvel 7.app.zip"));
        qv_platform::AuthorizationServices::setShared(nullptr);
        EXPECT_EQ(snapshot(outside), before);
        EXPECT_FALSE(holdsAnInstallerName(sandbox.applications()));
        EXPECT_TRUE(row.intact());
        EXPECT_EQ(logs.count("ERROR", "Cannot put the archive " +
                                          qv_core_logging::replaceUserDirectoryWithTilde(archive.string()) +
                                          " in its place"),
                  1u);
    }
}

// Each command proves the folder it acts in the superuser's own as it enters it, not only the
// folder that was checked: made hers as the command starts, though it is the same folder at the
// same path, it ends the command with that folder's status before anything is made, moved or
// removed, with one record. Her run.
TEST_F(AuthorizedFileOperations, ACommandRefusesTheFolderItActsInOnceItIsHers) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    giveToAnotherAccount(downloads());  // read by her cat
    const fs::path apps = sandbox.applications();
    const fs::path stage = apps / ".qv-item-staging-65534";
    const fs::path source = sandbox.root() / "staged" / "Quorvel.app";
    struct Row {
        const char* name;
        std::function<bool()> step;
    };
    const Row rows[] = {
        {"the unpacking", [&] { return unpack(downloads() / "a.zip", stage, apps / "Quorvel.app"); }},
        {"the move onto a free name", [&] { return moveItemWithPrivileges(source, apps / "Free.app"); }},
        {"the move over the installed copy", [&] { return moveItemWithPrivileges(source, apps / "Quorvel.app"); }},
        {"the staging folder's removal", [&] { return removeStagingFolderWithPrivileges(stage); }},
        {"the archive", [&] { return zipItemWithPrivileges(apps / "Quorvel 7.app", "Quorvel 7.app.2.zip"); }},
        {"the trash", [&] { return trashArchived(apps / "Quorvel 7.app"); }},
    };
    const std::string record =
        "Refusing a privileged step in " + apps.string() + ": it is no longer the folder that was checked";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        fs::remove_all(source);
        Sandbox::makeApp(apps / "Quorvel.app", "com.quorvel.quorvel", "old");
        Sandbox::makeApp(apps / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
        Sandbox::write(apps / "Quorvel 7.app.zip", "archive");
        Sandbox::write(stage / "staged", "staged");
        Sandbox::makeApp(source, "com.quorvel.quorvel", "new");
        const auto before = snapshot(apps);
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] {
                qv_platform::AuthorizationServices::setShared(std::make_shared<ActsAsTheCommandStarts>(
                    [&] { if (lchown(apps.c_str(), 65534, 65534) != 0) _exit(4); }));
                LogCapture logs;
                return !row.step() && logs.count("ERROR", record) == 1;
            });
        ASSERT_EQ(lchown(apps.c_str(), 0, 0), 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(snapshot(apps), before);
        EXPECT_EQ(marker(source), "new");
    }
}

// The superuser's writer writes no more than the item can need, as counted before it starts: an
// archive cut at the bound, or one that could not be written whole, is no archive of the item
// and is not put in place. Her item grows once it has been counted (more than the bound allows,
// of what deflate cannot shrink); the folder's file system has no room for the whole archive.
TEST_F(AuthorizedFileOperations, PrivilegedArchivePutsInPlaceOnlyAWholeArchiveWithinItsBound) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_TRUE(ownMountNamespace());
    const fs::path apps = sandbox.applications();
    const fs::path item = apps / "Quorvel 7.app";
    const fs::path noise = item / "Contents" / "Resources" / "noise";
    const auto random = [](std::size_t bytes) {
        std::mt19937 generator(11);
        std::string out(bytes, '\0');
        for (auto& c : out) c = static_cast<char>(generator());
        return out;
    };
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    const std::string grow = sandbox.root() / "grow";
    Sandbox::write(grow, random(200000));
    struct Row {
        const char* name;
        std::function<void()> prepare;
    };
    std::optional<WrappedTool> find;
    const Row rows[] = {
        {"her item grows once it is counted",
         [&] {
             find.emplace(sandbox.root() / "tools", "/usr/bin/find", "-printf %p",
                          "/bin/cat '" + grow + "' >> '" + noise.string() + "'");
             ASSERT_TRUE(find->mounted());
         }},
        {"no room for the whole archive",
         [&] { ASSERT_EQ(mount("tmpfs", apps.c_str(), "tmpfs", 0, "size=64k,mode=0755"), 0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        fs::create_directories(apps);
        row.prepare();
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::write(noise, random(40000));
        ASSERT_EQ(qv_platform::runChildProcess("/bin/chown", {"-R", "65534:65534", "Quorvel 7.app"}, apps), 0);
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.zip"); });
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(fs::exists(apps / "Quorvel 7.app.zip"));
        EXPECT_FALSE(holdsAnInstallerName(apps));
        find.reset();
        umount2(apps.c_str(), MNT_DETACH);
    }
}

void giveToAnotherAccount(const fs::path& path, uid_t account) {
    lchown(path.c_str(), account, account);
    for (const auto& entry : fs::recursive_directory_iterator(path)) lchown(entry.path().c_str(), account, account);
}

// Runs the action as her (65534) in a child of its own, which stays until stopped.
struct AsHerMeanwhile {
    explicit AsHerMeanwhile(const std::function<void()>& action) {
        pid = fork();
        if (pid == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            action();
            _exit(0);
        }
    }
    ~AsHerMeanwhile() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid_t pid;
};

// What she hands over reaches the superuser's archive through a pipe that the superuser's tool
// reads up to the bytes the installer counted, and for a limited time: her link to an endless
// file, a FIFO she holds open and never feeds, and a download of other than its counted size are
// refused, and nothing of the staging folder is left; her cat never writes into a file of the
// superuser's. The genuine download is copied whole whatever the pace of her cat: one that writes
// a thousand bytes at a time, with a pause, is read in whole blocks.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingTakesTheDownloadThroughABoundedPipe) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path hers = sandbox.root() / "her folder";
    const fs::path download = hers / "a.zip";
    const fs::path stage = sandbox.applications() / ".stage";
    const fs::path destination = sandbox.applications() / "Quorvel.app";
    const fs::path record = sandbox.root() / "cat output";
    Sandbox::makeApp(downloads() / "pack" / "Quorvel.app", "com.quorvel.quorvel", "new");
    const fs::path genuine = downloads() / "genuine.zip";
    ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", genuine.string(), "Quorvel.app"}, downloads() / "pack"), 0);
    const auto size = fs::file_size(genuine);
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    const fs::path slowly = sandbox.root() / "write slowly";
    WrappedTool cat(sandbox.root() / "tools", "/usr/bin/cat", "/dev/fd/8/",
                    "out=$(readlink /proc/$$/fd/1); case \"$out\" in pipe:*) echo pipe;; *) echo file;; esac >> '" +
                        record.string() + "'",
                    "[ ! -e '" + slowly.string() +
                        "' ] || { /usr/bin/perl -e 'open(my $f, \"<\", $ARGV[0]) or exit 1; my $n = 0; "
                        "while (read($f, my $b, 1000)) { syswrite(STDOUT, $b) or exit 1; "
                        "select(undef, undef, undef, 0.05) if ++$n == 1 } exit 0' \"$2\" || exit; "
                        "echo pipe >> '" + record.string() + "'; exit 0; }");
    ASSERT_TRUE(cat.mounted());
    // How much of it the superuser's dd wrote.
    const fs::path written = sandbox.root() / "dd wrote";
    WrappedTool dd(sandbox.root() / "tools", "/usr/bin/dd", "status=none",
                   "/usr/bin/stat -c %s archive.zip > '" + written.string() + "'");
    ASSERT_TRUE(dd.mounted());
    struct Row {
        const char* name;
        std::function<void()> place;  // at the download's name
        std::uintmax_t counted;
        std::uintmax_t holds;  // the bytes at the name
        bool silentWriter;
        bool unpacked;
        bool slowWriter = false;
    };
    const Row rows[] = {
        {"the genuine download", [&] { fs::copy_file(genuine, download); }, size, size, false, true},
        {"the genuine download, written slowly in small pieces", [&] { fs::copy_file(genuine, download); }, size, size,
         false, true, true},
        {"her link to an endless file", [&] { fs::create_symlink("/dev/zero", download); }, size, UINTMAX_MAX, false,
         false},
        {"more bytes than were counted", [&] { fs::copy_file(genuine, download); }, size - 1, size, false, false},
        {"fewer bytes than were counted", [&] { fs::copy_file(genuine, download); }, size + 1, size, false, false},
        {"a FIFO she holds open and never feeds", [&] { ASSERT_EQ(mkfifo(download.c_str(), 0600), 0); }, size, 0, true,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(hers);
        fs::remove_all(stage);
        fs::create_directories(hers);
        row.place();
        giveToAnotherAccount(hers);
        Sandbox::write(record, "");
        ASSERT_EQ(chmod(record.c_str(), 0666), 0);
        Sandbox::write(written, "");
        fs::remove(slowly);
        if (row.slowWriter) Sandbox::write(slowly, "");
        std::optional<AsHerMeanwhile> writer;
        if (row.silentWriter)
            writer.emplace([&] {
                const int fd = open(download.c_str(), O_WRONLY);
                (void)fd;
                pause();
            });
        const auto started = std::chrono::steady_clock::now();
        // A copy that fails says so, in its own record; the child ends as if unpacked without it.
        const std::string copyRecord = "Cannot unpack " + download.string() +
                                   ": the user's rights could not read it whole, or it is no longer the " +
                                   std::to_string(row.counted) + " bytes that were received";
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] {
                LogCapture logs;
                const bool unpacked = static_cast<bool>(unzipItemWithPrivileges(download, row.counted, stage, destination));
                return unpacked || logs.count("ERROR", copyRecord) != 1;
            });
        writer.reset();
        EXPECT_EQ(result, row.unpacked ? 0 : 1);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(row.silentWriter ? 30 : 10));
        EXPECT_EQ(fs::exists(stage), row.unpacked);
        if (row.unpacked) {
            EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
        }
        // At most one byte past what was counted.
        if (!row.silentWriter) {
            EXPECT_EQ(Sandbox::read(written), std::to_string(std::min(row.holds, row.counted + 1)) + "\n");
        }
        // Her cat, killed while it waits on her FIFO, gets no further.
        EXPECT_EQ(Sandbox::read(record), row.silentWriter ? "" : "pipe\n");
        EXPECT_FALSE(holdsAnInstallerName(sandbox.applications()));
    }
}

// Every tool that a command runs as her ends within its time: each is started by timeout, which
// kills it once the time is past, so that a tool of hers that she stops holds no step. The wrapped
// setpriv notes what started it, for a step that runs several tools as her: removing her item in
// the superuser's own place, part of which she made read-only (her own folders made writable,
// then removed).
TEST_F(AuthorizedFileOperations, EveryToolRunAsTheAccountEndsWithinItsTime) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path record = sandbox.root() / "started by";
    Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
    giveToAnotherAccount(item);
    ASSERT_EQ(chmod((item / "Contents").c_str(), 0555), 0);
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    WrappedTool setpriv(sandbox.root() / "tools", "/usr/bin/setpriv", "--clear-groups",
                        "tr '\\0' ' ' < /proc/$PPID/cmdline >> '" + record.string() + "'; echo >> '" +
                            record.string() + "'");
    ASSERT_TRUE(setpriv.mounted());
    const int result = runInChild(
        sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
        [&] { return trashArchived(item); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{"Quorvel 7.app.zip"});
    std::istringstream lines(Sandbox::read(record));
    int started = 0;
    for (std::string line; std::getline(lines, line); ++started) EXPECT_TRUE(line.starts_with("/usr/bin/timeout -s KILL ")) << line;
    EXPECT_GE(started, 2);
}

// Each tool of hers that removes her item is given 20 seconds beyond what the item needs, its bytes
// at 4 MiB a second and its names at 1000 a second: a small item's bound is 20, never 0, which
// timeout takes for no bound at all. The wrapped timeout notes the bound given to each tool of hers.
TEST_F(AuthorizedFileOperations, HerToolsRemovingHerItemAreBoundByTheTimeItNeeds) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path resources = item / "Contents" / "Resources";
    const fs::path record = sandbox.root() / "bounds";
    WrappedTool timeout(sandbox.root() / "tools", "/usr/bin/timeout", "-s KILL", ":",
                        "case \"$*\" in *' /usr/bin/setpriv --reuid='*) echo \"$3\" >> '" + record.string() +
                            "';; esac");
    ASSERT_TRUE(timeout.mounted());
    struct Row {
        const char* name;
        std::function<void()> fill;
        const char* bounds;  // one a line: her find and chmod, her find of many-named files, her find that removes
    };
    const Row rows[] = {
        {"a small item", [] {}, "20\n20\n20\n"},
        {"an item of more than 4 MiB", [&] { Sandbox::write(resources / "noise", std::string(5 << 20, 'n')); },
         "21\n21\n21\n"},
        {"an item of more than 1000 names",
         [&] {
             for (int k = 0; k < 1000; ++k) Sandbox::write(resources / ("r" + std::to_string(k)), "");
         },
         "21\n21\n21\n"},
        // Sums past 2^31, which awk's plain print writes as exponents that the shell cannot add.
        {"an item of more than 2 GiB", [&] { fs::resize_file(resources / "sparse", 3ull << 30); }, "788\n788\n788\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(sandbox.applications());
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::write(resources / "sparse", "");
        row.fill();
        giveToAnotherAccount(item);
        Sandbox::write(record, "");
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] { return trashArchived(item); });
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(fs::exists(item));
        EXPECT_EQ(Sandbox::read(record), row.bounds);
    }
}

// Each tool of the unpacking is ended once the time its work may take is past: the copy's cat and
// dd 20 seconds beyond what the download needs at 16 MiB a second; the count and unzip 20 beyond
// what the archive and what it inflates to need at 4 MiB a second, the count by the most that it
// may inflate (1032 bytes of each byte of the archive, within the room), unzip by what the count
// counted (and its entries at 1000 a second). A few KiB that inflate to 64 MiB show the bounds
// following what is inflated, not the archive, and 5,000 empty files unzip's following its
// entries. The wrapped timeout notes the bound it was given for each tool, and the bound is never
// waited out.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingBoundsEachToolByTheTimeItsWorkNeeds) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path stage = sandbox.applications() / ".stage";
    const fs::path record = sandbox.root() / "bounds";
    WrappedTool timeout(sandbox.root() / "tools", "/usr/bin/timeout", "-s KILL", ":",
                        "case \"$*\" in *' -- /usr/bin/perl '*) tool=count;; *' -- /usr/bin/unzip '*) tool=unzip;; "
                        "*' /bin/cat '*) tool=cat;; *' /bin/dd '*) tool=dd;; *) tool=other;; esac; "
                        "echo \"$tool $3\" >> '" + record.string() + "'");
    ASSERT_TRUE(timeout.mounted());
    struct Row {
        const char* name;
        std::string noise;  // beside the application
        const char* zipOptions;
        std::function<std::vector<std::string>(std::uintmax_t archive)> bounds;
        int emptyFiles = 0;  // beside the application too
    };
    const Row rows[] = {
        {"a small archive", "", "-qry0", [](std::uintmax_t) { return std::vector<std::string>{"cat 20", "count 20", "dd 20", "unzip 20"}; }},
        {"a few KiB of 64 MiB of zeros", std::string(64 << 20, '\0'), "-qry9",
         [](std::uintmax_t archive) {
             return std::vector<std::string>{"cat 20", "count " + std::to_string(20 + archive * 1033 / (4 << 20)), "dd 20",
                                             "unzip 36"};
         }},
        {"5,000 empty files", "", "-qry0",
         [](std::uintmax_t archive) {
             return std::vector<std::string>{"cat 20", "count " + std::to_string(20 + archive * 1033 / (4 << 20)), "dd 20",
                                             "unzip 25"};
         },
         5000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(downloads());
        fs::remove_all(stage);
        Sandbox::write(record, "");
        Sandbox::makeApp(downloads() / "pack" / "Quorvel.app", "com.quorvel.quorvel", "new");
        Sandbox::write(downloads() / "pack" / "Quorvel.app" / "Contents" / "Resources" / "noise", row.noise);
        for (int k = 0; k < row.emptyFiles; ++k)
            Sandbox::write(downloads() / "pack" / "Quorvel.app" / "Contents" / "Resources" / "empty" / std::to_string(k), "");
        ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {row.zipOptions, (downloads() / "a.zip").string(), "Quorvel.app"},
                                               downloads() / "pack"),
                  0);
        const auto archive = fs::file_size(downloads() / "a.zip");
        EXPECT_TRUE(unpack(downloads() / "a.zip", stage, sandbox.applications() / "Quorvel.app"));
        std::istringstream lines(Sandbox::read(record));
        std::vector<std::string> bounds;
        for (std::string line; std::getline(lines, line);) bounds.push_back(line);
        std::sort(bounds.begin(), bounds.end());
        EXPECT_EQ(bounds, row.bounds(archive));
    }
}

// The superuser removes an item by its own hand only when all of it, at every depth, is its own and
// closed to others; anything else is removed with her rights, the superuser then taking only what
// she emptied. So the superuser's previous version holding another account's folder deep inside
// is not deleted by her run: it stays at its name, and nothing stands at the installer's names.
// The previous version of the superuser's that holds another account's folder, which neither
// she nor the superuser's steps may remove, is judged before it is archived: no archive is made
// of it, run after run, it is not removed, and each step says why.
TEST_F(AuthorizedFileOperations, PrivilegedDeletionLeavesWhatTheAccountMayNotRemove) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path theirs = item / "Contents" / "Resources" / "theirs";
    Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
    Sandbox::write(theirs / "kept", "theirs");
    giveToAnotherAccount(theirs, 65533);
    const std::string record = "Leaving " + item.string() +
                               ": it holds items of another account's, which neither the user nor the superuser's steps "
                               "remove; an administrator can remove it";
    const auto asHer = [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); };
    for (int run = 0; run < 2; ++run) {
        const int archived = runInChild(sandbox.root() / "system.log", asHer, [&] {
            LogCapture logs;
            return zipItemWithPrivileges(item, "Quorvel 7.app.zip") || logs.count("ERROR", record) != 1;
        });
        EXPECT_EQ(archived, 1);
        EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{"Quorvel 7.app"});
    }
    const int result = runInChild(sandbox.root() / "system.log", asHer, [&] {
        LogCapture logs;
        return trashArchived(item) || logs.count("ERROR", record) != 1;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Sandbox::read(theirs / "kept"), "theirs");
    EXPECT_EQ(marker(item), "seven");
    EXPECT_FALSE(holdsAnInstallerName(sandbox.applications()));
}

// An access list (of a file, or a folder's default one) that lets the owner, the group and others
// in as its mode says, but the account not at all.
std::string listShuttingOut(uid_t account) {
    const auto entry = [](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &tag, 2);
        std::memcpy(bytes.data() + 2, &permissions, 2);
        std::memcpy(bytes.data() + 4, &id, 4);
        return bytes;
    };
    constexpr std::uint32_t kVersion = 2, kNoId = 0xffffffff;
    std::string list(reinterpret_cast<const char*>(&kVersion), 4);
    return list + entry(0x01, 6, kNoId) + entry(0x02, 0, account) + entry(0x04, 4, kNoId) + entry(0x10, 4, kNoId) +
           entry(0x20, 4, kNoId);
}

// Makes the superuser's file of her group (0644) below FOLDER at the depth where its name in the
// archive, from ITEM's name down, is 4,095 bytes, the longest that unzip writes, and its path from
// / past PATH_MAX; each folder on the way by its name from the one before. Gives it the access
// list that shuts her out.
void makeDeepFileShutToHer(const fs::path& item, const fs::path& folder) {
    std::string archived = fs::relative(folder, item.parent_path()).string() + "/";
    int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(at, 0);
    const std::string file = "secret";
    while (archived.size() + file.size() + 2 <= 4095) {
        const std::string name(std::min<std::size_t>(200, 4095 - file.size() - archived.size() - 1), 'd');
        ASSERT_EQ(mkdirat(at, name.c_str(), 0755), 0);
        const int next = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(at);
        ASSERT_GE(at = next, 0);
        archived += name + "/";
    }
    ASSERT_EQ(archived.size() + file.size(), 4095u);
    const int secret = openat(at, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    close(at);
    ASSERT_GE(secret, 0);
    const std::string bytes = "the superuser's secret";
    const std::string list = listShuttingOut(65534);
    const bool made = write(secret, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                      fchown(secret, 0, 65534) == 0 &&
                      fsetxattr(secret, "system.posix_acl_access", list.data(), list.size(), 0) == 0;
    close(secret);
    ASSERT_TRUE(made);
}

// The superuser's archive of its previous version is no more readable than what it holds: open to
// all only when every file is readable and every folder listable by every account (the owner's,
// the group's and the others' bits, with no access list that could shut one out), else the
// superuser's alone, so that her unzip -p prints none of a file that the superuser closed to her.
// The writer's own walk tells, at any depth. Her group owns the closed folder and its file.
TEST_F(AuthorizedFileOperations, TheSuperusersArchiveIsNoMoreReadableThanWhatItHolds) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path archive = sandbox.applications() / "Quorvel 7.app.zip";
    const fs::path closed = item / "Contents" / "Resources" / "closed";
    enum class List { none, onTheFile, onAFilePastPathMax, folderDefaultOnly };
    struct Row {
        const char* name;
        mode_t folder;  // of `closed`, which holds `secret`
        mode_t file;
        mode_t archive;
        List list = List::none;
    };
    const Row rows[] = {
        {"all of it readable by all", 0755, 0644, 0644},
        {"a file closed to others in a folder closed to others", 0700, 0600, 0600},
        {"a file closed to others in a folder open to all", 0755, 0600, 0600},
        {"a folder that others may not list", 0711, 0644, 0600},
        // Her group's bits are the ones that apply to her, whatever the others' allow.
        {"a file that her group may not read", 0755, 0604, 0600},
        {"a folder that her group may not list", 0705, 0644, 0600},
        {"a file whose access list shuts her out", 0755, 0644, 0600, List::onTheFile},
        {"the same at an archived name of 4,095 bytes", 0755, 0644, 0600, List::onAFilePastPathMax},
        // A default list is what new entries would take: it lets no one in or out of this one.
        {"a folder with a default list alone, all else open", 0755, 0644, 0644, List::folderDefaultOnly},
    };
    // Folders past PATH_MAX, which rm walks by descriptors.
    const auto clear = [&] {
        EXPECT_EQ(qv_platform::runChildProcess("/bin/rm", {"-rf", sandbox.applications().string()}, sandbox.root()), 0);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clear();
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::write(closed / "secret", "the superuser's secret");
        ASSERT_EQ(chmod((closed / "secret").c_str(), row.file), 0);
        ASSERT_EQ(chmod(closed.c_str(), row.folder), 0);
        ASSERT_EQ(lchown(closed.c_str(), 0, 65534), 0);
        ASSERT_EQ(lchown((closed / "secret").c_str(), 0, 65534), 0);
        const std::string list = listShuttingOut(65534);
        if (row.list == List::onTheFile) {
            ASSERT_EQ(setxattr((closed / "secret").c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0);
        }
        if (row.list == List::onAFilePastPathMax) {
            ASSERT_NO_FATAL_FAILURE(makeDeepFileShutToHer(item, closed));
        }
        if (row.list == List::folderDefaultOnly) {
            ASSERT_EQ(setxattr(closed.c_str(), "system.posix_acl_default", list.data(), list.size(), 0), 0);
        }
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.zip"); });
        ASSERT_EQ(result, 0);
        struct stat st{};
        ASSERT_EQ(lstat(archive.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, row.archive);
    }
    clear();
}

// The bytes of the file that DESCRIPTOR reads, which it closes; "unreadable" where a read fails.
std::string readAndClose(int descriptor) {
    std::string bytes;
    char chunk[1 << 16];
    ssize_t got = 0;
    while ((got = read(descriptor, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(got));
    close(descriptor);
    return got < 0 ? "unreadable" : bytes;
}

// What a restore must give back of the place NAME in the folder that FOLDER holds open (ST: its
// lstat): its kind, mode and owners, and its bytes or target. A file past 16 MiB is told by its
// size (the tests' large files are sparse, all zeros), and named in LARGE (by PATH) for a
// comparison of its own.
std::string restorablePlace(int folder, const char* name, const struct stat& st, bool owners, const std::string& path,
                            std::vector<std::string>* large) {
    constexpr std::uintmax_t kHeld = 16u << 20;
    const std::string ids = std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
    std::string what = std::to_string(st.st_mode & 07777);
    if (owners) what += " " + ids;
    if (S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        const ssize_t length = readlinkat(folder, name, target, sizeof target);
        return "link " + (length < 0 ? std::string("unreadable") : std::string(target, static_cast<std::size_t>(length))) +
               " " + (owners ? ids : "");
    }
    if (S_ISDIR(st.st_mode)) return "folder " + what;
    if (!S_ISREG(st.st_mode)) return "other " + what;
    if (static_cast<std::uintmax_t>(st.st_size) > kHeld) {
        if (large) large->push_back(path);
        return "file " + what + " of " + std::to_string(st.st_size) + " bytes";
    }
    const int file = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return "file " + what + " " + (file < 0 ? std::string("unreadable") : readAndClose(file));
}

// Each place in the folder that FOLDER holds open (and closes), and below, into PLACES by its
// path from the top, PREFIX before its name. It goes by descriptors, so that a path past
// PATH_MAX is read as any other; what it cannot open or list is told as such.
void restorableBelow(int folder, const std::string& prefix, std::map<std::string, std::string>& places, bool owners,
                     std::vector<std::string>* large) {
    DIR* listed = fdopendir(folder);
    if (listed == nullptr) {
        close(folder);
        places[prefix] = "unlisted";
        return;
    }
    while (const dirent* found = readdir(listed)) {
        const std::string name = found->d_name;
        if (name == "." || name == "..") continue;
        struct stat st{};
        if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            places[prefix + name] = "unreadable";
            continue;
        }
        places[prefix + name] = restorablePlace(folder, name.c_str(), st, owners, prefix + name, large);
        if (!S_ISDIR(st.st_mode)) continue;
        const int below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (below < 0) places[prefix + name] += " unopened";
        else restorableBelow(below, prefix + name + "/", places, owners, large);
    }
    closedir(listed);
}

// Each place below the folder by its path from it, as a restore must give it back (restorablePlace).
std::map<std::string, std::string> restorable(const fs::path& folder, bool owners = true,
                                              std::vector<std::string>* large = nullptr) {
    std::map<std::string, std::string> places;
    const int top = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (top >= 0) restorableBelow(top, "", places, owners, large);
    return places;
}

// The archive that stands beside the item restores it whole by the one command that the
// documents give: unzip -X -K, as the superuser, into an empty folder of its own, in the C locale
// and a UTF-8 one (the first alone where the item is heavy), gives every place back (names,
// kinds, whole modes with their set-ID and sticky bits, owners, bytes, link targets) as BEFORE
// holds them; and where the archive is open to all, her own unzip -K gives back every place but
// the owners, in a folder of hers.
void expectRestoresWhole(const fs::path& archive, const fs::path& work, const std::string& item,
                         const std::map<std::string, std::string>& before, bool heavy) {
    struct stat st{};
    ASSERT_EQ(lstat(archive.c_str(), &st), 0);
    std::vector<std::pair<std::string, bool>> restores{{"C", true}};
    if (!heavy) restores.emplace_back("C.UTF-8", true);
    if (!heavy && (st.st_mode & 07777) == 0644) restores.emplace_back("C.UTF-8", false);
    for (const auto& [locale, superuser] : restores) {
        SCOPED_TRACE(locale + (superuser ? " as the superuser" : " as her"));
        const fs::path out = work / "restored";
        fs::remove_all(out);
        fs::create_directories(out);
        ASSERT_EQ(chmod(out.c_str(), superuser ? 0700 : 0755), 0);
        if (!superuser) {
            ASSERT_EQ(lchown(out.c_str(), 65534, 65534), 0);
        }
        std::vector<std::string> unzip = {"/usr/bin/env", "LC_ALL=" + locale};
        if (!superuser)
            for (const char* part : {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"})
                unzip.emplace_back(part);
        for (const std::string part : {"/usr/bin/unzip", "-qq", "-K"}) unzip.push_back(part);
        if (superuser) unzip.emplace_back("-X");
        unzip.push_back(archive.string());
        EXPECT_EQ(qv_platform::runChildProcess({.arguments = unzip, .workingDirectory = out}), 0);
        std::vector<std::string> large;
        if (superuser) {
            EXPECT_EQ(restorable(out / item, true, &large), before);
        } else {
            std::map<std::string, std::string> hers;
            for (const auto& [name, what] : before) {
                std::string kept = what;
                // Her unzip makes every place hers: the owners are the one thing it cannot restore.
                const std::size_t owner = kept.find(' ', kept.find(' ') + 1);
                if (kept.starts_with("link ")) kept = kept.substr(0, kept.rfind(' ') + 1);
                else kept.erase(owner, kept.find(' ', owner + 1) - owner);
                hers[name] = kept;
            }
            EXPECT_EQ(restorable(out / item, false, &large), hers);
        }
        for (const auto& name : large)
            EXPECT_EQ(qv_platform::runChildProcess(
                          "/usr/bin/cmp", {"-n", std::to_string(fs::file_size(out / item / name)), name, "/dev/zero"},
                          out / item),
                      0)
                << name;
    }
    fs::remove_all(work / "restored");
}

// The test's hold on the walk of the archive's writer: perl loads it before the writer's text
// (-M), in place of the calls that the walk proves identities with. The file "moment" beside it
// names one moment (opened NAME: once a file is opened; lstat again NAME: before a name is looked
// at again once it was read; read link NAME; enter NAME: before a folder is entered; leave NAME:
// before the walk goes back up out of the folder; list again NAME: before a folder's names are
// read again), then the name and a shell command, one a line: the command runs there, once.
// While a moment is set, each file opened for reading and each folder listed is noted in "seen"
// by its place. The largest size that a file being written reached, by any write, is in "grown".
std::string walkHook(const fs::path& folder) {
    return "package Hook;\nuse strict;\nuse warnings;\nuse Cwd ();\nmy $dir = \"" + folder.string() +
           "\";\n"
           "my ($moment, $target, $command) = (\"\", \"\", \"\");\nmy (%met, $done);\n"
           "if (open(my $lines, \"<\", \"$dir/moment\")) {\n    my @lines = <$lines>;\n    chomp @lines;\n"
           "    ($moment, $target, $command) = map { /\\A(.*)\\z/s ? $1 : \"\" } @lines, \"\", \"\", \"\";\n}\n"
           "$ENV{PATH} = \"/bin:/usr/bin\";\ndelete @ENV{qw(IFS CDPATH ENV BASH_ENV)};\n"
           "sub at {\n    my ($now, $name) = @_;\n    return if $done || $now ne $moment || $name ne $target;\n"
           "    $done = 1;\n    system(\"/bin/sh\", \"-c\", $command);\n}\n"
           "sub seen {\n    return unless length $moment;\n    open(my $seen, \">>\", \"$dir/seen\") or return;\n"
           "    print $seen Cwd::getcwd(), \"/$_[0]\\n\";\n}\n"
           "sub here { return (Cwd::getcwd() =~ m{([^/]*)\\z})[0] }\n"
           "my $grown = 0;\n"
           "sub grown {\n    return if $_[0] <= $grown;\n    $grown = $_[0];\n"
           "    open(my $noted, \">\", \"$dir/grown\") or return;\n    print $noted $grown;\n}\n"
           "BEGIN {\n"
           "    *CORE::GLOBAL::syswrite = sub (*$;$$) {\n"
           "        my $wrote = @_ > 3 ? CORE::syswrite($_[0], $_[1], $_[2], $_[3])\n"
           "            : @_ > 2 ? CORE::syswrite($_[0], $_[1], $_[2]) : CORE::syswrite($_[0], $_[1]);\n"
           "        grown(-s $_[0]) if $wrote;\n        return $wrote;\n    };\n"
           "    *CORE::GLOBAL::sysopen = sub (*$$;$) {\n"
           "        my $opened = @_ > 3 ? CORE::sysopen($_[0], $_[1], $_[2], $_[3]) : CORE::sysopen($_[0], $_[1], $_[2]);\n"
           "        if ($opened && !($_[2] & 3)) { seen($_[1]); at(\"opened\", $_[1]) }\n        return $opened;\n    };\n"
           "    *CORE::GLOBAL::lstat = sub (;*) {\n"
           "        at(\"lstat again\", $_[0]) if length $moment && $met{\"lstat $_[0]\"}++;\n"
           "        return CORE::lstat($_[0]);\n    };\n"
           "    *CORE::GLOBAL::readlink = sub (_) {\n        my $target = CORE::readlink($_[0]);\n"
           "        at(\"read link\", $_[0]);\n        return $target;\n    };\n"
           "    *CORE::GLOBAL::chdir = sub (;$) {\n        $_[0] eq \"..\" ? at(\"leave\", here()) : at(\"enter\", $_[0]);\n"
           "        return CORE::chdir($_[0]);\n    };\n"
           "    *CORE::GLOBAL::opendir = sub (*$) {\n"
           "        at(\"list again\", here()) if length $moment && $met{\"list \" . Cwd::getcwd()}++;\n"
           "        my $listed = CORE::opendir($_[0], $_[1]);\n        seen(\".\") if $listed;\n        return $listed;\n    };\n"
           "}\n1;\n";
}

// A name of LENGTH bytes from the item's folder down, in the item's Resources: parts of 200
// bytes below "deep", the last filled with FILL; a folder's with its "/" at the end.
std::string longName(std::size_t length, char fill, bool folder = false) {
    std::string name = "Quorvel 7.app/Contents/Resources/deep";
    const std::size_t parts = length - (folder ? 1 : 0);
    while (name.size() + 201 < parts) name += "/" + std::string(200, 'p');
    return name + "/" + std::string(parts - name.size() - 1, fill) + (folder ? "/" : "");
}

// Makes NAME below FOLDER part by part, by descriptors, as its path may pass PATH_MAX: the
// folders it goes through, then a folder where NAME ends with "/", else a link to TARGET, or a
// file holding it where it is no link.
bool makeBelow(const fs::path& folder, const std::string& name, const std::string& target, bool link = false) {
    int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t begins = 0;
    for (std::size_t ends; at >= 0 && (ends = name.find('/', begins)) != std::string::npos; begins = ends + 1) {
        const std::string part = name.substr(begins, ends - begins);
        const bool made = mkdirat(at, part.c_str(), 0755) == 0 || errno == EEXIST;
        const int below = made ? openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
        close(at);
        at = below;
    }
    if (at < 0) return false;
    const std::string last = name.substr(begins);
    bool made = last.empty();
    if (!made && link) made = symlinkat(target.c_str(), at, last.c_str()) == 0;
    if (!made && !link) {
        const int file = openat(at, last.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        made = file >= 0 && write(file, target.data(), target.size()) == static_cast<ssize_t>(target.size());
        if (file >= 0) close(file);
    }
    close(at);
    return made;
}

// The previous version goes only with an archive that the superuser wrote from its own walk of
// it, which restores it whole (expectRestoresWhole); no zip takes part. Every kind and mode that
// an application holds is archived and restored, of the superuser's item with a folder that a
// group may write and of her old copy: modes 0755, 0644, 0700, 0600 and 0640, a framework's
// links, a hard link, a sparse file, empty files and folders, a file of hers, a name beyond
// ASCII, names with a backslash (as the system's own unit folder holds them), set-user-ID and
// set-group-ID files and set-group-ID and sticky folders; as are 200,000 files (ZIP64's count), a
// sparse file past 4 GiB (ZIP64's sizes), a thousand names of some 400 bytes, the longest name of
// each kind that unzip makes, and an item larger than /tmp. A name that unzip would not write as
// it stands (one byte longer than that, of each kind) leaves the item, with a record of the first
// such name, found wherever it stands (a path past PATH_MAX too); so does a FIFO, and
// a change of the item at each moment that the walk proves an identity (the walk's hold, above),
// with nothing outside the item read, and a file rewritten in place at its size, its modification
// time put back, as it is read. A file that deflate does not shrink is stored, and the archive
// never grows past what it holds. An item whose archive could need more than the room of the
// Applications folder's file system (a sparse file of 1 TiB) is left with its record, at once.
// The writer stays within 32 MiB whatever its central directory (perl's own, and the names of a
// folder of 200,000 files).
TEST_F(AuthorizedFileOperations, ThePreviousVersionGoesOnlyWithAnArchiveOfTheBytesTheSuperuserReads) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path apps = sandbox.applications();
    const fs::path item = apps / "Quorvel 7.app";
    const fs::path contents = item / "Contents";
    const fs::path resources = contents / "Resources";
    const fs::path tools = sandbox.root() / "tools";
    const fs::path zipRuns = sandbox.root() / "zip runs";
    const fs::path peak = sandbox.root() / "writer peak";
    const fs::path outside = sandbox.root() / "outside";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    // Her plain zip fails, so that the privileged step runs; any other zip is noted.
    WrappedTool zip(tools, "/usr/bin/zip", "", ":",
                    "case \"$*\" in *' -y Quorvel 7.app'*) exit 15;; esac\necho \"$*\" >> '" + zipRuns.string() + "'");
    ASSERT_TRUE(zip.mounted());
    // The writer runs with the walk's hold, its peak resident memory (KiB) noted by a small parent.
    Sandbox::write(tools / "Hook.pm", walkHook(tools));
    Sandbox::write(tools / "peak.py",
                   "import os, sys\npid = os.fork()\nif pid == 0:\n    os.execv(sys.argv[2], sys.argv[2:])\n"
                   "_, status, usage = os.wait4(pid, 0)\nopen(sys.argv[1], 'w').write(str(usage.ru_maxrss))\n"
                   "sys.exit(os.WEXITSTATUS(status) if os.WIFEXITED(status) else 1)\n");
    WrappedTool perl(tools, "/usr/bin/perl", "", ":",
                     "case \"$*\" in *'Write an archive'*) exec /usr/bin/python3 '" + (tools / "peak.py").string() +
                         "' '" + peak.string() + "' \"$REAL\" -I '" + tools.string() + "' -MHook \"$@\";; esac");
    ASSERT_TRUE(perl.mounted());

    bool smallTmp = false;
    bool smallApps = false;
    const auto groupFolder = [&] {
        ASSERT_EQ(lchown(resources.c_str(), 0, 65534), 0);
        ASSERT_EQ(chmod(resources.c_str(), 0775), 0);
    };
    const auto hers = [&] { giveToAnotherAccount(item); };
    const auto everyKind = [&] {
        const fs::path framework = contents / "Frameworks" / "Q.framework";
        Sandbox::write(framework / "Versions" / "A" / "Q", randomBytes(20000));
        Sandbox::write(framework / "Versions" / "A" / "Resources" / "r", "resource");
        fs::create_directory_symlink("A", framework / "Versions" / "Current");
        fs::create_symlink("Versions/Current/Q", framework / "Q");
        fs::create_directory_symlink("Versions/Current/Resources", framework / "Resources");
        for (const mode_t mode : {0755, 0644, 0700, 0600, 0640}) {
            const fs::path file = resources / ("mode-" + std::to_string(mode));
            Sandbox::write(file, std::string(3000, 'm') + std::to_string(mode));
            ASSERT_EQ(chmod(file.c_str(), mode), 0);
        }
        ASSERT_EQ(link((resources / "mode-493").c_str(), (resources / "hard link").c_str()), 0);
        Sandbox::write(resources / "sparse", "");
        fs::resize_file(resources / "sparse", 8u << 20);
        Sandbox::write(resources / "empty", "");
        fs::create_directories(resources / "empty folder");
        Sandbox::write(resources / "of hers", "hers");
        ASSERT_EQ(lchown((resources / "of hers").c_str(), 65534, 65534), 0);
        Sandbox::write(resources / "caf\xc3\xa9", "beyond ASCII");
    };
    const auto file = [&](const std::string& name, const std::string& bytes) {
        return [&, name, bytes] { Sandbox::write(resources / name, bytes); };
    };
    const auto below = [&](const std::string& name, const std::string& target, bool link = false) {
        return [&, name, target, link] { ASSERT_TRUE(makeBelow(apps, name, target, link)) << name.size(); };
    };
    const auto setIds = [&] {
        for (const auto& [name, mode] : {std::pair{"f4755", 04755}, {"f2755", 02755}, {"d2755/", 02755}, {"d1755/", 01755}}) {
            const std::string path = "Quorvel 7.app/Contents/Resources/" + std::string(name);
            ASSERT_TRUE(makeBelow(apps, path, "#!/bin/sh\n"));
            if (path.ends_with("/")) {
                ASSERT_TRUE(makeBelow(apps, path + "held", "held"));
            }
            ASSERT_EQ(chmod((apps / path).c_str(), static_cast<mode_t>(mode)), 0);
        }
    };
    const auto backslashes = [&] {
        Sandbox::write(resources / "system" / "system-systemd\\x2dcryptsetup.slice", "[Unit]\n");
        Sandbox::write(resources / "system" / "dev-disk-by\\x2dlabel.device.wants" / "unit\\", "[Unit]\n");
        fs::create_symlink("system-systemd\\x2dcryptsetup.slice", resources / "system" / "link\\x2d");
    };
    // A shell command on the item, as the walk's hold runs it.
    const std::string at = "'" + resources.string() + "'";
    struct Row {
        const char* name;
        std::vector<std::function<void()>> prepare;
        bool archived;
        std::string moment = {};      // the walk's hold: the moment, the name, the command
        std::string unrestored = {};  // the name that the record gives
        bool heavy = false;           // restored once
        std::string record = {};      // the start of the record of an item left unarchived
    };
    const Row rows[] = {
        {"every kind and mode, with a folder that a group may write", {groupFolder, everyKind}, true},
        {"every kind and mode, in her old copy", {everyKind, hers}, true},
        {"200,000 empty files", {[&] {
             ASSERT_EQ(qv_platform::runChildProcess("/bin/sh", {"-c", "seq -f 'f%06g' 1 200000 | xargs touch"},
                                                    resources),
                       0);
         }},
         true, {}, {}, true},
        {"a sparse file past 4 GiB", {[&] {
             Sandbox::write(resources / "large", "");
             fs::resize_file(resources / "large", (4ull << 30) + (1u << 20));
         }},
         true, {}, {}, true},
        {"a thousand names of some 400 bytes", {[&] {
             fs::path deep = resources;
             for (char level = 'a'; level < 'i'; ++level) deep /= std::string(40, level);
             for (int i = 0; i < 1000; ++i) Sandbox::write(deep / (std::to_string(i) + std::string(46, 'n')), "");
         }},
         true},
        {"an item larger than a /tmp of 1 MiB, with a folder that a group may write", {groupFolder, [&] {
             Sandbox::write(resources / "noise", randomBytes(2u << 20));
             // The sandbox, where it is in /tmp, stays reachable at its path.
             const int held = open(sandbox.root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
             ASSERT_GE(held, 0);
             ASSERT_EQ(mount("tmpfs", "/tmp", "tmpfs", 0, "size=1m,mode=1777"), 0);
             smallTmp = true;
             if (sandbox.root().string().starts_with("/tmp/")) {
                 fs::create_directories(sandbox.root());
                 ASSERT_EQ(mount(("/proc/self/fd/" + std::to_string(held)).c_str(), sandbox.root().c_str(), nullptr,
                                 MS_BIND | MS_REC, nullptr),
                           0);
             }
             close(held);
         }},
         true},
        {"names with a backslash, as the system's unit folder holds them", {backslashes}, true},
        {"set-user-ID and set-group-ID files, set-group-ID and sticky folders", {setIds}, true},
        {"the longest name of each kind: a file's and a link's 4,095 bytes, a folder's 4,094",
         {below(longName(4095, 'f'), "f"), below(longName(4095, 'l'), "f", true), below(longName(4094, 'd', true), "")},
         true},
        {"a folder's name of 4,095 bytes", {below(longName(4095, 'd', true), "")}, false, {}, longName(4095, 'd', true)},
        // The record finds it, though its path passes PATH_MAX and every folder may be listed.
        {"a file's name of 4,096 bytes", {below(longName(4096, 'f'), "f")}, false, {}, longName(4096, 'f')},
        {"a link's name of 4,096 bytes", {below(longName(4096, 'l'), "f", true)}, false, {}, longName(4096, 'l')},
        {"a name with a newline beside the name without it",
         {groupFolder, file("same\nname", "a"), file("samename", "b")}, false, {},
         "Quorvel 7.app/Contents/Resources/same\nname"},
        {"a name that ends in a version", {file("lib;1", "lib")}, false, {}, "Quorvel 7.app/Contents/Resources/lib;1"},
        {"a name that ends in a version, in her old copy", {file("lib;1", "lib"), hers}, false, {},
         "Quorvel 7.app/Contents/Resources/lib;1"},
        {"a FIFO", {[&] { ASSERT_EQ(mkfifo((resources / "pipe").c_str(), 0644), 0); }}, false},
        {"a file replaced once it is opened", {groupFolder, file("a", "aaa")}, false,
         "opened\na\necho bbb > " + at + "/b && mv " + at + "/b " + at + "/a"},
        {"a file replaced once it is opened, in her old copy", {file("a", "aaa"), hers}, false,
         "opened\na\necho bbb > " + at + "/b && mv " + at + "/b " + at + "/a"},
        {"a file that grows while it is read", {groupFolder, file("a", randomBytes(300000))}, false,
         "opened\na\necho more >> " + at + "/a"},
        // Its identity, its size and its modification time are what they were: only the time of
        // its change tells.
        {"a file rewritten in place at its size once it is opened, its modification time put back",
         {groupFolder, file("a", "aaa")}, false,
         "opened\na\ncd " + at + " && t=$(stat -c %y a) && printf bbb | dd of=a conv=notrunc status=none && touch -d \"$t\" a"},
        // Deflate gives more than such a file: it is stored, and the archive never holds more for
        // it than its size ("grown").
        {"a file that deflate does not shrink", {file("noise", randomBytes(3u << 20))}, true},
        // A sparse file of 1 TiB, which no one reads for hours: its bound is judged against the room.
        {"an item whose archive could need more than the room", {[&] {
             const fs::path aside = sandbox.root() / "aside";
             fs::rename(item, aside);
             ASSERT_EQ(mount("tmpfs", apps.c_str(), "tmpfs", 0, "size=16m,mode=0755"), 0);
             smallApps = true;
             ASSERT_EQ(qv_platform::runChildProcess("/bin/cp", {"-a", aside.string(), item.string()}, apps), 0);
             fs::remove_all(aside);
             Sandbox::write(resources / "sparse", "");
             fs::resize_file(resources / "sparse", 1ull << 40);
         }},
         false, {}, {}, true,
         "Leaving " + qv_core_logging::replaceUserDirectoryWithTilde(item.string()) +
             " unarchived: its archive could need "},
        {"a name swapped with another once its file was read", {groupFolder, file("a", "aaa"), file("b", "bbb")},
         false, "lstat again\na\ncd " + at + " && mv a t && mv b a && mv t b"},
        {"a folder replaced by a link to another as it is entered",
         {groupFolder, [&] { fs::create_directories(resources / "d"); }}, false,
         "enter\nd\nrmdir " + at + "/d && ln -s '" + outside.string() + "' " + at + "/d"},
        {"a folder moved into another on the way back up",
         {groupFolder, file("d/a", "a"), [&] { fs::create_directories(resources / "e"); }}, false,
         "leave\nd\nmv " + at + "/d " + at + "/e/d"},
        {"a name added to a folder as it is walked", {groupFolder, file("d/a", "a")}, false,
         "list again\nd\ntouch " + at + "/d/added"},
        {"a link replaced once its target was read", {groupFolder, [&] { fs::create_symlink("marker", resources / "l"); }},
         false, "read link\nl\nln -sfn marker " + at + "/l"},
    };
    Sandbox::write(outside / "secret", "not the item's");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& path : {apps, tools / "seen"}) fs::remove_all(path);
        // Captured where /tmp is whole, before a row makes it small.
        LogCapture logs;
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        for (const auto& step : row.prepare) ASSERT_NO_FATAL_FAILURE(step());
        const auto before = restorable(item);
        for (const fs::path& record : {zipRuns, peak, tools / "grown"}) {
            Sandbox::write(record, "");
            ASSERT_EQ(chmod(record.c_str(), 0666), 0);
        }
        Sandbox::write(tools / "moment", row.moment);
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] { return zipAndTrashItemAtPathWithAuthentication(item); });
        if (smallTmp) {
            if (sandbox.root().string().starts_with("/tmp/")) umount2(sandbox.root().c_str(), MNT_DETACH);
            umount2("/tmp", MNT_DETACH);
            smallTmp = false;
        }
        // Its figures follow the file system's: the record is told by its start.
        const auto leftUnarchived = std::count_if(logs.productLines().begin(), logs.productLines().end(),
                                                  [&](const std::string& line) {
                                                      return line.find(" ERROR ") != std::string::npos &&
                                                             line.find(row.record) != std::string::npos;
                                                  });
        const auto appsAfter = entries(apps);
        const bool heldFolders = !holdsAnInstallerName(apps);
        if (smallApps) {
            umount2(apps.c_str(), MNT_DETACH);
            smallApps = false;
        }
        EXPECT_EQ(result, row.archived ? 0 : 1);
        EXPECT_EQ(Sandbox::read(zipRuns), "");
        EXPECT_LT(std::stoull("0" + Sandbox::read(peak)), 32u << 10);  // KiB, whatever the central directory
        EXPECT_TRUE(heldFolders);
        if (!row.record.empty()) {
            EXPECT_EQ(leftUnarchived, 1);
        }
        if (!row.archived) {
            EXPECT_EQ(appsAfter, std::vector<fs::path>{"Quorvel 7.app"});
            EXPECT_EQ(logs.count("ERROR", "Cannot zip " + qv_core_logging::replaceUserDirectoryWithTilde(item.string())),
                      1u);
            if (!row.unrestored.empty()) {
                EXPECT_EQ(logs.count("ERROR", "unzip would not restore the name " +
                                                  qv_base::escape_control_characters(row.unrestored) + " as it stands"),
                          1u);
            }
            std::istringstream seen(fs::exists(tools / "seen") ? Sandbox::read(tools / "seen") : "");
            for (std::string place; std::getline(seen, place);) EXPECT_TRUE(place.starts_with(item.string())) << place;
            continue;
        }
        EXPECT_EQ(appsAfter, std::vector<fs::path>{"Quorvel 7.app.zip"});
        EXPECT_LE(std::stoull("0" + Sandbox::read(tools / "grown")), fs::file_size(apps / "Quorvel 7.app.zip"));
        // No entry holds more than its size: what deflate does not shrink is stored.
        EXPECT_EQ(qv_platform::runChildProcess(
                      "/bin/sh",
                      {"-c", "zipinfo -l \"$0\" | awk 'length($1) == 10 && $3 == \"unx\" && $6 + 0 > $4 + 0 { exit 1 }'",
                       (apps / "Quorvel 7.app.zip").string()},
                      apps),
                  0);
        expectRestoresWhole(apps / "Quorvel 7.app.zip", sandbox.root(), "Quorvel 7.app", before, row.heavy);
    }
}

// The superuser's previous version, closed to others, that holds a hidden entry of hers beside its
// own entries is removed whole: her entry emptied with her rights and then taken by the superuser,
// the rest by the superuser. Nothing stays at the installer's names, and the next step there, the
// new copy's move onto the free name, succeeds.
TEST_F(AuthorizedFileOperations, TheSuperusersItemHoldingHerHiddenEntryIsRemovedWhole) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path apps = sandbox.applications();
    const fs::path item = apps / "Quorvel 7.app";
    const fs::path source = sandbox.root() / "staged" / "Quorvel.app";
    const auto asHer = [&](const std::function<bool()>& step) {
        return runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            step);
    };
    for (const fs::path& hidden : {fs::path(".hers") / "kept", fs::path("..hers")}) {
        SCOPED_TRACE(hidden);
        fs::remove_all(apps);
        fs::create_directories(apps);
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::makeApp(source, "com.quorvel.quorvel", "new");
        Sandbox::write(item / hidden, "hers");
        ASSERT_EQ(qv_platform::runChildProcess("/bin/chown", {"-R", "65534:65534", *hidden.begin()}, item), 0);

        EXPECT_EQ(asHer([&] { return trashArchived(item); }), 0);
        EXPECT_EQ(entries(apps), std::vector<fs::path>{"Quorvel 7.app.zip"});
        EXPECT_EQ(asHer([&] { return moveItemWithPrivileges(source, apps / "Quorvel.app"); }), 0);
        EXPECT_EQ(marker(apps / "Quorvel.app"), "new");
    }
}

// A change that a process of hers makes to the previous version once one rename of its archive and
// removal is done (the arguments of that rename), and what then stands: the whole item at its name,
// or the files that stay at the removed name, and the bytes of its marker file where they stand.
struct ChangeAtAMoment {
    const char* name;
    std::string moment;
    std::string change;  // a shell command, run as her
    bool staysWhole;
    std::vector<std::string> left;
    std::string marker = "seven";
    fs::path hers = {};     // of the superuser's item, her part; all of it when empty
    bool readOnly = false;  // her folders 0555, which her removal makes writable first
};
std::vector<ChangeAtAMoment> changesOfThePreviousVersion(const fs::path& item, const fs::path& removed) {
    const std::string archiveStands = "./.qv-item-archive-65534 ./Quorvel 7.app.zip";
    const std::string itemLeftItsName = "./Quorvel 7.app ./.qv-item-removed-65534";
    const auto added = [](const fs::path& at) { return "touch '" + at.string() + "/added'"; };
    // Rewritten in place at its size, its modification time put back.
    const auto rewritten = [](const fs::path& at) {
        const std::string file = "'" + (at / "Contents" / "Resources" / "marker").string() + "'";
        return "t=$(stat -c %.9Y " + file + ") && printf SEVEN | dd of=" + file +
               " conv=notrunc status=none && touch -d \"@$t\" " + file;
    };
    return {
        {"nothing changed, her folders read-only", "no such moment", ":", false, {}, "seven", {}, true},
        {"a name added once the archive stands", archiveStands, added(item / "Contents"), true, {}},
        {"a file rewritten at its size once the archive stands", archiveStands, rewritten(item), true, {}, "SEVEN"},
        {"a name added once the item left its name", itemLeftItsName, added(removed / "Contents"), false,
         {"Contents/added"}},
        {"a file rewritten at its size once the item left its name", itemLeftItsName, rewritten(removed), false,
         {"Contents/Resources/marker"}, "SEVEN"},
        {"a name added to her folder in the superuser's item once it left its name", itemLeftItsName,
         added(removed / "Contents" / "Resources"), false, {"Contents/Resources/added"}, "seven", "Contents/Resources"},
    };
}

// The files below the folder, by their paths from it.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (!it->is_directory()) files.push_back(fs::relative(it->path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// The step run in a child as her (65534) with the superuser's effective rights, as her privileged
// steps are run here: 0 when it returned true.
int runAsHer(const fs::path& systemLog, const std::function<bool()>& step) {
    return runInChild(systemLog, [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); }, step);
}

// The bytes of the application's marker file as the archive restores it (unzip -X, as the
// superuser) into the new folder.
std::string restoredMarker(const fs::path& archive, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    EXPECT_EQ(qv_platform::runChildProcess("/usr/bin/unzip", {"-qq", "-X", archive.string()}, out), 0);
    return Sandbox::read(out / "Quorvel 7.app" / "Contents" / "Resources" / "marker");
}

// The previous version goes only as its archive holds it. A process of hers that adds a name to her
// old copy, or rewrites a file of it at its size and puts its modification time back, once the
// archive stands keeps the whole item at its name, told, the archive beside it, and the next run
// archives and removes it as it then stands. The same change once the item has left its name for
// its removal stays there, and only it, told; the next privileged step there clears it. An item
// that no one changes goes whole, her read-only folders too.
TEST_F(AuthorizedFileOperations, ThePreviousVersionGoesOnlyAsItsArchiveHoldsIt) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path apps = sandbox.applications();
    const fs::path item = apps / "Quorvel 7.app";
    const fs::path removed = apps / ".qv-item-removed-65534";
    const fs::path tools = sandbox.root() / "tools";
    const fs::path once = tools / "once";
    const fs::path source = sandbox.root() / "staged" / "Quorvel.app";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    // Her plain zip fails, as it does in the superuser's folder, so that the superuser's writer runs.
    WrappedTool zip(tools, "/usr/bin/zip", "", ":", "case \"$*\" in *' -y Quorvel 7.app'*) exit 15;; esac");
    ASSERT_TRUE(zip.mounted());
    const auto asHer = [&](const std::function<bool()>& step) { return runAsHer(sandbox.root() / "system.log", step); };
    const std::string shown = qv_core_logging::replaceUserDirectoryWithTilde(item.string());
    for (const auto& row : changesOfThePreviousVersion(item, removed)) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        fs::remove(once);
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::makeApp(source, "com.quorvel.quorvel", "new");
        giveToAnotherAccount(row.hers.empty() ? item : item / row.hers);
        for (const fs::path& folder : {item / "Contents" / "Resources", item / "Contents", item})
            ASSERT_EQ(chmod(folder.c_str(), row.readOnly ? 0555 : 0755), 0);
        Sandbox::write(tools / "change", row.change);
        WrappedTool perl(tools, "/usr/bin/perl", row.moment,
                         "[ -e '" + once.string() + "' ] || { touch '" + once.string() +
                             "'; /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh '" +
                             (tools / "change").string() + "'; }");
        ASSERT_TRUE(perl.mounted());
        {
            LogCapture logs;
            EXPECT_EQ(asHer([&] { return zipAndTrashItemAtPathWithAuthentication(item); }), row.staysWhole ? 1 : 0);
            EXPECT_EQ(logs.count("ERROR", "Leaving " + shown + ": it changed after its archive was written; the archive " +
                                              shown + ".zip stays beside it"),
                      row.staysWhole ? 1u : 0u);
            EXPECT_EQ(logs.count("INFO", "Part of " + shown + " stays at " +
                                             qv_core_logging::replaceUserDirectoryWithTilde(removed.string()) +
                                             ": the account's next privileged step in that folder removes it"),
                      row.left.empty() ? 0u : 1u);
        }
        EXPECT_EQ(fs::exists(once), row.moment != "no such moment");
        EXPECT_TRUE(fs::exists(apps / "Quorvel 7.app.zip"));
        EXPECT_EQ(fs::exists(item), row.staysWhole);
        EXPECT_EQ(filesBelow(removed), row.left);
        if (row.staysWhole || row.marker == "SEVEN") {
            EXPECT_EQ(marker(row.staysWhole ? item : removed), row.marker);
        }
        if (row.staysWhole) {
            // The next run goes on: a second archive, of the item as it now stands, and its removal.
            EXPECT_EQ(asHer([&] { return zipAndTrashItemAtPathWithAuthentication(item); }), 0);
            EXPECT_EQ(entries(apps), (std::vector<fs::path>{"Quorvel 7.app.2.zip", "Quorvel 7.app.zip"}));
            EXPECT_EQ(restoredMarker(apps / "Quorvel 7.app.2.zip", sandbox.root() / "restored"), row.marker);
        }
        // The next privileged step there clears what stays, and the new copy's move succeeds.
        EXPECT_EQ(asHer([&] { return moveItemWithPrivileges(source, apps / "Quorvel.app"); }), 0);
        EXPECT_FALSE(fs::exists(removed));
        EXPECT_EQ(marker(apps / "Quorvel.app"), "new");
    }
}

// Before anything is written, the download is judged by its size; before anything is unpacked,
// the superuser's copy of the archive is read the one way that the count and unzip read alike,
// and counted by the bytes its entries really inflate to and by its entries and the folders their
// names imply. One that would leave less than a margin of what the file system has free for
// ordinary accounts, in blocks or in inodes, is refused with its record (a download too large for
// the room before dd runs); one that unzip could read another way is refused as what cannot be
// unpacked. Nothing but the archive was ever written there.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingRefusesWhatWouldFillTheFileSystem) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_TRUE(ownMountNamespace());
    const fs::path apps = sandbox.applications();
    ASSERT_EQ(mount("tmpfs", apps.c_str(), "tmpfs", 0, "size=4m,nr_inodes=400,mode=0755"), 0);
    const fs::path stage = apps / ".stage";
    const fs::path pack = downloads() / "pack";
    const fs::path copied = sandbox.root() / "dd ran";
    WrappedTool dd(sandbox.root() / "tools", "/usr/bin/dd", "count_bytes", "echo >> '" + copied.string() + "'");
    ASSERT_TRUE(dd.mounted());
    enum class Ends { unpacked, tooLarge, unreadable };
    struct Row {
        const char* name;
        std::function<void(const fs::path& bundle)> fill;
        std::vector<std::string> zip;  // how zip packs the entries
        Ends ends;
        std::function<void(const fs::path& archive)> afterZipping = {};
    };
    const auto zeros = [](const fs::path& bundle) {
        Sandbox::write(bundle / "Contents" / "Resources" / "zeros", std::string(6 << 20, '\0'));
    };
    const auto noise = [](std::size_t bytes) {
        return [bytes](const fs::path& bundle) {
            Sandbox::write(bundle / "Contents" / "Resources" / "noise", randomBytes(bytes));
        };
    };
    const std::vector<std::string> deflate = {"-Z", "deflate"};
    const Row rows[] = {
        {"a small application", [](const fs::path&) {}, deflate, Ends::unpacked},
        {"six megabytes of zeros, a few kilobytes packed", zeros, deflate, Ends::tooLarge},
        {"the same packed another way, which only unzip reads", zeros, {"-Z", "bzip2"}, Ends::unreadable},
        {"more entries than free inodes",
         [](const fs::path& bundle) {
             for (int k = 0; k < 500; ++k) Sandbox::write(bundle / "Contents" / "Resources" / ("e" + std::to_string(k)), "");
         },
         deflate, Ends::tooLarge},
        {"more folders implied by one name than free inodes",
         [](const fs::path& bundle) {
             fs::path deep = bundle / "Contents";
             for (int k = 0; k < 400; ++k) deep /= "d";
             Sandbox::write(deep / "f", "");
         },
         {"-D"}, Ends::tooLarge},
        {"a download of more bytes than the room", noise(5 << 20), {"-0"}, Ends::tooLarge},
        // The room is read again once the copy has taken its share: beside it, what the archive
        // inflates to no longer fits.
        {"an archive that fits the room only until its own copy is written", noise(5 << 19), {"-0"}, Ends::tooLarge},
        {"a program before its entries, their offsets moved past it", [](const fs::path&) {}, deflate, Ends::unreadable,
         [](const fs::path& archive) {
             Sandbox::write(archive, "#!/bin/sh\nexit 0\n" + Sandbox::read(archive));
             ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qA", archive.string()}, archive.parent_path()), 0);
             ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/unzip", {"-tqq", archive.string()}, archive.parent_path()), 0);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(pack);
        fs::remove_all(stage);
        fs::remove(downloads() / "a.zip");
        Sandbox::write(copied, "");
        Sandbox::makeApp(pack / "Quorvel.app", "com.quorvel.quorvel", "new");
        row.fill(pack / "Quorvel.app");
        std::vector<std::string> arguments = {"-qry"};
        arguments.insert(arguments.end(), row.zip.begin(), row.zip.end());
        arguments.insert(arguments.end(), {(downloads() / "a.zip").string(), "Quorvel.app"});
        ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", arguments, pack), 0);
        if (row.afterZipping) row.afterZipping(downloads() / "a.zip");
        struct statvfs before{};
        ASSERT_EQ(statvfs(apps.c_str(), &before), 0);
        LogCapture logs;

        const auto unpacked = unpacking(downloads() / "a.zip", stage, apps / "Quorvel.app");
        EXPECT_EQ(static_cast<bool>(unpacked), row.ends == Ends::unpacked);
        if (row.ends == Ends::unpacked) {
            EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
            continue;
        }
        EXPECT_EQ(unpacked.failure, row.ends == Ends::tooLarge ? UnpackFailure::Refused : UnpackFailure::Failed);
        EXPECT_EQ(logs.count("ERROR", "Refusing to unpack " + (downloads() / "a.zip").string() +
                                          ": it would leave too little room for other accounts in " + apps.string()),
                  row.ends == Ends::tooLarge ? 1u : 0u);
        if (std::string(row.name).starts_with("a download")) {
            EXPECT_EQ(Sandbox::read(copied), "");
        }
        struct statvfs after{};
        ASSERT_EQ(statvfs(apps.c_str(), &after), 0);
        EXPECT_EQ(after.f_bavail, before.f_bavail);
        EXPECT_EQ(after.f_favail, before.f_favail);
        EXPECT_TRUE(entries(apps).empty());
    }
    umount2(apps.c_str(), MNT_DETACH);
}

// A count that could not start is no refusal, though perl ends with the count's status for one
// (2) when a module it needs is missing: the unpacking fails as a tool that failed, and no record
// says that the count found anything. Perl's zlib module is replaced, for this test process and
// what it starts, by one that fails to load as a missing one does.
TEST_F(AuthorizedFileOperations, ACountThatCouldNotStartIsNoRefusal) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_TRUE(ownMountNamespace());
    const fs::path module = "/usr/lib/x86_64-linux-gnu/perl/5.36/Compress/Raw/Zlib.pm";
    if (!fs::exists(module)) GTEST_SKIP() << "perl keeps its zlib module elsewhere";
    const fs::path failing = sandbox.root() / "Zlib.pm";
    Sandbox::write(failing, "$! = 2;\ndie \"Can not load Compress::Raw::Zlib\\n\";\n");
    const fs::path bundle = downloads() / "pack" / "Quorvel.app";
    Sandbox::makeApp(bundle, "com.quorvel.quorvel", "new");
    ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", (downloads() / "a.zip").string(), "Quorvel.app"},
                                           bundle.parent_path()),
              0);
    ASSERT_EQ(mount(failing.c_str(), module.c_str(), nullptr, MS_BIND, nullptr), 0);
    ASSERT_EQ(qv_platform::runChildProcess("/bin/sh", {"-c", "/usr/bin/perl -e 'use Compress::Raw::Zlib' 2>/dev/null; exit $?"},
                                           sandbox.root()),
              2);
    LogCapture logs;
    const fs::path stage = sandbox.applications() / ".stage";
    const auto unpacked = unpacking(downloads() / "a.zip", stage, sandbox.applications() / "Quorvel.app");
    umount2(module.c_str(), MNT_DETACH);
    EXPECT_EQ(unpacked.failure, UnpackFailure::Failed);
    EXPECT_EQ(logs.count("INFO", "The privileged command unpack.sh ended with status 1"), 1u);
    const auto& lines = logs.productLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("the count found") != std::string::npos; }), 0);
    EXPECT_FALSE(fs::exists(stage));
}

// A download of 5 MB whose names imply 1.2 million folders is refused by the count, before unzip
// would spend minutes making them, with the count's words for the publisher.
TEST_F(AuthorizedFileOperations, NamesThatImplyAMillionFoldersAreRefusedBeforeUnzip) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path archive = downloads() / "deep.zip";
    fs::create_directories(downloads());
    Sandbox::write(archive, qv_platform_testing::emptyFilesArchive(qv_platform_testing::deepNames()));
    const fs::path stage = sandbox.applications() / ".stage";
    LogCapture logs;
    EXPECT_EQ(unpacking(archive, stage, sandbox.applications() / "Quorvel.app").failure, UnpackFailure::Failed);
    EXPECT_EQ(logs.count("ERROR", "Refusing to unpack " + archive.string() +
                                      ": the count found names that imply 1226400 folders that no entry stands for, more "
                                      "than an application has (at most " + std::to_string(600 + fs::file_size(archive) / 4096 + 64) +
                                      " here: one for each entry and each 4 KiB of the archive, and 64); the archive must be "
                                      "made again, and downloading it again cannot help"),
              1u);
    EXPECT_FALSE(fs::exists(stage));
}

// The unpacking's own steps around its tools: a failure while the staging folder is still at its
// making name removes it there; the folder reaches its name only once its proof is written in
// it; and the count's status is taken for its own only with its line (a 3 without "too large"
// is a tool that failed).
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingMakesItsFolderWholeOrNotAtAll) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    const fs::path stage = sandbox.applications() / ".stage";
    const fs::path destination = sandbox.applications() / "Quorvel.app";
    const std::string making = ".qv-item-making-" + std::to_string(getuid());
    {
        WrappedTool flock(sandbox.root() / "tools", "/usr/bin/flock", "-n 9", "exit 1");
        ASSERT_TRUE(flock.mounted());
        LogCapture logs;
        EXPECT_EQ(unpacking(downloads() / "a.zip", stage, destination).failure, UnpackFailure::Failed);
        EXPECT_EQ(logs.count("INFO", "The privileged command unpack.sh ended with status 1"), 1u);
        EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{});
    }
    {
        const fs::path record = sandbox.root() / "proof at naming";
        WrappedTool perl(sandbox.root() / "tools", "/usr/bin/perl", "/dev/fd/6/" + making, ":",
                         "case \"$*\" in *'/dev/fd/6/" + making + "'*) if [ -s ./" + std::string(kUnpackedProofName) +
                             " ]; then echo written; else echo missing; fi >>'" + record.string() + "';; esac");
        ASSERT_TRUE(perl.mounted());
        EXPECT_TRUE(unpack(downloads() / "a.zip", stage, destination));
        EXPECT_EQ(Sandbox::read(record), "written\n");
        ASSERT_TRUE(removeStagingFolderWithPrivileges(stage));
    }
    for (const char* said : {"", "echo refused: a name >&2; "}) {
        SCOPED_TRACE(said);
        WrappedTool perl(sandbox.root() / "tools", "/usr/bin/perl", "-- ./" + std::string(kUnpackedCopyName),
                         std::string(said) + "exit 3");
        ASSERT_TRUE(perl.mounted());
        LogCapture logs;
        EXPECT_EQ(unpacking(downloads() / "a.zip", stage, destination).failure, UnpackFailure::Failed);
        EXPECT_EQ(logs.count("INFO", "The privileged command unpack.sh ended with status 1"), 1u);
        EXPECT_FALSE(fs::exists(stage));
    }
}

// On a file system nearly full of inodes, an archive of many entries in one folder passes the
// room by the parts of its names long before it passes it by the places they take: the count
// judges the places again only each time the parts have doubled, so that its work stays within
// the time that the unpacking gives it, and the archive, which fits, is unpacked.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingOfManyEntriesOnANearlyFullFileSystemFits) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_TRUE(ownMountNamespace());
    const fs::path apps = sandbox.applications();
    ASSERT_EQ(mount("tmpfs", apps.c_str(), "tmpfs", 0, "size=64m,nr_inodes=6600,mode=0755"), 0);
    const fs::path pack = downloads() / "pack";
    Sandbox::makeApp(pack / "Quorvel.app", "com.quorvel.quorvel", "new");
    for (int k = 0; k < 6000; ++k) Sandbox::write(pack / "Quorvel.app" / "Contents" / "Resources" / ("e" + std::to_string(k)), "");
    ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", (downloads() / "a.zip").string(), "Quorvel.app"}, pack),
              0);
    EXPECT_TRUE(unpack(downloads() / "a.zip", apps / ".stage", apps / "Quorvel.app"));
    EXPECT_EQ(marker(apps / ".stage" / "Quorvel.app"), "new");
    fs::remove_all(apps / ".stage");
    umount2(apps.c_str(), MNT_DETACH);
}

// The unpacking command does not depend on the installer that started it: killed as unzip
// ends, whether its parent has reaped it yet or not, the installer leaves nothing in the staging
// folder's place, which its command removes.
// And what is unpacked, though its archive gives every entry mode 0777, is at no moment open to
// her for writing: she tries every file over and over while it is filled.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingClosesTheStagedCopyUntilItIsWhole) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path stage = sandbox.applications() / ".stage";
    const fs::path destination = sandbox.applications() / "Quorvel.app";
    const fs::path bundle = downloads() / "pack" / "Quorvel.app";
    Sandbox::makeApp(bundle, "com.quorvel.quorvel", "new");
    std::vector<fs::path> files;
    for (int k = 0; k < 1500; ++k) {
        const fs::path relative = fs::path("Contents") / "Resources" / "many" / ("r" + std::to_string(k));
        Sandbox::write(bundle / relative, "r");
        files.push_back(stage / "Quorvel.app" / relative);
    }
    ASSERT_EQ(qv_platform::runChildProcess("/bin/chmod", {"-R", "0777", bundle.string()}, sandbox.root()), 0);
    ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", (downloads() / "a.zip").string(), "Quorvel.app"},
                                           bundle.parent_path()),
              0);
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    const fs::path opened = sandbox.root() / "opened";  // what she opened for writing, if anything
    Sandbox::write(opened, "");
    ASSERT_EQ(chmod(opened.c_str(), 0666), 0);
    {
        AsHerMeanwhile watcher([&] {
            for (;;)
                for (const auto& file : files)
                    if (const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC); fd >= 0) {
                        std::ofstream(opened, std::ios::app) << file.string();
                        _exit(0);
                    }
        });
        EXPECT_TRUE(unpack(downloads() / "a.zip", stage, destination));
    }
    EXPECT_EQ(Sandbox::read(opened), "");
    EXPECT_TRUE(removeStagingFolderWithPrivileges(stage));

    // Killed, and ended (a kill is delivered, not done, when it returns).
    const fs::path killed = sandbox.root() / "killed";
    WrappedTool unzip(sandbox.root() / "tools", "/usr/bin/unzip", "-qq",
                      "kill -9 \"$INSTALLER_PID\"; while kill -0 \"$INSTALLER_PID\" 2>/dev/null && "
                      "! grep -qs '^State:[[:space:]]*[ZX]' \"/proc/$INSTALLER_PID/status\"; do sleep 0.01; done; "
                      "echo >> '" + killed.string() + "'");
    ASSERT_TRUE(unzip.mounted());
    const int result = runInChild(sandbox.root() / "system.log", [] {}, [&] { return unpack(downloads() / "a.zip", stage, destination); });
    EXPECT_EQ(result, 128 + SIGKILL);
    for (int k = 0; k < 200 && fs::exists(stage); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(stage));

    // Killed, and not yet reaped by its parent: ended all the same.
    fs::remove(killed);
    const pid_t installer = fork();
    if (installer == 0) _exit(unpack(downloads() / "a.zip", stage, destination) ? 0 : 1);
    // Waited for without being reaped: it stays a process that has ended, for its parent's look.
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(installer), &ended, WEXITED | WNOWAIT), 0);
    for (int k = 0; k < 100 && fs::exists(stage); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(stage));
    int status = 0;
    waitpid(installer, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
}

// The count and unzip end with the installer that started them, and with the command's own
// shell: a count or an unzip that would go on long after the installer, or the shell, was killed
// is ended a moment later, with all it started, long before their time bound would end them; the
// staging folder goes with the installer (a killed shell leaves it for the next run). Should the
// subshell that watches unzip be killed, its timeout and unzip end with it.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingEndsItsToolsOnceTheInstallerHasEnded) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path stage = sandbox.applications() / ".stage";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    // The processes that must end, as the wrapped tool noted them.
    const fs::path started = sandbox.root() / "long tool";
    const std::string sleeper = "/usr/bin/sleep 60 & echo $! > '" + started.string() + "'; ";
    const std::string killInstaller = "kill -9 \"$INSTALLER_PID\"; wait";
    struct Row {
        const char* name;
        const char* tool;
        const char* mark;
        std::string act;  // once the tool's work is done
        int ends;
    };
    const Row rows[] = {
        {"the installer killed during unzip", "/usr/bin/unzip", "-qq", sleeper + killInstaller, 128 + SIGKILL},
        {"the installer killed during the count", "/usr/bin/perl", "-- ./archive.zip", sleeper + killInstaller,
         128 + SIGKILL},
        // The first of unzip's forebears that is a shell started by something else.
        {"the command's shell killed", "/usr/bin/unzip", "-qq",
         sleeper +
             "p=$PPID; while q=$(/usr/bin/awk '{ print $4 }' /proc/$p/stat); [ \"$(cat /proc/$p/comm)\" != sh ] || "
             "[ \"$(cat /proc/$q/comm)\" = sh ]; do p=$q; done; kill -9 $p; wait",
         0},
        // Unzip itself and its timeout; the first of their forebears that is a shell watches them.
        {"the watching subshell killed", "/usr/bin/unzip", "-qq",
         "echo $$ $PPID > '" + started.string() +
             "'; p=$PPID; while [ \"$(cat /proc/$p/comm)\" != sh ]; do p=$(/usr/bin/awk '{ print $4 }' /proc/$p/stat); "
             "done; kill -9 $p; exec /usr/bin/sleep 60",
         0},
    };
    // Whether any of them still runs (not gone, nor ended and not yet waited for).
    const auto running = [&] {
        std::istringstream noted(Sandbox::read(started));
        bool any = noted.str().empty();
        for (std::string pid; noted >> pid;) {
            const std::string seen = qv_platform::readFileOfAtMost("/proc/" + pid + "/stat", 4096).value_or(std::string());
            const auto state = seen.rfind(") ");
            any = any || (state != std::string::npos && seen[state + 2] != 'Z' && seen[state + 2] != 'X');
        }
        return any;
    };
    const auto waitWhileRunning = [&] {
        for (int k = 0; k < 100 && running(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(started);
        WrappedTool tool(sandbox.root() / "tools", row.tool, row.mark, row.act);
        ASSERT_TRUE(tool.mounted());
        // An installer whose command's shell was killed goes on: what the tool started must end
        // while it still runs.
        const int result = runInChild(sandbox.root() / "system.log", [] {}, [&] {
            const bool unpacked = unpack(downloads() / "a.zip", stage, sandbox.applications() / "Quorvel.app");
            waitWhileRunning();
            return !unpacked && !running();
        });
        EXPECT_EQ(result, row.ends);
        waitWhileRunning();
        EXPECT_FALSE(running());
        if (row.ends == 0) {
            EXPECT_TRUE(removeStagingFolderWithPrivileges(stage));
        }
        for (int k = 0; k < 100 && fs::exists(stage); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(fs::exists(stage));
    }
}

// The installer is known by its process number and the start time it had: a process that was
// given its number after it ended, or no process at that number, is no installer that will take
// what is unpacked, and the unpacking gives up as a failed tool, its staging folder removed. The
// command is handed another installer as the elevation tool starts it.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingKnowsTheInstallerByItsNumberAndStartTime) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    const fs::path stage = sandbox.applications() / ".stage";
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitpid(ended, nullptr, 0);
    struct Row {
        const char* name;
        std::function<void()> handOver;
        bool unpacked;
    };
    const Row rows[] = {
        {"the installer itself", [] {}, true},
        {"another process at the installer's number",
         [] {
             const auto start = qv_platform::processStartTime(getpid());
             qv_platform::setCommandVariable("INSTALLER_START", std::to_string(start.value_or(0) + 1));
         },
         false},
        {"no process at its number", [&] { qv_platform::setCommandVariable("INSTALLER_PID", std::to_string(ended)); },
         false},
        // Read past the name's last ")", on every line, as the installer reads it.
        {"the installer, its name holding a newline and \") Z\"", [] { prctl(PR_SET_NAME, "a\nb) Z 1", 0, 0, 0); },
         true},
    };
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(stage);
        qv_platform::AuthorizationServices::setShared(std::make_shared<ActsAsTheCommandStarts>(row.handOver));
        const auto unpacked = unpacking(downloads() / "a.zip", stage, sandbox.applications() / "Quorvel.app");
        prctl(PR_SET_NAME, name, 0, 0, 0);
        EXPECT_EQ(static_cast<bool>(unpacked), row.unpacked);
        qv_platform::AuthorizationServices::setShared(nullptr);
        EXPECT_EQ(fs::exists(stage), row.unpacked);
        if (!row.unpacked) {
            EXPECT_EQ(unpacked.failure, UnpackFailure::Failed);
        }
    }
}

// Where the file system counts no inodes (btrfs, tmpfs with nr_inodes=0) the unpacking has no
// inode bound, and where it counts no blocks either (ramfs) no block bound. Where it keeps no
// extended attributes (ramfs) the folders the commands make carry no mark, told once: the
// unpacking works unmarked, and the superuser clears its own leftovers in its own folder.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingWorksOnFileSystemsThatCountLessOrMarkNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_TRUE(ownMountNamespace());
    const fs::path apps = sandbox.applications();
    const fs::path stage = apps / ".stage";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    const fs::path image = sandbox.root() / "btrfs.img";
    struct Row {
        const char* name;
        std::function<void()> mountIt;
        bool marks;
    };
    const Row rows[] = {
        {"btrfs",
         [&] {
             std::ofstream(image).close();
             fs::resize_file(image, 120 << 20);
             ASSERT_EQ(qv_platform::runChildProcess("/usr/sbin/mkfs.btrfs", {"-q", image.string()}, sandbox.root()), 0);
             ASSERT_EQ(qv_platform::runChildProcess("/bin/mount", {"-o", "loop", image.string(), apps.string()},
                                                    sandbox.root()),
                       0);
         },
         true},
        {"tmpfs counting no inodes",
         [&] { ASSERT_EQ(mount("tmpfs", apps.c_str(), "tmpfs", 0, "size=16m,nr_inodes=0,mode=0755"), 0); }, true},
        {"ramfs", [&] { ASSERT_EQ(mount("ramfs", apps.c_str(), "ramfs", 0, "mode=0755"), 0); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.mountIt();
        ASSERT_EQ(chmod(apps.c_str(), 0755), 0);
        LogCapture logs;
        EXPECT_TRUE(unpack(downloads() / "a.zip", stage, apps / "Quorvel.app"));
        EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
        // A second run finds the first one's staging folder and clears it.
        EXPECT_TRUE(unpack(downloads() / "a.zip", stage, apps / "Quorvel.app"));
        EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
        EXPECT_TRUE(removeStagingFolderWithPrivileges(stage));
        EXPECT_TRUE(entries(apps).empty());
        ASSERT_EQ(umount2(apps.c_str(), MNT_DETACH), 0);
    }
}

// The privileged steps take a link only when no one but the superuser could have made or changed
// it: the superuser's own link, in a folder of the superuser's that only it may change (closed to
// others, or sticky, where no one else may rename what is the superuser's), on such a way.
TEST_F(AuthorizedFileOperations, OnlyTheSuperusersLinksOnAWayOnlyItMayChangeAreTaken) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    std::string pattern = "/var/cache/qv-links-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    const fs::path real = root / "real" / "home";
    Sandbox::makeApp(real / "her" / "Agent", "com.quorvel.agent");
    struct Row {
        const char* name;
        std::string link;  // where it is made, below the root
        std::string target;
        uid_t owner;       // of the link
        mode_t folderMode;  // of the folder that holds it
        bool taken;
    };
    const Row rows[] = {
        {"the superuser's link, absolute", "a/home", real.string(), 0, 0755, true},
        {"the superuser's link, relative", "b/home", "../real/home", 0, 0755, true},
        {"another account's link", "c/home", real.string(), 65534, 0755, false},
        {"in a folder others may write in", "d/home", real.string(), 0, 0775, false},
        {"in a sticky folder, where only the superuser may rename its own", "e/home", real.string(), 0, 01777, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path link = root / row.link;
        fs::create_directories(link.parent_path());
        ASSERT_EQ(chmod(link.parent_path().c_str(), row.folderMode), 0);
        fs::create_directory_symlink(row.target, link);
        ASSERT_EQ(lchown(link.c_str(), row.owner, row.owner), 0);
        // The archive, a name not there yet, is made where the link leads only when it is taken.
        const std::string archive = std::string(row.link.substr(0, 1)) + ".zip";
        EXPECT_EQ(zipItemWithPrivileges(link / "her" / "Agent", archive), row.taken);
        EXPECT_EQ(fs::exists(real / "her" / archive), row.taken);
    }
    // A folder of another account's on the way makes every link below it hers to change.
    fs::create_directories(root / "f");
    ASSERT_EQ(chown((root / "f").c_str(), 65534, 65534), 0);
    fs::create_directories(root / "f" / "g");
    fs::create_directory_symlink(real, root / "f" / "g" / "home");
    EXPECT_FALSE(zipItemWithPrivileges(root / "f" / "g" / "home" / "her" / "Agent", "f.zip"));
    EXPECT_FALSE(fs::exists(real / "her" / "f.zip"));
    fs::remove_all(root);
}

}  // namespace

// Authorization services that count every authorization asked for: a stand-in for the elevation
// tool that tells whether it was started at all.
class CountingServices : public qv_platform::AuthorizationServices {
public:
    qv_platform::OSStatus create(const qv_platform::AuthorizationItemSet* rights,
                                 const qv_platform::AuthorizationItemSet* environment, std::uint32_t flags,
                                 qv_platform::AuthorizationRef* authorization) override {
        ++asked;
        return AuthorizationServices::create(rights, environment, flags, authorization);
    }
    int asked = 0;
};

// The superuser acts only in its own places. Each privileged step in her folder (writable by her,
// or made read-only), on an item of the superuser's in her folder, on another account's item, or
// in a folder of the superuser's, closed to others, inside hers (its way is hers to change), is
// refused before the password is asked for, with the record that says what the user can do;
// what stands there is unchanged and no elevation tool is started. Her run: the real user is
// nobody.
TEST_F(AuthorizedFileOperations, PrivilegedStepsOutsideTheSuperusersOwnPlacesAreRefusedBeforeThePassword) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    const fs::path staged = sandbox.root() / "staged";
    Sandbox::makeApp(staged / "Quorvel.app", "com.quorvel.quorvel", "new");
    const auto shown = [](const fs::path& path) { return qv_core_logging::replaceUserDirectoryWithTilde(path.string()); };
    enum class Place { hers, hersReadOnly, superusersItemInHers, anotherAccountsItem, superusersFolderInHers };
    struct Row {
        const char* name;
        Place place;
    };
    const Row rows[] = {
        {"her folder", Place::hers},
        {"her folder, read-only", Place::hersReadOnly},
        {"the superuser's item in her folder", Place::superusersItemInHers},
        {"another account's item", Place::anotherAccountsItem},
        {"the superuser's folder in hers", Place::superusersFolderInHers},
    };
    struct Step {
        const char* name;
        std::function<bool(const fs::path& folder)> run;
        const char* item;  // what it acts on; none for a move onto a free name, which acts in the folder
    };
    const fs::path stageName = ".qv-item-staging-65534";
    const Step steps[] = {
        {"unpack", [&](const fs::path& f) { return unpack(downloads() / "a.zip", f / stageName, f / "Quorvel.app"); },
         "Quorvel.app"},
        {"move", [&](const fs::path& f) { return moveItemWithPrivileges(staged / "Quorvel.app", f / "Free.app"); },
         nullptr},
        {"move over existing",
         [&](const fs::path& f) { return moveItemWithPrivileges(staged / "Quorvel.app", f / "Quorvel.app"); },
         "Quorvel.app"},
        {"remove staging", [&](const fs::path& f) { return removeStagingFolderWithPrivileges(f / stageName); },
         ".qv-item-staging-65534"},
        {"trash",
         [&](const fs::path& f) { return trashItemWithPrivileges(f / "Quorvel 7.app", f / "Quorvel 7.app.zip"); },
         "Quorvel 7.app"},
        {"archive", [&](const fs::path& f) { return zipItemWithPrivileges(f / "Quorvel 7.app", "Quorvel 7.app.2.zip"); },
         "Quorvel 7.app"},
    };
    for (const auto& row : rows) {
        const bool herFolder = row.place != Place::anotherAccountsItem && row.place != Place::superusersFolderInHers;
        const fs::path folder =
            row.place != Place::anotherAccountsItem ? sandbox.home() / "Apps" : sandbox.applications();
        const uid_t homeOwner = row.place == Place::superusersFolderInHers ? 65534 : 0;
        ASSERT_EQ(lchown(sandbox.home().c_str(), homeOwner, homeOwner), 0);
        fs::remove_all(folder);
        Sandbox::makeApp(folder / "Quorvel.app", "com.quorvel.quorvel", "old");
        Sandbox::makeApp(folder / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
        Sandbox::makeApp(folder / stageName / "Quorvel.app", "com.quorvel.quorvel", "staged before");
        Sandbox::write(folder / "Quorvel 7.app.zip", "archive");
        if (herFolder) {
            ASSERT_EQ(lchown(folder.c_str(), 65534, 65534), 0);
        }
        for (const char* item : {"Quorvel.app", "Quorvel 7.app", ".qv-item-staging-65534"}) {
            if (row.place == Place::hers || row.place == Place::hersReadOnly) giveToAnotherAccount(folder / item);
            if (row.place == Place::anotherAccountsItem) giveToAnotherAccount(folder / item, 65533);
        }
        if (row.place == Place::hersReadOnly) {
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        }
        const auto before = snapshot(folder);
        for (const auto& step : steps) {
            if (row.place == Place::anotherAccountsItem && !step.item) continue;  // nothing there to refuse
            SCOPED_TRACE(std::string(row.name) + ", " + step.name);
            std::string record;
            if (row.place == Place::superusersFolderInHers)
                record = "Refusing a privileged step in " + shown(folder) +
                         ": the user could change it or a folder on the way to it, and the installer acts there with "
                         "her rights alone";
            else if (row.place == Place::hersReadOnly)
                record = shown(folder) + " is the user's and not writable: make it writable and run the installer again";
            else if (row.place == Place::hers || !step.item)
                record = "Refusing a privileged step in " + shown(folder) +
                         ": it is the user's, and the installer acts there with her rights alone";
            else if (row.place == Place::superusersItemInHers)
                record = shown(folder / step.item) +
                         " is the superuser's, in a folder that is the user's: the installer leaves it; remove it as the "
                         "superuser, or install into another Applications folder";
            else
                record = "Refusing a privileged step on " + shown(folder / step.item) +
                         ": it is neither the user's nor the superuser's";
            const int result = runInChild(
                sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
                [&] {
                    const auto services = std::make_shared<CountingServices>();
                    qv_platform::AuthorizationServices::setShared(services);
                    LogCapture logs;
                    const bool acted = step.run(folder);
                    return !acted && logs.count("ERROR", record) == 1 && logs.countLevel("ERROR") == 1 &&
                           services->asked == 0;
                });
            EXPECT_EQ(result, 0) << record;
            EXPECT_EQ(snapshot(folder), before);
        }
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    }
}

// A privileged step into a folder of the superuser's is refused before the password where the way
// to it is not the superuser's alone, and the record says who could change it: only she (her
// entry in the superuser's sticky folder, a folder of hers that her group alone may write), or
// another account as well. The superuser's own entry in its sticky folder is on its own way. Her
// run: the real user is nobody, whom alone the group qv-hers holds.
TEST_F(AuthorizedFileOperations, ARefusalOfAWayNotTheSuperusersAloneSaysWhoCouldChangeIt) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    constexpr gid_t kHers = 4300;
    const std::string theUser = ": the user could change it or a folder on the way to it, and the installer acts there "
                                "with her rights alone";
    const std::string another = ": an account other than the superuser could change it or a folder on the way to it";
    struct Row {
        const char* name;
        uid_t holderOwner;
        gid_t holderGroup;
        mode_t holderMode;
        uid_t entryOwner;     // of the folder in it that holds the superuser's Applications folder
        std::string refusal;  // empty: taken as a privileged step
    };
    const Row rows[] = {
        {"the superuser's entry in its sticky folder", 0, 0, 01777, 0, ""},
        {"her entry in the superuser's sticky folder", 0, 0, 01777, 65534, theUser},
        {"another account's entry there", 0, 0, 01777, 65533, another},
        {"her folder that her group alone may write", 65534, kHers, 0775, 0, theUser},
        {"her folder that others may write", 65534, 65534, 0777, 0, another},
    };
    int k = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path holder = sandbox.root() / ("way" + std::to_string(++k));
        const fs::path apps = holder / "entry" / "Apps";
        fs::create_directories(apps);
        ASSERT_EQ(chown(holder.c_str(), row.holderOwner, row.holderGroup), 0);
        ASSERT_EQ(chmod(holder.c_str(), row.holderMode), 0);
        ASSERT_EQ(chown(apps.parent_path().c_str(), row.entryOwner, row.entryOwner), 0);
        const std::string record = "Refusing a privileged step in " +
                                   qv_core_logging::replaceUserDirectoryWithTilde(apps.string()) + row.refusal;
        const int result = runInChild(
            sandbox.root() / "system.log",
            [&] {
                if (!qv_platform_testing::seeAccountsWith(sandbox.root(), "", "qv-hers:x:4300:nobody\n") ||
                    setregid(65534, 0) != 0 || setreuid(65534, 0) != 0)
                    _exit(3);
            },
            [&] {
                LogCapture logs;
                const StepWay way = wayForMove(apps / "Quorvel.app");
                if (row.refusal.empty()) return way == StepWay::Privileged && logs.countLevel("ERROR") == 0;
                return way == StepWay::Refused && logs.count("ERROR", record) == 1 && logs.countLevel("ERROR") == 1;
            });
        EXPECT_EQ(result, 0) << record;
    }
}

// Her whole privileged installation into the superuser's own Applications folder, over the
// superuser's copy and with its previous version beside it: unpacking, move, removal of the
// staging folder, archive and trash. How many steps said they were done, in order (4: all; an
// archive and trash that said so count as one).
int installAsHer(const fs::path& download, const fs::path& apps) {
    const fs::path stage = apps / ".qv-item-staging-65534";
    std::error_code error;
    if (!unzipItemWithPrivileges(download, fs::file_size(download, error), stage, apps / "Quorvel.app")) return 0;
    struct stat held{};
    if (stat(stage.c_str(), &held) != 0) return 0;
    if (!moveToPathWithAuthentication(stage / "Quorvel.app", apps / "Quorvel.app", identityOf(held))) return 1;
    if (!removeStagingFolderWithPrivileges(stage, identityOf(held))) return 2;
    // Her own zip would run with this process's rights: the privileged archive is asked for as
    // her zip's failure would ask for it, at the first free name.
    const fs::path seven = apps / "Quorvel 7.app";
    if (!fs::exists(seven)) return 4;
    std::string name = "Quorvel 7.app.zip";
    for (int k = 2; fs::exists(apps / name); ++k) name = "Quorvel 7.app." + std::to_string(k) + ".zip";
    if (!zipItemWithPrivileges(seven, name) || !trashItemWithPrivileges(seven, apps / name)) return 3;
    return 4;
}

// A moment of a privileged installation: the tool, and what its arguments hold then.
struct Moment {
    const char* name;
    const char* tool;
    const char* mark;
};

// Her privileged installation, from her download of the new copy.
class HerPrivilegedInstallation : public AuthorizedFileOperations {
protected:
    void SetUp() override {
        AuthorizedFileOperations::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
        ASSERT_NO_FATAL_FAILURE(zipNewApp());
        ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
        giveToAnotherAccount(downloads());
    }
};

class StepEndedBySignal : public HerPrivilegedInstallation {
protected:
    // Each command stopped at each of its tools in turn, then killed with the run's whole group, or
    // sent each signal that the elevation tool relays to the command's shell, or its shell alone
    // KILLed (root's own KILL, the out-of-memory killer), the tool then held until the run has gone
    // on (its next command started, or it ended): what each step said is what stands (the new copy
    // installed once the move said so, the old one otherwise, the previous version gone once its
    // trash said so), no tool of the command outlives it, and a clean run then leaves exactly one
    // valid copy, the previous version's archive, and nothing at the installer's names. A stop
    // signal is ignored: the command goes on.
    void endEachMomentBySignal(const fs::path& download, const std::vector<Moment>& moments) {
        const fs::path apps = sandbox.applications();
        const fs::path group = sandbox.root() / "group";
        const fs::path outlived = sandbox.root() / "outlived";
        const std::string commandShell =
            "p=$PPID; while q=$(/usr/bin/awk '{ print $4 }' /proc/$p/stat); "
            "[ \"$(cat /proc/$p/comm)\" != sh ] || [ \"$(cat /proc/$q/comm)\" = sh ]; do p=$q; done; ";
        // Her run in a child: its wait status.
        const auto herRun = [&] {
            const pid_t pid = fork();
            if (pid == 0) {
                if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(99);
                _exit(installAsHer(download, apps));
            }
            int status = 0;
            waitpid(pid, &status, 0);
            return status;
        };
        const char* signals[] = {"KILL", "HUP", "INT", "QUIT", "USR1", "USR2", "PIPE", "ALRM", "TERM", "TSTP", "shell KILL"};
        for (const auto& moment : moments) {
            for (const std::string signal : signals) {
                SCOPED_TRACE(std::string(moment.name) + ", " + signal);
                fs::remove_all(apps);
                fs::remove(outlived);
                Sandbox::makeApp(apps / "Quorvel.app", "com.quorvel.quorvel", "old");
                Sandbox::makeApp(apps / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
                // The tool notes when it ended after its command's shell: it outlived the command.
                const std::string held = "; while [ -d /proc/$q ] && [ \"$(cut -d' ' -f3 /proc/$q/stat)\" != Z ] && "
                                         "! /usr/bin/pgrep -P $q -x sh | grep -qvx $shell; do sleep 0.01; done";
                const std::string end = signal == "KILL"         ? "kill -KILL -$(cat '" + group.string() + "')"
                                        : signal == "shell KILL" ? commandShell + "shell=$p; kill -KILL $p" + held
                                                                 : commandShell + "shell=$p; kill -" + signal + " $p";
                const std::string after = signal == "KILL" ? ":"
                                                           : "[ -d /proc/$shell ] && [ \"$(cut -d' ' -f3 /proc/$shell/stat)\" != Z ]"
                                                             " || echo \"$*\" >> '" + outlived.string() + "'";
                int said = -1;
                {
                    WrappedTool tool(sandbox.root() / "tools", moment.tool, moment.mark, after,
                                     std::string("case \"$*\" in *'") + moment.mark + "'*) " + end + ";; esac");
                    ASSERT_TRUE(tool.mounted());
                    const pid_t pid = fork();
                    if (pid == 0) {
                        setpgid(0, 0);
                        std::ofstream(group) << getpgrp();
                        // What outlives the run comes here and is waited for: the run is judged once
                        // nothing of it acts any longer.
                        prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
                        const int status = herRun();
                        while (wait(nullptr) > 0 || errno == EINTR) {
                        }
                        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 98);
                    }
                    int status = 0;
                    waitpid(pid, &status, 0);
                    if (WIFEXITED(status)) said = WEXITSTATUS(status);
                }
                EXPECT_EQ(signal == "KILL", said == -1) << said;
                if (said >= 0) {
                    EXPECT_EQ(marker(apps / "Quorvel.app"), said >= 2 ? "new" : "old");
                    EXPECT_EQ(!fs::exists(apps / "Quorvel 7.app"), said >= 4);
                    EXPECT_FALSE(fs::exists(outlived)) << Sandbox::read(outlived);
                    // The superuser's previous version, wholly its own, never stays hidden at the
                    // name it left for, but where a KILL of its shell left no trap to run: the
                    // next privileged step there removes it.
                    if (signal.find("KILL") == std::string::npos) {
                        EXPECT_FALSE(fs::exists(fs::symlink_status(apps / ".qv-item-removed-65534")));
                    }
                }
                if (signal == "TSTP") {
                    EXPECT_EQ(said, 4);
                }
                const int status = herRun();
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
                EXPECT_EQ(marker(apps / "Quorvel.app"), "new");
                // A run killed whole, or whose trash's shell was, once the archive stood leaves the
                // previous version beside it; the next run, which cannot tell that archive its own,
                // makes another.
                for (const auto& entry : entries(apps))
                    EXPECT_TRUE(entry == "Quorvel.app" || entry == "Quorvel 7.app.zip" ||
                                (signal.ends_with("KILL") && entry == "Quorvel 7.app.2.zip"))
                        << entry;
            }
        }
    }
};

// A run as the superuser cleans up at each moment of her privileged installation, the making of
// the staging folder first, and after the unpacking has ended: it never takes her live run's
// staging folder, which stands at its name only with the proof that names her running installer,
// and her run installs.
TEST_F(HerPrivilegedInstallation, TheSuperusersCleanUpAtEachMomentOfHerUnpackingLeavesHerLiveRun) {
    const fs::path apps = sandbox.applications();
    const fs::path reached = sandbox.root() / "reached", cleaned = sandbox.root() / "cleaned";
    fs::create_directories(sandbox.root() / "tmp");
    ScopedEnv tmp("TMPDIR", (sandbox.root() / "tmp").string());
    // The tool waits, once it is at its moment, until the clean-up is done.
    const std::string hook = ": > '" + reached.string() + "'; while [ ! -e '" + cleaned.string() + "' ]; do sleep 0.01; done; rm -f '" +
                             cleaned.string() + "'";
    const struct {
        Moment moment;
        bool before;  // the tool's run
    } moments[] = {
        {{"the unpacking makes its folder", "/usr/bin/mkdir", "-m 700 -- ./.qv-item-"}, false},
        {{"the unpacking names its folder", "/usr/bin/perl", "/dev/fd/6/.qv-item-staging"}, false},
        {{"her cat reads the download", "/usr/bin/setpriv", "--clear-groups -- /bin/cat"}, false},
        {{"the count reads the copy", "/usr/bin/perl", "./archive.zip"}, false},
        {{"the unpacking unzips", "/usr/bin/unzip", "-qq"}, false},
        {{"the unpacking opens the folder", "/usr/bin/chmod", "755 ."}, false},
        {{"the unpacking has ended", "/usr/bin/perl", "/dev/fd/8/Quorvel.app ./Quorvel.app"}, true},
    };
    for (const auto& [moment, before] : moments) {
        SCOPED_TRACE(moment.name);
        fs::remove_all(apps);
        fs::create_directories(apps);
        fs::remove(reached);
        const std::string atMark = std::string("case \"$*\" in *'") + moment.mark + "'*) " + hook + ";; esac";
        WrappedTool tool(sandbox.root() / "tools", moment.tool, moment.mark, before ? ":" : hook, before ? atMark : "");
        ASSERT_TRUE(tool.mounted());
        const pid_t pid = fork();
        if (pid == 0) {
            if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(99);
            _exit(installAsHer(downloads() / "a.zip", apps));
        }
        int status = 0, cleanUps = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (fs::exists(reached)) {
                fs::remove(reached);
                qv_installer::removeLeftoversOfEarlierRuns(apps);
                ++cleanUps;
                Sandbox::write(cleaned, "");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_GE(cleanUps, 1);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
        EXPECT_EQ(marker(apps / "Quorvel.app"), "new");
        fs::remove(cleaned);
    }
}

TEST_F(StepEndedBySignal, TheUnpackingTellsWhatStandsAndTheNextRunCompletes) {
    endEachMomentBySignal(downloads() / "a.zip",
                          {{"the unpacking makes its folder", "/usr/bin/mkdir", "-m 700 -- ./.qv-item-making"},
                           {"the unpacking names its folder", "/usr/bin/perl", "/dev/fd/6/.qv-item-staging"},
                           {"her cat reads the download", "/usr/bin/setpriv", "--clear-groups -- /bin/cat"},
                           {"the unpacking copies the download", "/usr/bin/dd", "count_bytes"},
                           {"the count reads the copy", "/usr/bin/perl", "./archive.zip"},
                           {"the unpacking unzips", "/usr/bin/unzip", "-qq"},
                           {"the unpacking opens the folder", "/usr/bin/chmod", "755 ."}});
}

TEST_F(StepEndedBySignal, TheMoveAndTheStagingFoldersRemovalTellWhatStandsAndTheNextRunCompletes) {
    endEachMomentBySignal(downloads() / "a.zip",
                          {{"the move exchanges the copies", "/usr/bin/perl", " 2 /dev/fd/8/Quorvel.app ./Quorvel.app"},
                           {"the move removes the old copy", "/usr/bin/rm", "-rf -- /dev/fd/8/Quorvel.app"},
                           {"the staging folder is removed", "/usr/bin/rm", "-rf -- ./.qv-item-staging"}});
}

TEST_F(StepEndedBySignal, TheArchiveAndTheRemovalOfThePreviousVersionTellWhatStandsAndTheNextRunCompletes) {
    endEachMomentBySignal(downloads() / "a.zip",
                          {{"the archive is written", "/usr/bin/perl", "-- ./.qv-item-archive-65534 ./Quorvel 7.app"},
                           {"the archive is put at its name", "/usr/bin/perl", "./.qv-item-archive-65534 ./Quorvel 7.app.zip"},
                           {"the previous version leaves its name", "/usr/bin/perl", "./Quorvel 7.app ./.qv-item-removed-65534"},
                           {"the previous version is judged for its removal", "/usr/bin/find",
                            "./.qv-item-removed-65534 ( ! -user 0"},
                           {"the previous version is removed", "/usr/bin/rm", "-rf -- ./.qv-item-removed-65534"}});
}

// An archive that stands at its name once its command has ended is done, however the command
// ended: the command's shell killed outright just after the rename leaves the whole archive, the
// step says so, the previous version goes and no second archive is made of it.
TEST_F(AuthorizedFileOperations, AnArchiveAtItsNameIsDoneHoweverItsCommandEnded) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    giveToAnotherAccount(downloads());
    const fs::path apps = sandbox.applications();
    Sandbox::makeApp(apps / "Quorvel.app", "com.quorvel.quorvel", "old");
    Sandbox::makeApp(apps / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
    WrappedTool perl(sandbox.root() / "tools", "/usr/bin/perl", "./.qv-item-archive-65534 ./Quorvel 7.app.zip",
                     "kill -KILL $PPID");
    ASSERT_TRUE(perl.mounted());
    const int result = runInChild(
        sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
        [&] { return installAsHer(downloads() / "a.zip", apps) == 4; });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(entries(apps), (std::vector<fs::path>{"Quorvel 7.app.zip", "Quorvel.app"}));
}

// Two accounts install into the superuser's own Applications folder at once, over its previous
// version, each archiving and removing it as her own installer does once her zip cannot write
// there: whichever comes second finds it archived, or archived and removed, which is done, with no
// alert. In every other round the second account's own zip fails only once the first account's
// archive stands at the name it chose while that was free.
TEST_F(AuthorizedFileOperations, TwoAccountsAtOnceOverThePreviousVersionAreBothDone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path apps = sandbox.applications();
    const fs::path seven = apps / "Quorvel 7.app";
    const fs::path ordered = sandbox.root() / "ordered";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    // Her own zip, which cannot write in the superuser's folder; the superuser's zip writes "-".
    WrappedTool zip(sandbox.root() / "tools", "/usr/bin/zip", "", ":",
                    "case \"$*\" in *' -y Quorvel 7.app'*) if [ -e '" + ordered.string() +
                        "' ] && [ \"$(id -ru)\" = 65533 ]; then n=0; while [ ! -e '" + (apps / "Quorvel 7.app.zip").string() +
                        "' ] && [ $n -lt 500 ]; do sleep 0.01; n=$((n + 1)); done; fi; exit 15;; esac");
    ASSERT_TRUE(zip.mounted());
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(apps);
        Sandbox::makeApp(seven, "com.quorvel.quorvel7", "seven");
        if (round % 2) Sandbox::write(ordered, ""); else fs::remove(ordered);
        std::vector<pid_t> runs;
        for (const uid_t account : {65534u, 65533u}) {
            const pid_t pid = fork();
            if (pid == 0) {
                if (setregid(account, 0) != 0 || setreuid(account, 0) != 0) _exit(3);
                LogCapture logs;
                _exit(zipAndTrashItemAtPathWithAuthentication(seven) && logs.countLevel("ERROR") == 1 ? 0 : 1);
            }
            runs.push_back(pid);
        }
        for (const pid_t pid : runs) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_FALSE(fs::exists(seven));
        EXPECT_TRUE(fs::exists(apps / "Quorvel 7.app.zip"));
        EXPECT_FALSE(holdsAnInstallerName(apps));
    }
}

// Her old copy in the superuser's own place is removed with her rights alone, so another account's
// folder in it, which she may not remove, stays: through the move over it, which still installs the
// new copy, and through the staging folder's removal, which fails. The next unpacking there finds
// it at the staging folder's name and is refused, with the record that names it.
TEST_F(AuthorizedFileOperations, AnotherAccountsFolderInHerOldCopyStaysAndRefusesTheNextUnpacking) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    giveToAnotherAccount(downloads());
    const fs::path apps = sandbox.applications();
    const fs::path stage = apps / ".qv-item-staging-65534";
    Sandbox::makeApp(apps / "Quorvel.app", "com.quorvel.quorvel", "hers");
    giveToAnotherAccount(apps / "Quorvel.app");
    const fs::path theirs = fs::path("Quorvel.app") / "Contents" / "Resources" / "theirs";
    Sandbox::write(apps / theirs / "kept", "theirs");
    giveToAnotherAccount(apps / theirs, 65533);
    const auto asHer = [&](const std::function<bool()>& step) {
        return runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            step);
    };

    EXPECT_EQ(asHer([&] { return installAsHer(downloads() / "a.zip", apps) == 2; }), 0);
    EXPECT_EQ(marker(apps / "Quorvel.app"), "new");
    EXPECT_EQ(Sandbox::read(stage / theirs / "kept"), "theirs");

    const std::string record =
        "Refusing a privileged step: " + stage.string() + " holds what the installer could not remove";
    EXPECT_EQ(asHer([&] {
                  LogCapture logs;
                  return unpacking(downloads() / "a.zip", stage, apps / "Quorvel.app").failure == UnpackFailure::Refused &&
                         logs.count("ERROR", record) == 1;
              }),
              0);
    EXPECT_EQ(Sandbox::read(stage / theirs / "kept"), "theirs");
}

// In a folder she may write in, everything is done with her rights: her own copy that she made
// read-only (a folder of it 0555) is made writable by her, then replaced, and her previous
// version made read-only is archived and put into her Trash, and no password is asked for. Her
// own Applications folder that she made read-only is left as it is, with the record that says
// what she can do. Her run, wholly hers.
TEST_F(AuthorizedFileOperations, HerReadOnlyItemsAreHersToReplaceAndTrashAndHerReadOnlyFolderIsLeft) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand in for her";
    // Her home on a way that only the superuser may change, as homes are (the sandbox lies in a
    // sticky /tmp, where her Trash would not be used).
    std::string pattern = "/var/cache/qv-her-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    struct Removed {
        fs::path path;
        ~Removed() { fs::remove_all(path); }
    } removed{root};
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    const fs::path home = root / "home";
    const fs::path trash = home / ".local" / "share" / "Trash";
    const fs::path downloads = home / "Downloads";
    ScopedEnv homeSetting("QV_HOME", home.string());
    ScopedEnv trashSetting("QV_TRASH_DIR", trash.string());
    const fs::path apps = home / "Apps";
    Sandbox::makeApp(apps / "Quorvel.app", "com.quorvel.quorvel", "old");
    Sandbox::makeApp(apps / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
    Sandbox::makeApp(downloads / "Quorvel.app", "com.quorvel.quorvel", "new");
    fs::create_directories(trash);
    giveToAnotherAccount(home);
    for (const auto& item : {apps / "Quorvel.app" / "Contents", apps / "Quorvel 7.app" / "Contents", apps / "Quorvel 7.app"})
        ASSERT_EQ(chmod(item.c_str(), 0555), 0);
    const auto asHer = [&](const std::function<bool()>& step) {
        return runInChild(
            sandbox.root() / "system.log",
            [] { if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3); },
            [&] {
                const auto services = std::make_shared<CountingServices>();
                qv_platform::AuthorizationServices::setShared(services);
                return step() && services->asked == 0;
            });
    };
    EXPECT_EQ(asHer([&] { return moveToPathWithAuthentication(downloads / "Quorvel.app", apps / "Quorvel.app"); }), 0);
    EXPECT_EQ(marker(apps / "Quorvel.app"), "new");
    EXPECT_FALSE(fs::exists(downloads / "Quorvel.app"));  // the old copy, swapped out, went
    EXPECT_EQ(asHer([&] { return zipAndTrashItemAtPathWithAuthentication(apps / "Quorvel 7.app"); }), 0);
    EXPECT_FALSE(fs::exists(apps / "Quorvel 7.app"));
    EXPECT_TRUE(fs::exists(apps / "Quorvel 7.app.zip"));
    EXPECT_TRUE(fs::exists(trash / "files" / "Quorvel 7.app"));

    ASSERT_EQ(chmod(apps.c_str(), 0555), 0);
    Sandbox::makeApp(downloads / "Quorvel.app", "com.quorvel.quorvel", "newer");
    giveToAnotherAccount(downloads);
    const std::string record = qv_core_logging::replaceUserDirectoryWithTilde(apps.string()) +
                               " is the user's and not writable: make it writable and run the installer again";
    EXPECT_EQ(asHer([&] {
                  LogCapture logs;
                  return !moveToPathWithAuthentication(downloads / "Quorvel.app", apps / "Quorvel.app") &&
                         logs.count("ERROR", record) == 1;
              }),
              0);
    EXPECT_EQ(marker(apps / "Quorvel.app"), "new");
}

// In a folder she may write in, her rights alone act: her old copy whose top folder she made
// read-only is made writable by her and replaced, and another account's item there, which her
// rights must not take, is refused before anything is done, with one record, and stays as it was.
// No password is asked for. Her run, wholly hers.
TEST_F(AuthorizedFileOperations, InHerFolderHerReadOnlyCopyIsReplacedAndAnotherAccountsItemRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand in for her";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    const fs::path apps = sandbox.home() / "Apps";
    const fs::path source = downloads() / "Quorvel.app";
    using Step = std::function<bool(const fs::path& item)>;
    const Step move = [&](const fs::path& item) { return moveToPathWithAuthentication(source, item); };
    const Step archiveAndTrash = [](const fs::path& item) { return zipAndTrashItemAtPathWithAuthentication(item); };
    struct Row {
        const char* name;
        const char* item;
        uid_t owner;
        mode_t mode;  // of its top folder
        Step step;
        bool acted;
    };
    const Row rows[] = {
        {"her old copy, its top folder read-only", "Quorvel.app", 65534, 0555, move, true},
        {"another account's copy", "Quorvel.app", 65533, 0755, move, false},
        {"another account's previous version", "Quorvel 7.app", 65533, 0755, archiveAndTrash, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        fs::remove_all(downloads());
        const fs::path item = apps / row.item;
        Sandbox::makeApp(item, "com.quorvel.quorvel", "old");
        Sandbox::makeApp(source, "com.quorvel.quorvel", "new");
        giveToAnotherAccount(apps);
        giveToAnotherAccount(downloads());
        giveToAnotherAccount(item, row.owner);
        ASSERT_EQ(chmod(item.c_str(), row.mode), 0);
        const auto before = snapshot(apps);
        const std::string record = "Refusing a privileged step on " +
                                   qv_core_logging::replaceUserDirectoryWithTilde(item.string()) +
                                   ": it is neither the user's nor the superuser's";
        const int result = runInChild(
            sandbox.root() / "system.log",
            [] { if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3); },
            [&] {
                const auto services = std::make_shared<CountingServices>();
                qv_platform::AuthorizationServices::setShared(services);
                LogCapture logs;
                return row.step(item) == row.acted && logs.count("ERROR", record) == (row.acted ? 0u : 1u) &&
                       services->asked == 0;
            });
        EXPECT_EQ(result, 0);
        if (row.acted) {
            EXPECT_EQ(marker(item), "new");
        } else {
            EXPECT_EQ(snapshot(apps), before);
        }
    }
}

// What unzip wrote is compared with what the count read: one place more, one fewer, or one of
// another kind at the same name, and the unpacking gives up as a failed tool, its staging folder
// removed.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingGivesUpWhenUnzipWroteOtherPlacesThanTheCountRead) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    fs::create_symlink("Contents/Resources/marker", downloads() / "pack" / "Quorvel.app" / "Current");
    ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qy", (downloads() / "a.zip").string(), "Quorvel.app/Current"},
                                           downloads() / "pack"),
              0);
    const fs::path stage = unpackingFolderIn(sandbox.applications());
    const std::string archive = (downloads() / "a.zip").string();
    const std::string differ = "Refusing to unpack " + archive + ": unzip made other places than the count read";
    const struct {
        const char* change;
        std::string record;
        const char* status;
    } rows[] = {
        {"/usr/bin/touch ./Quorvel.app/extra", differ, "PLACES_DIFFER (108)"},
        {"/usr/bin/rm ./Quorvel.app/Contents/Resources/marker", differ, "PLACES_DIFFER (108)"},
        {"/usr/bin/rm ./Quorvel.app/Current && /usr/bin/touch ./Quorvel.app/Current", differ, "PLACES_DIFFER (108)"},
        {"exit 50", "Cannot unpack " + archive + ": unzip could not write an entry", "UNZIP_FAILED (107)"},
        // Its bound (20 seconds for so small an archive) ends it.
        {"/bin/sleep 60",
         "Cannot unpack " + archive + ": unzip took longer than a slow disk needs to write what the archive inflates to; "
                                      "downloading it again cannot help",
         "UNZIP_TOO_SLOW (110)"},
        // TERM to the command's shell, which ends through its trap: no refusal, its signal told.
        {"p=$PPID; while q=$(/usr/bin/awk '{ print $4 }' /proc/$p/stat); "
         "[ \"$(cat /proc/$p/comm)\" != sh ] || [ \"$(cat /proc/$q/comm)\" = sh ]; do p=$q; done; kill -TERM $p",
         "Cannot unpack " + archive + ": a signal ended the command (the signal TERM (143))", "the signal TERM (143)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        WrappedTool unzip(sandbox.root() / "tools", "/usr/bin/unzip", "-qq", row.change);
        ASSERT_TRUE(unzip.mounted());
        LogCapture logs;
        EXPECT_EQ(unpacking(downloads() / "a.zip", stage, sandbox.applications() / "Quorvel.app").failure,
                  UnpackFailure::Failed);
        EXPECT_FALSE(fs::exists(stage));
        EXPECT_EQ(logs.count("ERROR", row.record), 1u);
        EXPECT_EQ(logs.count("INFO", std::string("The privileged command unpack.sh ended with ") + row.status), 1u);
    }
    EXPECT_TRUE(unpack(downloads() / "a.zip", stage, sandbox.applications() / "Quorvel.app"));
    EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
    EXPECT_FALSE(fs::exists(stage / "count\001"));
}

// An unpacking whose shell a signal ended (here KILL, which no trap sees) was authorized and ran: it
// is told as a failed unpacking with the signal, never as an authorization that was not given.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingEndedByASignalIsToldAsSuch) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    const fs::path stage = unpackingFolderIn(sandbox.applications());
    const std::string archive = (downloads() / "a.zip").string();
    // The command's shell is the farthest of unzip's forebears that runs the unpacking's text.
    WrappedTool unzip(sandbox.root() / "tools", "/usr/bin/unzip", "-qq",
                      "p=$PPID; shell=; while [ \"$p\" -gt 1 ]; do "
                      "/usr/bin/tr '\\000' ' ' </proc/$p/cmdline | /usr/bin/grep -q EARLIER_STAGED_NAME && shell=$p; "
                      "p=$(/usr/bin/ps -o ppid= -p $p | /usr/bin/tr -d \" \"); done; [ -n \"$shell\" ] && kill -KILL $shell");
    ASSERT_TRUE(unzip.mounted());
    LogCapture logs;
    EXPECT_EQ(unpacking(downloads() / "a.zip", stage, sandbox.applications() / "Quorvel.app").failure,
              UnpackFailure::Failed);
    EXPECT_EQ(logs.count("ERROR", "Cannot unpack " + archive + ": a signal ended the command (status 137)"), 1u);
}

// The commands' statuses are defined once: every command requires each one by name at its head
// (functions.sh), and the privileged steps' document lists exactly those, with their numbers and
// meanings.
TEST(CommandStatuses, TheCommandsAndTheDocumentHoldExactlyTheOneTable) {
    const std::string functions = Sandbox::read(fs::path(QV_COMMANDS_DIR) / "functions.sh");
    const std::string document = Sandbox::read(QV_PRIVILEGED_STEPS_DOC);
    std::size_t rows = 0;
    std::istringstream lines(document);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 6 && line.starts_with("| ") && std::isdigit(static_cast<unsigned char>(line[2]))) ++rows;
    EXPECT_EQ(rows, std::size(kCommandStatuses));
    for (const auto& status : kCommandStatuses) {
        SCOPED_TRACE(std::string(status.name));
        EXPECT_NE(functions.find("\"${" + std::string(status.name) + ":?}\""), std::string::npos);
        EXPECT_NE(document.find("| " + std::to_string(status.value) + " | `" + std::string(status.name) + "` | " +
                                std::string(status.meaning) + " |"),
                  std::string::npos);
    }
}
