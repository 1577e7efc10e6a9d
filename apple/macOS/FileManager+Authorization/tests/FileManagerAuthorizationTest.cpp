#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include <QuorvelCoreLogging/CoreLogging.hpp>

#include "FileManager+Authorization/FileManager+Authorization.hpp"
#include "qv_platform/authorization.hpp"
#include "qv_platform/file_manager.hpp"
#include "qv_platform/user_unix_task.hpp"
#include "qv_platform_testing/log_capture.hpp"
#include "qv_platform_testing/sandbox.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qv_installer;
using qv_platform_testing::LogCapture;
using qv_platform_testing::Sandbox;
using qv_platform_testing::ScopedEnv;

// The privileged unpacking of an archive of the size it has now (none when nothing stands there).
bool unpack(const fs::path& archive, const fs::path& stage, const fs::path& destination,
            UnpackFailure* failure = nullptr, std::string* proof = nullptr) {
    std::error_code error;
    const auto size = fs::file_size(archive, error);
    return unzipItemWithPrivileges(archive, error ? 0 : size, stage, destination, failure, proof);
}

// Makes everything from the path down the account's (by default another than the superuser,
// whose runs these tests mostly are).
void giveToAnotherAccount(const fs::path& path, uid_t account = 65534);

// Whether a folder that a privileged command made for itself was left in the folder.
bool holdsAFolderOfACommand(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().starts_with(kHoldingFolderPrefix)) return true;
    return false;
}

// A name that a shell would split, expand or run if it ever reached a command's text.
const std::string kHostile = "Quo \"vel\" $HOME; $(touch INJECTED) `touch INJECTED2` 'x' & ;.app";

class AuthorizedFileOperations : public testing::Test {
protected:
    void SetUp() override {
        cwd_ = fs::current_path();
        fs::current_path(sandbox.root());  // where an injected command would leave its files
        fs::create_directories(downloads());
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
        return out;
    }

    Sandbox sandbox;
    fs::path cwd_;
};

TEST_F(AuthorizedFileOperations, TemporaryAndReservedPaths) {
    EXPECT_EQ(privilegedTrashTemporaryPath("/A/Quorvel 7.app", 1797000000.25), "/A/Quorvel 7.1797000000.25.app");
    EXPECT_EQ(privilegedTrashTemporaryPath("/A/notes.txt", 1797000000.0), "/A/notes.1797000000.0.app");
    EXPECT_EQ(privilegedTrashTemporaryPath("/A/plain", 0.5), "/A/plain.0.5.app");
    EXPECT_EQ(reservedPathForMove("/A/Quorvel.app"), "/A/Quorvel.old.app");
    // The account's own names: two accounts may install into one folder at the same time.
    const std::string account = std::to_string(getuid());
    EXPECT_EQ(stagingPathForMove("/A/Quorvel.app"), "/A/.qv-item-swap-Quorvel-" + account);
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

    fs::create_directories(sandbox.home() / ".Trash");
    EXPECT_TRUE(trashItemWithPrivileges(destination));
    EXPECT_FALSE(fs::exists(destination));
    const auto trashed = entries(sandbox.home() / ".Trash");
    ASSERT_EQ(trashed.size(), 1u);
    const std::string name = trashed[0].string();
    EXPECT_EQ(name.rfind(kHostile.substr(0, kHostile.size() - 4) + ".", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".app");

    // Without a .Trash folder the privileged way deletes the item for good.
    fs::remove_all(sandbox.home() / ".Trash");
    const fs::path other = sandbox.applications() / ("2 " + kHostile);
    Sandbox::makeApp(other, "x");
    EXPECT_TRUE(trashItemWithPrivileges(other));
    EXPECT_TRUE(entries(sandbox.applications()).size() == 1u);  // only the archive is left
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
    EXPECT_FALSE(trashItemWithPrivileges(destination));
    EXPECT_FALSE(zipItemWithPrivileges(destination, "Quorvel.app.zip"));
    Sandbox::write(downloads() / "a.zip", "archive");
    auto failure = UnpackFailure::Refused;
    EXPECT_FALSE(unpack(downloads() / "a.zip", sandbox.applications() / ".stage", destination, &failure));
    EXPECT_EQ(failure, UnpackFailure::NotAuthorized);

    EXPECT_EQ(marker(source), "new");
    EXPECT_EQ(marker(destination), "old");
    EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{"Quorvel.app"});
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
    EXPECT_FALSE(trashItemWithPrivileges(downloads() / "missing.app"));
    EXPECT_TRUE(logs.systemLines().empty());
    EXPECT_EQ(marker(destination), "old");
    EXPECT_FALSE(fs::exists(sandbox.root() / "nowhere.zip"));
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
        Sandbox::makeApp(stagingPathForMove(destination), "com.quorvel.quorvel", "half");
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
    LogCapture logs;

    EXPECT_EQ(physicalPathForPrivilegedStep(sandbox.home() / "Library" / "Linked" / "Agent"), std::nullopt);
    EXPECT_EQ(physicalPathForPrivilegedStep(outside / "Agent"), outside / "Agent");
    EXPECT_FALSE(trashItemWithPrivileges(sandbox.home() / "Library" / "Linked" / "Agent"));
    EXPECT_FALSE(moveItemWithPrivileges(downloads() / "x.app", sandbox.home() / "Library" / "Linked" / "Agent"));
    EXPECT_EQ(marker(outside / "Agent"), "outside");

    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    Sandbox::makeApp(item, "com.quorvel.quorvel7");
    fs::create_symlink(outside / "secret", item / "Contents" / "Resources" / "link");
    fs::create_directory_symlink(outside, sandbox.home() / ".Trash");
    EXPECT_FALSE(trashItemWithPrivileges(item));
    fs::remove(sandbox.home() / ".Trash");
    fs::create_directory(sandbox.home() / ".Trash");
    ASSERT_EQ(chown((sandbox.home() / ".Trash").c_str(), getuid() + 1, getgid()), 0);
    EXPECT_FALSE(trashItemWithPrivileges(item));
    // Her own, in a home where another account may have moved it to the name.
    ASSERT_EQ(chown((sandbox.home() / ".Trash").c_str(), getuid(), getgid()), 0);
    struct stat home{};
    ASSERT_EQ(stat(sandbox.home().c_str(), &home), 0);
    ASSERT_EQ(chmod(sandbox.home().c_str(), 0777), 0);
    EXPECT_FALSE(trashItemWithPrivileges(item));
    ASSERT_EQ(chmod(sandbox.home().c_str(), home.st_mode & 07777), 0);
    EXPECT_EQ(logs.count("ERROR", "Refusing a Trash folder that is not the user's own folder: ~/.Trash"), 3u);
    EXPECT_TRUE(fs::exists(item));
    EXPECT_EQ(entries(outside).size(), 2u);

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
    auto failure = UnpackFailure::Refused;
    EXPECT_FALSE(unpack(folder / "b.zip", stage, destination, &failure));
    EXPECT_EQ(failure, UnpackFailure::Failed);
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
    std::string earlierToken, token;
    ASSERT_TRUE(unpack(downloads() / "a.zip", stage, destination, nullptr, &earlierToken));
    fs::rename(stage, earlier);
    ASSERT_TRUE(unpack(downloads() / "a.zip", stage, destination, nullptr, &token));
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
    auto failure = UnpackFailure::Refused;
    EXPECT_FALSE(unpack(downloads() / "b.zip", stage, destination, &failure));
    EXPECT_EQ(failure, UnpackFailure::Failed);
    EXPECT_FALSE(fs::exists(stage));
    EXPECT_EQ(Sandbox::read(target), "hers");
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
            EXPECT_EQ(logs.count("ERROR", "User already has 5 copies of Quorvel 7.app zipped, we will stop zipping"), 1u);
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
    EXPECT_NE(log.find("Running shell command with authorization: '" + std::string(kMoveOverExistingCommand.name) +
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

// Every path below the folder with its kind and content.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> items;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto& path = entry.path();
        items[path.string()] = entry.is_symlink() ? "link " + fs::read_symlink(path).string()
                               : entry.is_directory() ? "folder"
                                                      : Sandbox::read(path);
    }
    return items;
}

// A folder that the step was checked on and that became a link by the time its command ran: the
// command refuses it before it makes, moves or removes anything, with one record, and nothing
// changes where the link leads or where the item stands.
TEST_F(AuthorizedFileOperations, PrivilegedStepsActOnlyInTheFoldersThatWereChecked) {
    const fs::path outside = sandbox.root() / "outside";
    const fs::path apps = sandbox.applications();
    const fs::path hers = sandbox.home() / "Apps";
    const fs::path trash = sandbox.home() / ".Trash";
    const fs::path stage = apps / ".stage";
    struct Row {
        const char* name;
        fs::path swapped;
        bool withTrash;
        std::function<bool()> step;
    };
    const Row rows[] = {
        {"her Trash", trash, true, [&] { return trashItemWithPrivileges(apps / "Quorvel 7.app"); }},
        {"the folder of an item to trash", hers, true, [&] { return trashItemWithPrivileges(hers / "Quorvel 7.app"); }},
        {"the folder of an item to delete", hers, false, [&] { return trashItemWithPrivileges(hers / "Quorvel 7.app"); }},
        {"the folder of an item to archive", apps, false,
         [&] { return zipItemWithPrivileges(apps / "Quorvel 7.app", "Quorvel 7.app.zip"); }},
        {"the destination's folder", apps, false,
         [&] { return moveItemWithPrivileges(downloads() / "Quorvel.app", apps / "Quorvel.app"); }},
        {"the source's folder", downloads(), false,
         [&] { return moveItemWithPrivileges(downloads() / "Quorvel.app", apps / "Quorvel.app"); }},
        {"the folder to unpack in", apps, false,
         [&] { return unpack(downloads() / "a.zip", stage, apps / "Quorvel.app"); }},
        {"the folder of a staging folder to remove", apps, false,
         [&] { return removeStagingFolderWithPrivileges(stage); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& folder : {outside, apps, hers, trash, downloads()}) fs::remove_all(folder);
        // What the link leads to: items of the superuser's at every name the steps use.
        for (const fs::path& folder : {outside, apps, hers}) {
            Sandbox::makeApp(folder / "Quorvel.app", "com.quorvel.quorvel", folder.filename().string());
            Sandbox::makeApp(folder / "Quorvel 7.app", "com.quorvel.quorvel7", folder.filename().string());
            Sandbox::write(folder / ".stage" / "kept", folder.filename().string());
        }
        Sandbox::makeApp(downloads() / "Quorvel.app", "com.quorvel.quorvel", "new");
        Sandbox::makeApp(outside / "pack" / "Quorvel.app", "com.quorvel.quorvel", "packed");
        ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", (downloads() / "a.zip").string(), "Quorvel.app"},
                                               outside / "pack"),
                  0);
        if (row.withTrash) fs::create_directories(trash);
        const auto before = snapshot(sandbox.root());
        const auto services = std::make_shared<FolderBecomesALink>(row.swapped, outside);
        qv_platform::AuthorizationServices::setShared(services);
        LogCapture logs;

        EXPECT_FALSE(row.step());
        services->putBack();
        qv_platform::AuthorizationServices::setShared(nullptr);
        EXPECT_EQ(logs.count("ERROR", "Refusing a privileged step in " +
                                          qv_core_logging::replaceUserDirectoryWithTilde(row.swapped.string()) +
                                          ": it is no longer the folder that was checked"),
                  1u);
        EXPECT_EQ(snapshot(sandbox.root()), before);
    }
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

        auto failure = UnpackFailure::NotAuthorized;
        EXPECT_FALSE(unpack(downloads() / "a.zip", stage, destination, &failure));
        EXPECT_EQ(failure, UnpackFailure::Refused);  // told as the refusal it is, not a failed authorization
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
    fs::create_directories(sandbox.home() / ".Trash");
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
        EXPECT_FALSE(trashItemWithPrivileges(destination));
        EXPECT_FALSE(zipItemWithPrivileges(destination, "Quorvel.app.zip"));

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
    EXPECT_FALSE(trashItemWithPrivileges(destination));
    EXPECT_FALSE(zipItemWithPrivileges(destination, "Quorvel.app.zip"));
    EXPECT_FALSE(unpack(theirs / "a.zip", sandbox.applications() / ".stage", sandbox.applications() / "New.app"));

    EXPECT_EQ(logs.count("ERROR", refusal(destination)), 3u);
    EXPECT_EQ(logs.count("ERROR", refusal(theirs)), 1u);
    EXPECT_TRUE(logs.systemLines().empty());
    EXPECT_EQ(marker(destination), "old");
    EXPECT_EQ(marker(source), "new");
    EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{"Quorvel.app"});
}

// In a run of another account's, an item of the superuser's at a name that a step replaces,
// trashes or archives is acted on only when it is a copy of the application, by the bundle
// identifier that the superuser alone can have written in it: the superuser's other application
// at one of those names, or a bundle of its whose Info.plist is hers, is refused before the
// password is asked for, with one record, and stays.
TEST_F(AuthorizedFileOperations, TheSuperusersItemsAreActedOnOnlyAsCopiesOfTheApplication) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path hers = sandbox.home() / "Apps";
    const fs::path systemLog = sandbox.root() / "system.log";
    using Step = std::function<bool(const fs::path& item)>;
    const Step move = [&](const fs::path& item) { return moveItemWithPrivileges(downloads() / "Quorvel.app", item); };
    const Step trash = [](const fs::path& item) { return trashItemWithPrivileges(item); };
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
        {"the move over a bundle whose Info.plist is hers", "Quorvel.app", "com.quorvel.quorvel", true, move, false},
        {"the move over the installed copy", "Quorvel.app", "com.quorvel.quorvel", false, move, true},
        {"the trash of the previous version", "Quorvel 7.app", "com.quorvel.quorvel7", false, trash, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& path : {hers, downloads(), systemLog}) fs::remove_all(path);
        Sandbox::makeApp(downloads() / "Quorvel.app", "com.quorvel.quorvel", "new");
        const fs::path item = hers / row.item;
        Sandbox::makeApp(item, row.identifier, "roots");
        ASSERT_EQ(lchown(hers.c_str(), 65534, 65534), 0);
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
        EXPECT_FALSE(holdsAFolderOfACommand(sandbox.applications()));
        EXPECT_TRUE(row.intact());
        EXPECT_EQ(logs.count("ERROR", "Cannot put the archive " +
                                          qv_core_logging::replaceUserDirectoryWithTilde(archive.string()) +
                                          " in its place"),
                  1u);
    }
}

// The privileged archive runs zip as the account whose place it is. In a folder that only the
// superuser may change, with an item that is wholly the superuser's, the superuser's own zip
// archives it: nothing there is hers to swap, and a zip of hers could be made to write anything
// into the superuser's file. Anywhere else (her folder, or a folder of hers in the item) zip runs
// with the run's own rights, so what its account may not read never reaches the archive. The
// wrapped zip notes the account it ran as.
TEST_F(AuthorizedFileOperations, PrivilegedArchiveRunsZipAsTheAccountWhosePlaceItIs) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path archive = sandbox.applications() / "Quorvel 7.app.zip";
    const fs::path record = sandbox.root() / "zip accounts";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);  // her zip reaches the wrapper and the record
    // Who ran it, and whether what it wrote into was a pipe or a file.
    WrappedTool zip(sandbox.root() / "tools", "/usr/bin/zip", "-q -r -y - ./",
                    "out=$(readlink /proc/$$/fd/1); { id -u; case \"$out\" in pipe:*) echo pipe;; *) echo file;; esac; } >> '" +
                        record.string() + "'");
    ASSERT_TRUE(zip.mounted());
    struct Row {
        const char* name;
        std::vector<std::string> hers;  // made hers, below the Applications folder
        bool secret;                    // with a file only the superuser may read
        mode_t markerMode;
        const char* account;            // who zipped it, and into what
    };
    const Row rows[] = {
        {"the superuser's item in the superuser's folder", {}, false, 0644, "0\nfile\n"},
        {"her item in her folder", {".", "Quorvel 7.app"}, false, 0644, "65534\npipe\n"},
        {"a folder of hers in the superuser's item", {"Quorvel 7.app/Contents/Resources"}, false, 0644, "65534\npipe\n"},
        {"her folder, with a file only the superuser may read", {"."}, true, 0644, "65534\npipe\n"},
        {"the superuser's item with a file a group may write", {}, false, 0664, "65534\npipe\n"},
        {"the superuser's item in a folder of hers", {"."}, false, 0644, "65534\npipe\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(sandbox.applications());
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        ASSERT_EQ(chmod((item / "Contents" / "Resources" / "marker").c_str(), row.markerMode), 0);
        for (const auto& hers : row.hers)
            ASSERT_EQ(qv_platform::runChildProcess("/bin/chown", {"-R", "65534:65534", hers}, sandbox.applications()), 0);
        if (row.hers == std::vector<std::string>{"."}) {
            ASSERT_EQ(qv_platform::runChildProcess("/bin/chown", {"-R", "0:0", "Quorvel 7.app"}, sandbox.applications()), 0);
        }
        if (row.secret) {
            Sandbox::write(item / "Contents" / "Resources" / "secret", "the superuser's secret");
            chmod((item / "Contents" / "Resources" / "secret").c_str(), 0600);
        }
        Sandbox::write(record, "");
        ASSERT_EQ(chmod(record.c_str(), 0666), 0);
        // The real user becomes nobody while the effective one stays the superuser, as an installer
        // granted the rights would be.
        const int result = runInChild(
            sandbox.root() / "system.log",
            [] {
                if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3);
            },
            [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.zip"); });
        EXPECT_EQ(Sandbox::read(record), row.account);
        EXPECT_EQ(result, row.secret ? 1 : 0);
        EXPECT_EQ(fs::exists(archive), !row.secret);
        EXPECT_FALSE(holdsAFolderOfACommand(sandbox.applications()));
    }
}

// Her zip writes into a pipe, and root takes from it no more than the item can need, one byte
// past it at most: an archive cut at the bound, or one that could not be written whole, is no
// archive of the item and is not put in place. Her item grows once it has been counted (more
// than the bound allows, of what zip cannot shrink); her folder's file system has no room for
// the whole archive, though zip has written it all into the pipe.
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
    // Root's head takes its bytes only once her zip has written them all: zip never finds the pipe
    // closed.
    const fs::path buffered = sandbox.root() / "zip output";
    WrappedTool head(sandbox.root() / "tools", "/usr/bin/head", "-c", ":",
                     "/bin/cat > '" + buffered.string() + "'; exec < '" + buffered.string() + "'");
    ASSERT_TRUE(head.mounted());
    const Row rows[] = {
        {"her item grows once it is counted",
         [&] {
             find.emplace(sandbox.root() / "tools", "/usr/bin/find", "%s %p",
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
        ASSERT_EQ(qv_platform::runChildProcess("/bin/chown", {"-R", "65534:65534", "."}, apps), 0);
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.zip"); });
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(fs::exists(apps / "Quorvel 7.app.zip"));
        EXPECT_FALSE(holdsAFolderOfACommand(apps));
        find.reset();
        umount2(apps.c_str(), MNT_DETACH);
    }
}

// Every folder that a command expects to be the superuser's own is proven to be, not only to stand
// at its path: the unpacking folder as the command enters it after making it (a folder of
// another account's put at its name between the mkdir and the cd, holding a link to a copy of the
// superuser's that unzip would follow, or her link to an empty folder of the superuser's; and one
// of the superuser's that stood at the name before, which the mkdir never takes for its own), the
// held folder the command makes beside it (her folder put at its name), and as the move from it
// enters it (made another's, or
// open to others, as the step starts), whether the move goes over the installed copy or onto a
// free name. Each is refused with its record; nothing is unpacked or
// installed, and nothing changes where the link leads.
TEST_F(AuthorizedFileOperations, FoldersMeantToBeTheSuperusersOwnAreProvenToBe) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path outside = sandbox.root() / "outside";
    const fs::path stage = unpackingFolderIn(sandbox.applications());
    const fs::path destination = sandbox.applications() / "Quorvel.app";
    const std::string refusal = "Refusing a privileged step in " +
                                qv_core_logging::replaceUserDirectoryWithTilde(stage.string()) +
                                ": it is no longer the folder that was checked";
    Sandbox::makeApp(outside / "Quorvel.app", "com.quorvel.quorvel", "outside");
    Sandbox::makeApp(downloads() / "pack" / "Quorvel.app", "com.quorvel.quorvel", "new");
    const fs::path empty = outside / "empty";
    fs::create_directories(empty);
    ASSERT_EQ(chmod(empty.c_str(), 0700), 0);
    const auto before = snapshot(outside);

    const std::string name = "./" + stage.filename().string();
    const std::string herFolderAtTheName =
        "/usr/bin/mv -T " + name + " " + name + ".aside && \"$REAL\" -m 700 " + name + " && cd " + name + " && { ";
    struct UnpackRow {
        const char* name;
        std::string tool;  // after which the action is taken
        std::string mark;
        std::string action;
        bool refused;  // with the record; else the tool that makes the folder fails
        std::size_t left;  // entries of what stands at the staging folder's name
    };
    const UnpackRow unpackRows[] = {
        {"her empty folder", "/usr/bin/mkdir", name, herFolderAtTheName + ":; } && chown -h 65534:65534 . * 2>/dev/null",
         true, 0},
        {"her folder holding a link to the superuser's copy", "/usr/bin/mkdir", name,
         herFolderAtTheName + "ln -s '" + (outside / "Quorvel.app").string() +
             "' Quorvel.app; } && chown -h 65534:65534 . * 2>/dev/null",
         true, 1},
        {"her link to an empty folder of the superuser's", "/usr/bin/mkdir", name,
         "/usr/bin/mv -T " + name + " " + name + ".aside && ln -s '" + empty.string() + "' " + name, true, 0},
        {"an empty folder of the superuser's, put there before it is made", "/usr/bin/rmdir",
         std::string(kHoldingFolderPrefix), "/usr/bin/mkdir -m 700 " + stage.string(), false, 0},
        {"her empty folder in place of the held folder", "/usr/bin/mktemp", std::string(kHoldingFolderPrefix),
         "for h in ./" + std::string(kHoldingFolderPrefix) +
             "*; do /usr/bin/mv -T \"$h\" \"$h.aside\" && /usr/bin/mkdir -m 700 \"$h\" && chown 65534:65534 \"$h\"; "
             "done",
         true, 0},
    };
    for (const auto& row : unpackRows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(sandbox.applications());
        Sandbox::makeApp(destination, "com.quorvel.quorvel", "old");
        ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", (downloads() / "a.zip").string(), "Quorvel.app"},
                                               downloads() / "pack"),
                  0);
        WrappedTool tool(sandbox.root() / "tools", row.tool, row.mark, row.action);
        ASSERT_TRUE(tool.mounted());
        LogCapture logs;

        EXPECT_FALSE(unpack(downloads() / "a.zip", stage, destination));
        EXPECT_EQ(logs.count("ERROR", refusal), row.refused ? 1u : 0u);
        EXPECT_EQ(snapshot(outside), before);
        EXPECT_EQ(entries(stage).size(), row.left);
        EXPECT_EQ(marker(destination), "old");
    }

    struct MoveRow {
        const char* name;
        uid_t owner;
        mode_t mode;
    };
    const MoveRow moveRows[] = {
        {"another account's folder", 65534, 0755},
        {"the superuser's folder that others may write in", 0, 0775},
    };
    // The folder itself, not another at its name: only its owner and mode prove it.
    for (const auto& row : moveRows)
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (existing ? ", over the installed copy" : ", onto a free name"));
            fs::remove_all(sandbox.applications());
            if (existing) Sandbox::makeApp(destination, "com.quorvel.quorvel", "old");
            Sandbox::makeApp(stage / "Quorvel.app", "com.quorvel.quorvel", "validated");
            ASSERT_EQ(chmod(stage.c_str(), 0755), 0);
            qv_platform::AuthorizationServices::setShared(std::make_shared<ActsAsTheCommandStarts>([&] {
                chown(stage.c_str(), row.owner, row.owner);
                chmod(stage.c_str(), row.mode);
            }));
            LogCapture logs;

            EXPECT_FALSE(moveItemWithPrivileges(stage / "Quorvel.app", destination));
            qv_platform::AuthorizationServices::setShared(nullptr);
            EXPECT_EQ(logs.count("ERROR", refusal), 1u);
            EXPECT_EQ(existing ? marker(destination) : std::string("none"), existing ? "old" : "none");
            EXPECT_EQ(fs::exists(destination), existing);
            EXPECT_EQ(marker(stage / "Quorvel.app"), "validated");
        }
}

// A move into the Trash that cannot be made puts the item back at its own name, with a record, and
// never moves it into or over what stands at its name in the Trash: a folder there, a link to a
// folder of the superuser's, or, for an item that is a file, a file of hers (which a rename that
// may replace would take the place of).
TEST_F(AuthorizedFileOperations, PrivilegedTrashThatCannotMoveIntoTheTrashPutsTheItemBack) {
    const fs::path outside = sandbox.root() / "outside";
    const fs::path trash = sandbox.home() / ".Trash";
    struct Row {
        const char* name;
        const char* item;
        std::function<void(const fs::path&)> plant;  // at the temporary name in the Trash
        std::function<bool(const fs::path&)> intact;
    };
    const Row rows[] = {
        {"a folder", "Quorvel 7.app", [](const fs::path& at) { Sandbox::write(at / "kept", "kept"); },
         [](const fs::path& at) { return Sandbox::read(at / "kept") == "kept"; }},
        {"a link to a folder", "Quorvel 7.app", [&](const fs::path& at) { fs::create_directory_symlink(outside, at); },
         [&](const fs::path& at) { return fs::is_symlink(at) && fs::read_symlink(at) == outside; }},
        {"her file, for an item that is a file", "notes.txt", [](const fs::path& at) { Sandbox::write(at, "hers"); },
         [](const fs::path& at) { return Sandbox::read(at) == "hers"; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& folder : {sandbox.applications(), trash, outside}) fs::remove_all(folder);
        const fs::path item = sandbox.applications() / row.item;
        const bool bundle = item.extension() == ".app";
        if (bundle)
            Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        else
            Sandbox::write(item, "seven");
        Sandbox::write(outside / "kept", "the superuser's");
        fs::create_directories(trash);
        qv_platform::AuthorizationServices::setShared(std::make_shared<ActsAsTheCommandStarts>(
            [&] { row.plant(trash / *qv_platform::commandVariable("TMP_NAME")); }));
        LogCapture logs;

        EXPECT_FALSE(trashItemWithPrivileges(item));
        qv_platform::AuthorizationServices::setShared(nullptr);
        EXPECT_EQ(bundle ? marker(item) : Sandbox::read(item), "seven");
        EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{row.item});
        const auto trashed = entries(trash);
        ASSERT_EQ(trashed.size(), 1u);
        EXPECT_TRUE(row.intact(trash / trashed[0]));
        EXPECT_EQ(entries(outside), std::vector<fs::path>{"kept"});
        EXPECT_EQ(logs.count("ERROR", "Cannot move " + qv_core_logging::replaceUserDirectoryWithTilde(item.string()) +
                                          " into the Trash; it was put back"),
                  1u);
    }
}

// Swaps two names in one step, as a user can with renameat2.
bool exchange(const fs::path& a, const fs::path& b) {
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

void giveToAnotherAccount(const fs::path& path, uid_t account) {
    lchown(path.c_str(), account, account);
    for (const auto& entry : fs::recursive_directory_iterator(path)) lchown(entry.path().c_str(), account, account);
}

// A folder proven by its path alone can be another: as the command starts, she exchanges the
// folder that a step judged with another account's folder in her home, which holds items of its
// own at every name the steps use (one renameat2). Each step refuses it with its record, and the
// other account's folder, hers and her Trash stay as they were.
TEST_F(AuthorizedFileOperations, PrivilegedStepsRefuseAnotherFolderExchangedInAtAJudgedPath) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path hers = sandbox.home() / "Apps";
    const fs::path theirs = sandbox.home() / "theirs";
    const fs::path trash = sandbox.home() / ".Trash";
    const fs::path stage = unpackingFolderIn(hers);
    struct Row {
        const char* name;
        fs::path exchanged;
        bool withTrash;
        std::function<bool()> step;
    };
    const Row rows[] = {
        {"unpacking", hers, false, [&] { return unpack(downloads() / "a.zip", stage, hers / "Quorvel.app"); }},
        {"archive", hers, false, [&] { return zipItemWithPrivileges(hers / "Quorvel 7.app", "Quorvel 7.app.zip"); }},
        {"trash by deleting", hers, false, [&] { return trashItemWithPrivileges(hers / "Quorvel 7.app"); }},
        {"trash into the Trash", hers, true, [&] { return trashItemWithPrivileges(hers / "Quorvel 7.app"); }},
        {"her Trash", trash, true, [&] { return trashItemWithPrivileges(hers / "Quorvel 7.app"); }},
        {"move onto the destination", hers, false,
         [&] { return moveItemWithPrivileges(downloads() / "Quorvel.app", hers / "Quorvel.app"); }},
        {"remove the staging folder", hers, false, [&] { return removeStagingFolderWithPrivileges(stage); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& folder : {hers, theirs, trash, downloads()}) fs::remove_all(folder);
        for (const fs::path& folder : {hers, theirs}) {
            Sandbox::makeApp(folder / "Quorvel.app", "com.quorvel.quorvel", folder.filename().string());
            Sandbox::makeApp(folder / "Quorvel 7.app", "com.quorvel.quorvel7", folder.filename().string());
            Sandbox::write(folder / stage.filename() / "kept", folder.filename().string());
        }
        Sandbox::makeApp(downloads() / "Quorvel.app", "com.quorvel.quorvel", "new");
        Sandbox::makeApp(sandbox.root() / "pack" / "Quorvel.app", "com.quorvel.quorvel", "packed");
        ASSERT_EQ(qv_platform::runChildProcess("/usr/bin/zip", {"-qry", (downloads() / "a.zip").string(), "Quorvel.app"},
                                               sandbox.root() / "pack"),
                  0);
        if (row.withTrash) {
            fs::create_directories(trash);
            Sandbox::write(theirs / ".keep", "theirs");
        }
        giveToAnotherAccount(theirs);
        const auto before = snapshot(sandbox.home());
        const fs::path other = row.exchanged == trash ? theirs : theirs;
        qv_platform::AuthorizationServices::setShared(
            std::make_shared<ActsAsTheCommandStarts>([&] { exchange(row.exchanged, other); }));
        LogCapture logs;

        EXPECT_FALSE(row.step());
        qv_platform::AuthorizationServices::setShared(nullptr);
        ASSERT_TRUE(exchange(row.exchanged, other));
        EXPECT_EQ(logs.count("ERROR", "Refusing a privileged step in " +
                                          qv_core_logging::replaceUserDirectoryWithTilde(row.exchanged.string()) +
                                          ": it is no longer the folder that was checked"),
                  1u);
        EXPECT_EQ(snapshot(sandbox.home()), before);
    }
}

// The staging folder is the one the installer holds: root's folder of an earlier run, with the
// validated copy of an older release, exchanged in at the staging folder's name before the step
// is judged or as the move starts, is refused, and nothing is installed from it; exchanged in once
// the command has entered the folder held, it gives nothing either: the copy installed is the one
// of the folder held, over the installed copy or onto its name freed as the move starts. And a
// folder of hers put at a free destination's name as the move starts stays as it was.
TEST_F(AuthorizedFileOperations, PrivilegedMoveTakesTheNewCopyOnlyFromTheStagingFolderHeld) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path stage = unpackingFolderIn(sandbox.applications());
    const fs::path older = sandbox.applications() / "older";
    const fs::path destination = sandbox.applications() / "Quorvel.app";
    enum class Exchanged { beforeJudging, asTheMoveStarts, onceHeld };
    struct Row {
        const char* name;
        bool existing;
        Exchanged exchanged;
        bool freedAsTheMoveStarts = false;
    };
    const Row rows[] = {
        {"over the installed copy, before the step is judged", true, Exchanged::beforeJudging},
        {"over the installed copy, as the move starts", true, Exchanged::asTheMoveStarts},
        {"onto a free name, as the move starts", false, Exchanged::asTheMoveStarts},
        {"over the installed copy, once the command holds the folder", true, Exchanged::onceHeld},
        {"onto the installed copy's name freed as the move starts, once the command holds the folder", true,
         Exchanged::onceHeld, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const bool afterEntering = row.exchanged == Exchanged::onceHeld;
        fs::remove_all(sandbox.applications());
        if (row.existing) Sandbox::makeApp(destination, "com.quorvel.quorvel", "installed");
        Sandbox::makeApp(stage / "Quorvel.app", "com.quorvel.quorvel", "validated");
        Sandbox::makeApp(older / "Quorvel.app", "com.quorvel.quorvel", "older");
        struct stat held{};
        ASSERT_EQ(stat(stage.c_str(), &held), 0);
        std::optional<WrappedTool> mktemp;
        if (afterEntering) {
            mktemp.emplace(sandbox.root() / "tools", "/usr/bin/mktemp", std::string(kHoldingFolderPrefix),
                           "/usr/bin/perl -e 'require \"syscall.ph\"; syscall(&SYS_renameat2(), -100, $ARGV[0], -100, "
                           "$ARGV[1], 2)' '" + stage.string() + "' '" + older.string() + "'");
            ASSERT_TRUE(mktemp->mounted());
        }
        if (row.exchanged == Exchanged::beforeJudging) {
            ASSERT_TRUE(exchange(stage, older));
        }
        if (row.exchanged == Exchanged::asTheMoveStarts)
            qv_platform::AuthorizationServices::setShared(
                std::make_shared<ActsAsTheCommandStarts>([&] { exchange(stage, older); }));
        if (row.freedAsTheMoveStarts)
            qv_platform::AuthorizationServices::setShared(
                std::make_shared<ActsAsTheCommandStarts>([&] { fs::remove_all(destination); }));
        LogCapture logs;

        EXPECT_EQ(moveItemWithPrivileges(stage / "Quorvel.app", destination, identityOf(held)), afterEntering);
        qv_platform::AuthorizationServices::setShared(nullptr);
        mktemp.reset();
        if (afterEntering) {
            EXPECT_EQ(marker(destination), "validated");
            EXPECT_EQ(marker(stage / "Quorvel.app"), "older");
            continue;
        }
        EXPECT_EQ(logs.count("ERROR", "Refusing a privileged step in " + stage.string() +
                                          ": it is no longer the folder that was checked"),
                  1u);
        EXPECT_EQ(fs::exists(destination), row.existing);
        if (row.existing) {
            EXPECT_EQ(marker(destination), "installed");
        }
        EXPECT_EQ(marker(stage / "Quorvel.app"), "older");
    }

    fs::remove_all(sandbox.applications());
    Sandbox::makeApp(stage / "Quorvel.app", "com.quorvel.quorvel", "validated");
    qv_platform::AuthorizationServices::setShared(
        std::make_shared<ActsAsTheCommandStarts>([&] { Sandbox::write(destination / "kept", "hers"); }));
    LogCapture logs;
    EXPECT_FALSE(moveItemWithPrivileges(stage / "Quorvel.app", destination));
    qv_platform::AuthorizationServices::setShared(nullptr);
    EXPECT_EQ(entries(destination), std::vector<fs::path>{"kept"});
    EXPECT_EQ(marker(stage / "Quorvel.app"), "validated");
}

// What the swap back takes in from her name is proven the new copy: another account's folder or
// the superuser's other application that she puts there while the swap finds her empty folder
// goes back into her folder at a free name, whole, and nothing of it stays in the staging folder
// for the superuser to remove. And the removal of the staging folder held removes with the
// superuser's rights only what the unpacking put there: what a swap left in it goes back, and
// another folder at its name stays.
TEST_F(AuthorizedFileOperations, PrivilegedMoveGivesBackWhatTheSwapBackTookInsteadOfTheNewCopy) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path apps = sandbox.applications();
    const fs::path stage = unpackingFolderIn(apps);
    const fs::path destination = apps / "Quorvel.app";
    const fs::path waiting = sandbox.root() / "waiting";
    const fs::path swapped = sandbox.root() / "swapped";
    // Once the first swap is made: the new copy taken away from her name, the item put there.
    WrappedTool perl(sandbox.root() / "tools", "/usr/bin/perl", " -- 2 /dev/fd/8/",
                     "[ -e '" + swapped.string() + "' ] || { : >'" + swapped.string() +
                         "'; /bin/mv -T ./Quorvel.app ./taken; /bin/mv -T '" + waiting.string() + "' ./Quorvel.app; }");
    ASSERT_TRUE(perl.mounted());
    struct Row {
        const char* name;
        std::function<void()> place;  // at `waiting`
    };
    const Row rows[] = {
        {"another account's folder",
         [&] {
             Sandbox::write(waiting / "kept", "his");
             giveToAnotherAccount(waiting);
         }},
        {"the superuser's other application", [&] { Sandbox::makeApp(waiting, "org.example.tool", "tool"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& path : {apps, waiting, swapped}) fs::remove_all(path);
        Sandbox::makeApp(destination, "com.quorvel.quorvel", "installed");
        Sandbox::makeApp(stage / "Quorvel.app", "com.quorvel.quorvel", "validated");
        row.place();
        std::map<std::string, std::string> before;
        for (const auto& [path, content] : snapshot(waiting)) before[path.substr(waiting.string().size())] = content;
        struct stat held{};
        ASSERT_EQ(stat(stage.c_str(), &held), 0);
        qv_platform::AuthorizationServices::setShared(std::make_shared<ActsAsTheCommandStarts>([&] {
            fs::rename(destination, apps / "checked");
            fs::create_directory(destination);
        }));
        LogCapture logs;

        EXPECT_FALSE(moveItemWithPrivileges(stage / "Quorvel.app", destination, identityOf(held)));
        qv_platform::AuthorizationServices::setShared(nullptr);
        EXPECT_EQ(logs.count("ERROR", "Refusing a privileged step on " + destination.string() +
                                          ": it is no longer the item that was checked"),
                  1u);
        EXPECT_TRUE(entries(stage).empty());
        std::vector<fs::path> givenBack;
        for (const auto& name : entries(apps))
            if (name.string().starts_with("Quorvel.app.")) givenBack.push_back(apps / name);
        ASSERT_EQ(givenBack.size(), 1u);
        std::map<std::string, std::string> after;
        for (const auto& [path, content] : snapshot(givenBack[0]))
            after[path.substr(givenBack[0].string().size())] = content;
        EXPECT_EQ(after, before);
    }

    fs::remove_all(apps);
    fs::create_directories(apps);
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_TRUE(unpack(downloads() / "a.zip", stage, destination));
    Sandbox::makeApp(apps / "Tool.app", "org.example.tool", "tool");
    fs::rename(apps / "Tool.app", stage / "Tool.app");
    struct stat held{};
    ASSERT_EQ(stat(stage.c_str(), &held), 0);
    Sandbox::write(apps / "hers" / "kept", "hers");
    ASSERT_TRUE(exchange(stage, apps / "hers"));
    EXPECT_FALSE(removeStagingFolderWithPrivileges(stage, identityOf(held)));
    EXPECT_EQ(Sandbox::read(stage / "kept"), "hers");
    ASSERT_TRUE(exchange(stage, apps / "hers"));
    EXPECT_TRUE(removeStagingFolderWithPrivileges(stage, identityOf(held)));
    EXPECT_FALSE(fs::exists(stage));
    EXPECT_EQ(marker(apps / "Tool.app"), "tool");
}

// Marks a folder as one that the installer made, as its privileged commands do.
bool markAsTheInstallers(const fs::path& folder) {
    return setxattr(folder.c_str(), "trusted.quorvel-installer", "1", 1, 0) == 0;
}

// What stands beside its own name: the items that a command put at a free name there, since its
// own was taken by then.
std::vector<fs::path> putBeside(const fs::path& folder, const std::string& name) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(name + std::string(kPutBackInfix))) found.push_back(entry.path());
    return found;
}

// An item that cannot go back to its own name, since her program makes a folder there as the
// superuser puts it back, goes to a new free name beside it (its name, ".put-back-", the account
// and a few characters), told with a record; nothing stays in a folder of the superuser's: her
// item that can reach neither the Trash nor its name, another account's folder exchanged in for
// the item to delete, and, in the unpacking, her folder exchanged in for a killed run's staging
// folder (which goes on to unpack the genuine archive).
TEST_F(AuthorizedFileOperations, WhatCannotGoBackToItsNameStandsBesideIt) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path hers = sandbox.home() / "Apps";
    const fs::path item = hers / "Quorvel 7.app";
    const fs::path theirs = hers / "theirs";
    const fs::path trash = sandbox.home() / ".Trash";
    const fs::path stage = hers / ".qv-item-staging-65534";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chown(downloads().c_str(), 65534, 65534), 0);
    // Perl's renameat2, as she can call it.
    const auto renamed = [](const fs::path& from, const fs::path& to, int flags) {
        return "/usr/bin/perl -e 'require \"syscall.ph\"; syscall(&SYS_renameat2(), -100, $ARGV[0], -100, $ARGV[1], " +
               std::to_string(flags) + ")' '" + from.string() + "' '" + to.string() + "'";
    };
    struct Row {
        const char* name;
        fs::path at;  // the name it could not go back to
        std::string mark;
        std::string action;  // after the superuser's perl whose arguments hold the mark
        std::function<void()> plant;
        std::function<bool()> step;
        std::string besideMarker;
        const char* record;  // the step's own
    };
    const Row rows[] = {
        {"her item, neither into the Trash nor back", item, "/dev/fd/8/", "mkdir \"$FILE_FOLDER/$FILE_NAME\"",
         [&] {
             qv_platform::AuthorizationServices::setShared(std::make_shared<ActsAsTheCommandStarts>(
                 [&] { Sandbox::write(trash / *qv_platform::commandVariable("TMP_NAME") / "kept", "kept"); }));
         },
         [&] { return trashItemWithPrivileges(item); }, "seven", " into the Trash; it was put back"},
        {"another account's folder exchanged in for the item to delete", item, "./Quorvel 7.app /dev/fd/7/",
         "mkdir \"$FILE_FOLDER/$FILE_NAME\"",
         [&] {
             fs::remove_all(trash);
             qv_platform::AuthorizationServices::setShared(
                 std::make_shared<ActsAsTheCommandStarts>([&] { exchange(item, theirs); }));
         },
         [&] { return trashItemWithPrivileges(item); }, "theirs", ": it is no longer the item that was checked"},
        {"her folder exchanged in for a killed run's staging folder", stage, "./.qv-item-staging-65534",
         "case \"$*\" in *'-- 1 ./'*) mkdir \"$STAGE_PATH\" && chown 65534:65534 \"$STAGE_PATH\";; *) " +
             renamed(stage, theirs, 2) + ";; esac",
         [&] {
             Sandbox::makeApp(stage / "Quorvel.app", "com.quorvel.quorvel", "killed");
             ASSERT_TRUE(markAsTheInstallers(stage));
             giveToAnotherAccount(theirs);
             ASSERT_EQ(chown(hers.c_str(), 65534, 65534), 0);
         },
         [&] {
             return runInChild(
                        sandbox.root() / "system.log",
                        [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
                        [&] { return unpack(downloads() / "a.zip", stage, hers / "Quorvel.app"); }) == 0;
         },
         "theirs", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& folder : {hers, trash}) fs::remove_all(folder);
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::makeApp(theirs, "org.example.theirs", "theirs");
        fs::create_directories(trash);
        row.plant();
        WrappedTool perl(sandbox.root() / "tools", "/usr/bin/perl", row.mark, row.action);
        ASSERT_TRUE(perl.mounted());
        LogCapture logs;

        EXPECT_EQ(row.step(), row.record == nullptr);
        qv_platform::AuthorizationServices::setShared(nullptr);
        EXPECT_TRUE(fs::is_empty(row.at) || row.record == nullptr);
        const auto beside = putBeside(hers, row.at.filename().string());
        ASSERT_EQ(beside.size(), 1u);
        EXPECT_EQ(marker(beside[0]), row.besideMarker);
        EXPECT_FALSE(holdsAFolderOfACommand(hers));
        EXPECT_EQ(logs.count("ERROR", "Cannot put " + qv_core_logging::replaceUserDirectoryWithTilde(row.at.string()) +
                                          " back at its name; it stands beside it as " +
                                          qv_core_logging::replaceUserDirectoryWithTilde(beside[0].string())),
                  1u);
        if (row.record) {
            EXPECT_EQ(logs.count("ERROR", qv_core_logging::replaceUserDirectoryWithTilde(item.string()) + row.record), 1u);
        } else {
            EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
        }
    }
}

// The held folder of a command bears the account's name and is locked for as long as the command
// runs, as the staging folder is, so that the start-up clean-up of another run passes over it:
// the wrapped perl looks at it as the item is taken into it.
TEST_F(AuthorizedFileOperations, HeldFoldersAreTheAccountsAndLockedWhileTheirCommandRuns) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path record = sandbox.root() / "held";
    Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
    WrappedTool perl(sandbox.root() / "tools", "/usr/bin/perl", "./Quorvel 7.app /dev/fd/7/",
                     "for h in \"$FILE_FOLDER\"/.qv-item-hold-*; do if /usr/bin/flock -n \"$h\" true; then echo "
                     "\"unlocked ${h##*/}\"; else echo \"locked ${h##*/}\"; fi; done >> '" + record.string() + "'");
    ASSERT_TRUE(perl.mounted());
    EXPECT_TRUE(trashItemWithPrivileges(item));
    const std::string seen = Sandbox::read(record);
    EXPECT_TRUE(seen.starts_with("locked " + holdingFolderPrefix())) << seen;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 1);
    EXPECT_FALSE(holdsAFolderOfACommand(sandbox.applications()));
}

// A command ended by HUP, INT or TERM (a terminal closing, say) still removes what it made: the
// item it took is back at its name and no held folder stays; the unpacking removes its staging
// folder. One that is killed leaves them, and the next command in the folder puts the item back
// and removes the held folder, in the superuser's folder and in hers; a killed unpacking's
// staging folder in her folder bears the mark, so that the next unpacking clears it.
TEST_F(AuthorizedFileOperations, WhatACommandEndedBeforeItsEndMadeGoes) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path hers = sandbox.home() / "Apps";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    struct Row {
        const char* name;
        const char* signal;
        bool herFolder;
        bool unpacking;
    };
    const Row rows[] = {
        {"a trash ended by HUP", "HUP", false, false},
        {"a trash ended by INT", "INT", false, false},
        {"a trash ended by TERM, in her folder", "TERM", true, false},
        {"an unpacking ended by HUP", "HUP", false, true},
        {"a trash killed", "KILL", false, false},
        {"a trash killed, in her folder", "KILL", true, false},
        {"an unpacking killed, in her folder", "KILL", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = row.herFolder ? hers : sandbox.applications();
        const fs::path item = folder / "Quorvel 7.app";
        const fs::path stage = unpackingFolderIn(folder);
        fs::remove_all(folder);
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::makeApp(folder / "Quorvel 6.app", "com.quorvel.quorvel6", "six");
        if (row.herFolder) giveToAnotherAccount(folder);
        ASSERT_EQ(chown(downloads().c_str(), row.herFolder ? 65534 : 0, row.herFolder ? 65534 : 0), 0);
        const auto unpacked = [&] { return unpack(downloads() / "a.zip", stage, folder / "Quorvel.app"); };
        const auto asTheAccount = [&](const std::function<bool()>& step) {
            if (!row.herFolder) return step();
            return runInChild(
                       sandbox.root() / "system.log",
                       [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); }, step) == 0;
        };
        {
            // To the command's own shell, the first of the tool's forebears that is a shell started
            // by something else: unzip runs under the tools and the subshell that bound it.
            WrappedTool tool(sandbox.root() / "tools", row.unpacking ? "/usr/bin/unzip" : "/usr/bin/perl",
                             row.unpacking ? "-qq" : "./Quorvel 7.app /dev/fd/7/",
                             std::string("p=$PPID; while q=$(/usr/bin/awk '{ print $4 }' /proc/$p/stat); "
                                         "[ \"$(cat /proc/$p/comm)\" != sh ] || [ \"$(cat /proc/$q/comm)\" = sh ]; "
                                         "do p=$q; done; kill -") +
                                 row.signal + " $p");
            ASSERT_TRUE(tool.mounted());
            EXPECT_FALSE(asTheAccount([&] { return row.unpacking ? unpacked() : trashItemWithPrivileges(item); }));
        }
        if (std::string(row.signal) == "KILL" && row.unpacking) {
            EXPECT_TRUE(fs::exists(stage));
            EXPECT_TRUE(asTheAccount(unpacked));
            EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
            EXPECT_TRUE(asTheAccount([&] { return removeStagingFolderWithPrivileges(stage); }));
        } else if (std::string(row.signal) == "KILL") {
            EXPECT_TRUE(holdsAFolderOfACommand(folder));
            EXPECT_TRUE(asTheAccount([&] { return trashItemWithPrivileges(folder / "Quorvel 6.app"); }));
        }
        EXPECT_EQ(marker(item), "seven");
        EXPECT_FALSE(fs::exists(stage));
        EXPECT_FALSE(holdsAFolderOfACommand(folder));
    }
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
// superuser's.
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
    WrappedTool cat(sandbox.root() / "tools", "/usr/bin/cat", "/dev/fd/8/",
                    "out=$(readlink /proc/$$/fd/1); case \"$out\" in pipe:*) echo pipe;; *) echo file;; esac >> '" +
                        record.string() + "'");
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
    };
    const Row rows[] = {
        {"the genuine download", [&] { fs::copy_file(genuine, download); }, size, size, false, true},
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
        std::optional<AsHerMeanwhile> writer;
        if (row.silentWriter)
            writer.emplace([&] {
                const int fd = open(download.c_str(), O_WRONLY);
                (void)fd;
                pause();
            });
        const auto started = std::chrono::steady_clock::now();
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] { return unzipItemWithPrivileges(download, row.counted, stage, destination); });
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
        EXPECT_FALSE(holdsAFolderOfACommand(sandbox.applications()));
    }
}

// Every tool that a command runs as her ends within its time: each is started by timeout, which
// kills it once the time is past, so that a tool of hers that she stops holds no step. The wrapped
// setpriv notes what started it, for a step that runs several tools as her: removing her item,
// part of which only she may remove (her own folders made writable, then removed), and the held
// folder in her folder.
TEST_F(AuthorizedFileOperations, EveryToolRunAsTheAccountEndsWithinItsTime) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path hers = sandbox.home() / "Apps";
    const fs::path item = hers / "Quorvel 7.app";
    const fs::path record = sandbox.root() / "started by";
    Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
    giveToAnotherAccount(hers);
    ASSERT_EQ(chmod((item / "Contents").c_str(), 0555), 0);
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    WrappedTool setpriv(sandbox.root() / "tools", "/usr/bin/setpriv", "--clear-groups",
                        "tr '\\0' ' ' < /proc/$PPID/cmdline >> '" + record.string() + "'; echo >> '" +
                            record.string() + "'");
    ASSERT_TRUE(setpriv.mounted());
    const int result = runInChild(
        sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
        [&] { return trashItemWithPrivileges(item); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(item));
    EXPECT_TRUE(fs::is_empty(hers));
    std::istringstream lines(Sandbox::read(record));
    int started = 0;
    for (std::string line; std::getline(lines, line); ++started) EXPECT_TRUE(line.starts_with("/usr/bin/timeout -s KILL ")) << line;
    EXPECT_GE(started, 3);
}

// The superuser removes an item by its own hand only when all of it, at every depth, is its own and
// closed to others; anything else is removed with her rights, the superuser then taking only what
// she emptied. So the superuser's previous version holding another account's folder deep inside
// is not deleted by her run: what she may not remove stays, put back at its name, and nothing
// stays in a held folder.
TEST_F(AuthorizedFileOperations, PrivilegedDeletionLeavesWhatTheAccountMayNotRemove) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path theirs = item / "Contents" / "Resources" / "theirs";
    Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
    Sandbox::write(theirs / "kept", "theirs");
    giveToAnotherAccount(theirs, 65533);
    const int result = runInChild(
        sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
        [&] { return trashItemWithPrivileges(item); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Sandbox::read(theirs / "kept"), "theirs");
    EXPECT_EQ(marker(item), "seven");
    EXPECT_FALSE(holdsAFolderOfACommand(sandbox.applications()));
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
        {"a download of more bytes than the room",
         [](const fs::path& bundle) {
             std::mt19937 random(7);
             std::string noise(5 << 20, '\0');
             for (auto& c : noise) c = static_cast<char>(random());
             Sandbox::write(bundle / "Contents" / "Resources" / "noise", noise);
         },
         {"-0"}, Ends::tooLarge},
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

        auto failure = UnpackFailure::NotAuthorized;
        EXPECT_EQ(unpack(downloads() / "a.zip", stage, apps / "Quorvel.app", &failure), row.ends == Ends::unpacked);
        if (row.ends == Ends::unpacked) {
            EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
            continue;
        }
        EXPECT_EQ(failure, row.ends == Ends::tooLarge ? UnpackFailure::Refused : UnpackFailure::Failed);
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
// shell: an unzip that would go on long after the installer, or the shell, was killed is ended a
// moment later, with all it started, long before their time bound would end them; the staging
// folder goes with the installer (a killed shell leaves it for the next run).
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingEndsItsToolsOnceTheInstallerHasEnded) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path stage = sandbox.applications() / ".stage";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    const fs::path started = sandbox.root() / "long unzip";
    struct Row {
        const char* name;
        std::string kill;
        int ends;
    };
    const Row rows[] = {
        {"the installer killed", "kill -9 \"$INSTALLER_PID\"", 128 + SIGKILL},
        // The first of unzip's forebears that is a shell started by something else.
        {"the command's shell killed",
         "p=$PPID; while q=$(/usr/bin/awk '{ print $4 }' /proc/$p/stat); [ \"$(cat /proc/$p/comm)\" != sh ] || "
         "[ \"$(cat /proc/$q/comm)\" = sh ]; do p=$q; done; kill -9 $p",
         0},
    };
    // Whether what unzip started still runs (not gone, nor ended and not yet waited for).
    const auto running = [&] {
        const std::string sleeper = Sandbox::read(started);
        if (sleeper.empty()) return true;
        const std::string seen = Sandbox::read("/proc/" + sleeper.substr(0, sleeper.size() - 1) + "/stat");
        const auto state = seen.rfind(") ");
        return state != std::string::npos && seen[state + 2] != 'Z' && seen[state + 2] != 'X';
    };
    const auto waitWhileRunning = [&] {
        for (int k = 0; k < 100 && running(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(started);
        WrappedTool unzip(sandbox.root() / "tools", "/usr/bin/unzip", "-qq",
                          "/usr/bin/sleep 60 & echo $! > '" + started.string() + "'; " + row.kill + "; wait");
        ASSERT_TRUE(unzip.mounted());
        // An installer whose command's shell was killed goes on: what unzip started must end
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
        EXPECT_EQ(logs.count("INFO", "The file system of " + apps.string() +
                                         " keeps no extended attributes: the installer's folders there carry no mark"),
                  row.marks ? 0u : 2u);
        EXPECT_TRUE(removeStagingFolderWithPrivileges(stage));
        EXPECT_TRUE(entries(apps).empty());
        ASSERT_EQ(umount2(apps.c_str(), MNT_DETACH), 0);
    }
}

// In her own Applications folder (0555, the superuser's copy installed there), what stands at the
// installer's names before her run is removed only when the installer made it (a killed run's
// staging folder); anything else stays, whoever's it is: another account's folder, or another
// application of the superuser's that she renamed. A name the unpacking must use that stays
// taken refuses it, with a record naming it.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingClearsOnlyWhatTheInstallerMadeAtItsNamesInHerFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path hers = sandbox.home() / "Applications";
    const fs::path destination = hers / "Quorvel.app";
    const fs::path stage = hers / ".qv-item-staging-65534";
    struct Row {
        const char* name;
        fs::path at;
        uid_t owner;
        bool marked;
        bool installed;  // the superuser's copy at the destination
        bool unpacked;
    };
    const Row rows[] = {
        {"another account's folder at the staging folder's name", stage, 65533, false, true, false},
        {"another account's folder at the reserved copy's name", hers / "Quorvel.old.app", 65533, false, true, true},
        {"the same with no installed copy", hers / "Quorvel.old.app", 65533, false, false, true},
        {"another application of the superuser's at the staged copy's old name", hers / ".qv-item-swap-Quorvel-65534",
         0, false, true, true},
        {"the superuser's staging folder of a killed run", stage, 0, true, true, true},
    };
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chown(downloads().c_str(), 65534, 65534), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(hers);
        if (row.installed) Sandbox::makeApp(destination, "com.quorvel.quorvel", "installed");
        Sandbox::makeApp(row.at / "Contents" / "Resources" / "theirs.app", "org.example.theirs", "theirs");
        if (row.owner != 0) giveToAnotherAccount(row.at, row.owner);
        if (row.marked) {
            ASSERT_TRUE(markAsTheInstallers(row.at));
        }
        ASSERT_EQ(chown(hers.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chmod(hers.c_str(), 0555), 0);
        const auto before = snapshot(row.at);
        const fs::path log = sandbox.root() / "system.log";
        LogCapture logs;
        const int result = runInChild(
            log, [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] { return unpack(downloads() / "a.zip", stage, destination); });
        EXPECT_EQ(result, row.unpacked ? 0 : 1);
        if (row.unpacked) {
            EXPECT_EQ(marker(stage / "Quorvel.app"), "new");
        } else {
            EXPECT_EQ(logs.count("ERROR", "Refusing a privileged step: " +
                                              qv_core_logging::replaceUserDirectoryWithTilde(stage.string()) +
                                              " holds an item that the installer did not make"),
                      1u);
        }
        if (row.marked) {
            EXPECT_FALSE(fs::exists(stage / "Contents"));
        } else {
            EXPECT_EQ(snapshot(row.at), before);
        }
        EXPECT_EQ(row.installed ? marker(destination) : std::string("none"), row.installed ? "installed" : "none");
        EXPECT_FALSE(holdsAFolderOfACommand(hers));
        chmod(hers.c_str(), 0755);
    }
}

// An unpacking that gives up removes its own staging folder alone: when unzip fails after she
// renamed the staging folder aside and made an empty folder of hers at its name, hers stays.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingThatGivesUpRemovesOnlyItsOwnStagingFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path hers = sandbox.home() / "Applications";
    const fs::path stage = hers / ".qv-item-staging-65534";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chown(downloads().c_str(), 65534, 65534), 0);
    fs::create_directories(hers);
    ASSERT_EQ(chown(hers.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    WrappedTool unzip(sandbox.root() / "tools", "/usr/bin/unzip", "-qq",
                      "/usr/bin/mv -T \"$STAGE_PATH\" \"$STAGE_PATH.aside\" && /usr/bin/mkdir \"$STAGE_PATH\" && chown "
                      "65534:65534 \"$STAGE_PATH\"; exit 1");
    ASSERT_TRUE(unzip.mounted());
    const int result = runInChild(
        sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
        [&] { return unpack(downloads() / "a.zip", stage, hers / "Quorvel.app"); });
    EXPECT_EQ(result, 1);
    struct stat st{};
    ASSERT_EQ(lstat(stage.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_TRUE(fs::is_empty(stage));
    EXPECT_TRUE(fs::is_empty(stage.string() + ".aside"));
    EXPECT_TRUE(putBeside(hers, stage.filename().string()).empty());
    EXPECT_FALSE(holdsAFolderOfACommand(hers));
}

// A name of hers is hers to exchange until the superuser acts on it: as the command starts, she
// exchanges the item that a step judged with another account's folder beside it. Each step
// refuses it with its record and leaves the other account's folder as it was, and the judged
// item where she put it.
TEST_F(AuthorizedFileOperations, PrivilegedStepsActOnlyOnTheItemThatWasChecked) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path hers = sandbox.home() / "Apps";
    const fs::path theirs = hers / "theirs";
    const fs::path trash = sandbox.home() / ".Trash";
    const fs::path stage = unpackingFolderIn(hers);
    struct Row {
        const char* name;
        fs::path item;
        bool withTrash;
        std::function<bool()> step;
    };
    const Row rows[] = {
        {"trash by deleting", hers / "Quorvel 7.app", false, [&] { return trashItemWithPrivileges(hers / "Quorvel 7.app"); }},
        {"trash into the Trash", hers / "Quorvel 7.app", true, [&] { return trashItemWithPrivileges(hers / "Quorvel 7.app"); }},
        {"archive", hers / "Quorvel 7.app", false,
         [&] { return zipItemWithPrivileges(hers / "Quorvel 7.app", "Quorvel 7.app.zip"); }},
        {"move over the installed copy", hers / "Quorvel.app", false,
         [&] { return moveItemWithPrivileges(stage / "Quorvel.app", hers / "Quorvel.app"); }},
        {"remove the staging folder", stage, false, [&] { return removeStagingFolderWithPrivileges(stage); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const fs::path& folder : {hers, trash}) fs::remove_all(folder);
        Sandbox::makeApp(hers / "Quorvel.app", "com.quorvel.quorvel", "installed");
        Sandbox::makeApp(hers / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
        Sandbox::makeApp(stage / "Quorvel.app", "com.quorvel.quorvel", "new");
        Sandbox::makeApp(theirs / "Contents" / "Resources" / "theirs.app", "org.example.theirs", "theirs");
        giveToAnotherAccount(theirs);
        if (row.withTrash) fs::create_directories(trash);
        const auto before = snapshot(theirs);
        qv_platform::AuthorizationServices::setShared(
            std::make_shared<ActsAsTheCommandStarts>([&] { exchange(row.item, theirs); }));
        LogCapture logs;

        EXPECT_FALSE(row.step());
        qv_platform::AuthorizationServices::setShared(nullptr);
        EXPECT_EQ(logs.count("ERROR", "Refusing a privileged step on " +
                                          qv_core_logging::replaceUserDirectoryWithTilde(row.item.string()) +
                                          ": it is no longer the item that was checked"),
                  1u);
        std::map<std::string, std::string> moved;  // theirs, where she put it
        for (const auto& [path, content] : before) moved[row.item.string() + path.substr(theirs.string().size())] = content;
        EXPECT_EQ(snapshot(row.item), moved);
        EXPECT_EQ(marker(stage.string() == row.item.string() ? theirs / "Quorvel.app" : stage / "Quorvel.app"), "new");
        if (row.withTrash) {
            EXPECT_TRUE(fs::is_empty(trash));
        }
        EXPECT_FALSE(holdsAFolderOfACommand(hers));
    }
}

// The privileged steps take a link only when no one but the superuser could have made or changed
// it: the superuser's own link with every folder above it the superuser's and closed to others.
// The folders are made where that can hold (the sandbox lies in a sticky /tmp, where no link is
// taken at all).
TEST_F(AuthorizedFileOperations, OnlyTheSuperusersLinksOnAWayOnlyItMayChangeAreTaken) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    std::string pattern = "/var/cache/qv-links-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    const fs::path real = root / "real" / "home";
    fs::create_directories(real / "her");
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
        {"in a sticky folder", "e/home", real.string(), 0, 01777, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path link = root / row.link;
        fs::create_directories(link.parent_path());
        ASSERT_EQ(chmod(link.parent_path().c_str(), row.folderMode), 0);
        fs::create_directory_symlink(row.target, link);
        ASSERT_EQ(lchown(link.c_str(), row.owner, row.owner), 0);
        EXPECT_EQ(physicalPathForPrivilegedStep(link / "her" / "missing"),
                  row.taken ? std::optional<fs::path>(real / "her" / "missing") : std::nullopt);
    }
    // A folder of another account's on the way makes every link below it hers to change.
    fs::create_directories(root / "f");
    ASSERT_EQ(chown((root / "f").c_str(), 65534, 65534), 0);
    fs::create_directories(root / "f" / "g");
    fs::create_directory_symlink(real, root / "f" / "g" / "home");
    EXPECT_EQ(physicalPathForPrivilegedStep(root / "f" / "g" / "home"), std::nullopt);
    fs::remove_all(root);
}

// Her Trash on another file system: the move into it is a copy, made with her rights alone (the
// copy is hers, her group's and no other's, its links kept as links), and the original goes,
// under every name, only once the superuser has read both and found the same bytes. An item she
// may not read all of, through her user or her group, is not copied at all and stays, with a
// record; so is one whose temporary name in the Trash holds a folder of hers, which stays as it
// was, and one that her cp reports copied when part of it is not, or when it wrote zeros of the
// same sizes.
TEST_F(AuthorizedFileOperations, PrivilegedTrashOntoAnotherFileSystemCopiesAsTheRunsAccount) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path marked = item / "Contents" / "Resources" / "marker";
    const fs::path trash = sandbox.home() / ".Trash";
    fs::create_directories(trash);
    ASSERT_TRUE(ownMountNamespace());
    ASSERT_EQ(mount("tmpfs", trash.c_str(), "tmpfs", 0, "size=1m,mode=0755"), 0);
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);  // her wrapped cp runs the real one from there
    struct Row {
        const char* name;
        mode_t markerMode;
        gid_t group;  // hers, whatever her user number
        bool herFolderAtTheName;
        const char* copyAction;  // hers, once her cp has copied
        bool copied;
        bool unreadable;
    };
    const Row rows[] = {
        {"readable", 0644, 100, false, nullptr, true, false},
        {"with a file only the superuser may read", 0600, 65534, false, nullptr, false, true},
        {"with a file only the superuser's group may read", 0640, 65534, false, nullptr, false, true},
        {"with her folder at its temporary name", 0644, 65534, true, nullptr, false, false},
        {"copied in part by a cp that ends with 0", 0644, 65534, false,
         "/usr/bin/rm -f \"$TRASH_FOLDER/$TMP_NAME/Contents/Resources/marker\"", false, false},
        {"copied as zeros of the same sizes by a cp that ends with 0", 0644, 65534, false,
         "/usr/bin/head -c 5 /dev/zero > \"$TRASH_FOLDER/$TMP_NAME/Contents/Resources/marker\"", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(sandbox.applications());
        for (const auto& trashed : entries(trash)) fs::remove_all(trash / trashed);
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        fs::create_symlink("marker", item / "Contents" / "Resources" / "link");
        ASSERT_EQ(chmod(marked.c_str(), row.markerMode), 0);
        ASSERT_EQ(chown(trash.c_str(), 65534, row.group), 0);
        qv_platform::AuthorizationServices::setShared(std::make_shared<ActsAsTheCommandStarts>([&] {
            if (!row.herFolderAtTheName) return;
            const fs::path hers = trash / *qv_platform::commandVariable("TMP_NAME");
            Sandbox::write(hers / "kept", "hers");
            chown(hers.c_str(), 65534, 65534);
        }));
        std::optional<WrappedTool> cp;
        if (row.copyAction) {
            cp.emplace(sandbox.root() / "tools", "/usr/bin/cp", "/dev/fd/7/", row.copyAction);
            ASSERT_TRUE(cp->mounted());
        }
        LogCapture logs;
        const int result = runInChild(
            sandbox.root() / "system.log",
            [&] {
                if (setregid(row.group, 0) != 0 || setreuid(65534, 0) != 0) _exit(3);
            },
            [&] { return trashItemWithPrivileges(item); });
        cp.reset();
        qv_platform::AuthorizationServices::setShared(nullptr);
        EXPECT_EQ(result, row.copied ? 0 : 1);
        const auto trashed = entries(trash);
        ASSERT_EQ(trashed.size(), row.copied || row.herFolderAtTheName ? 1u : 0u);
        if (row.copied) {
            EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{});
            struct stat st{};
            ASSERT_EQ(lstat((trash / trashed[0] / "Contents" / "Resources" / "marker").c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 65534u);
            EXPECT_EQ(st.st_gid, row.group);
            EXPECT_EQ(marker(trash / trashed[0]), "seven");
            EXPECT_EQ(fs::read_symlink(trash / trashed[0] / "Contents" / "Resources" / "link"), "marker");
        } else {
            EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{"Quorvel 7.app"});
            EXPECT_EQ(marker(item), "seven");
        }
        EXPECT_EQ(logs.count("ERROR", "Refusing to copy " + qv_core_logging::replaceUserDirectoryWithTilde(item.string()) +
                                          " into the Trash on another file system: the user may not read all of it; "
                                          "it was put back"),
                  row.unreadable ? 1u : 0u);
        EXPECT_FALSE(holdsAFolderOfACommand(sandbox.applications()));
        if (row.herFolderAtTheName) {
            EXPECT_EQ(entries(trash / trashed[0]), std::vector<fs::path>{"kept"});
            EXPECT_EQ(Sandbox::read(trash / trashed[0] / "kept"), "hers");
        }
    }
    umount2(trash.c_str(), MNT_DETACH);
}

}  // namespace
