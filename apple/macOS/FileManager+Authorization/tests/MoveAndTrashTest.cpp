// The move of the new copy into place and the trash of an item: with her rights in her folders,
// by the privileged commands in the superuser's own places, and what an interrupted move left.
#include <sys/mman.h>

#include "AuthorizedFileOperations.hpp"
#include "held_folder.hpp"

namespace {
using namespace fileops_testing;

TEST_F(AuthorizedFileOperations, TemporaryAndReservedPaths) {
    EXPECT_EQ(reservedPathForMove("/A/Quorvel.app"), "/A/Quorvel.old.app");
    // The account's own names: two accounts may install into one folder at the same time.
    const std::string account = std::to_string(getuid());
    EXPECT_EQ(earlierVersionsStagingPath("/A/Quorvel.app"), "/A/.qv-item-swap-Quorvel-" + account);
    EXPECT_EQ(unpackingFolderIn("/A"), "/A/.qv-item-staging-" + account);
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

TEST_F(AuthorizedFileOperations, MissingItemsNeedNothing) {
    LogCapture logs;
    EXPECT_TRUE(trashItemAtPathWithAuthentication(sandbox.applications() / "Quorvel 7.app"));
    EXPECT_TRUE(zipItemAtPathWithAuthentication(sandbox.applications() / "Quorvel 7.app", 5));
    EXPECT_TRUE(zipAndTrashItemAtPathWithAuthentication(sandbox.applications() / "Quorvel 7.app"));
    EXPECT_TRUE(logs.systemLines().empty());
    EXPECT_EQ(logs.countLevel("ERROR"), 0u);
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

// The cases of the table below, a row each.
const char* const kHerRemovalsBoundsCases[] = {
    "a small item",
    "an item of more than 4 MiB",
    "an item of more than 1000 names",
    "an item of more than 2 GiB",
};
class HerRemovalsBounds : public AuthorizedFileOperations, public testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(Cases, HerRemovalsBounds, testing::ValuesIn(kHerRemovalsBoundsCases), caseRowName);

// Each tool of hers that removes her item is given 20 seconds beyond what the item needs, its bytes
// at 4 MiB a second and its names at 1000 a second: a small item's bound is 20, never 0, which
// timeout takes for no bound at all. The wrapped timeout notes the bound given to each tool of hers.
TEST_P(HerRemovalsBounds, HerToolsRemovingHerItemAreBoundByTheTimeItNeeds) {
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
        const char* bounds;  // one a line: her perl that judges and removes what is unchanged
    };
    const Row rows[] = {
        {"a small item", [] {}, "20\n"},
        {"an item of more than 4 MiB", [&] { Sandbox::write(resources / "noise", std::string(5 << 20, 'n')); }, "21\n"},
        {"an item of more than 1000 names",
         [&] {
             for (int k = 0; k < 1000; ++k) Sandbox::write(resources / ("r" + std::to_string(k)), "");
         },
         "21\n"},
        // Sums past 2^31, which awk's plain print writes as exponents that the shell cannot add: a
        // file of 3 GiB that takes them on the disk, its blocks allocated, unwritten.
        {"an item of more than 2 GiB",
         [&] {
             const int file = open((resources / "allocated").c_str(), O_WRONLY);
             ASSERT_GE(file, 0);
             EXPECT_EQ(posix_fallocate(file, 0, 3ll << 30), 0);
             close(file);
         },
         "788\n"},
    };
    for (const auto& row : caseNamed(rows, kHerRemovalsBoundsCases, GetParam())) {
        SCOPED_TRACE(row.name);
        fs::remove_all(sandbox.applications());
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::write(resources / "allocated", "");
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

// In a folder she may write in, everything is done with her rights: her own copy that she made
// read-only (a folder of it 0555) is made writable by her, then replaced, and her previous
// version made read-only is archived and put into her Trash, and no password is asked for. Her
// own Applications folder that she made read-only is left as it is, with the record that says
// what she can do. Her run, wholly hers.
TEST_F(AuthorizedFileOperations, HerReadOnlyItemsAreHersToReplaceAndTrashAndHerReadOnlyFolderIsLeft) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand in for her";
    // Her home on a way that only the superuser may change, as homes are (the sandbox lies in a
    // sticky /tmp, where her Trash would not be used).
    const qv_testing::HeldFolder held("/var/cache/qv-her-home-XXXXXX");
    ASSERT_FALSE(held.path().empty());
    const fs::path root = held.path();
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

// The files below the folder, by their paths from it, with their bytes.
std::map<std::string, std::string> filesAndBytesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) files[fs::relative(it->path(), folder).string()] = Sandbox::read(it->path());
    return files;
}

// Her previous version in the superuser's own Applications folder goes only where its archive
// holds each entry as it stands when it goes. A file of two names (H1 and H2) and a file of one
// (S), appended to through either name once her removal has begun, stay under each of their names
// and the rest goes; 20,000 unchanged files of two names go under both. A file written through a
// shared mapping once the archive stands, into a page that is dirty already, which moves neither
// of its times (tmpfs never writes such a page back), stays: its bytes, read again, are not its
// entry's. An archive that is not the superuser's is none: the item stays at its name. What stays
// of a removal stays at the removed name, told.
TEST_F(AuthorizedFileOperations, HerRemovalTakesOnlyWhatTheArchiveHoldsAsItStands) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_TRUE(ownMountNamespace());
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    const fs::path apps = sandbox.applications();
    const fs::path item = apps / "Quorvel 7.app";
    const fs::path removed = apps / ".qv-item-removed-65534";
    const fs::path resources = item / "Contents" / "Resources";
    const fs::path tools = sandbox.root() / "tools";
    const fs::path marker = resources / "marker";
    const std::string shown = qv_core_logging::replaceUserDirectoryWithTilde(item.string());
    // A file of two names, each from Contents down.
    const auto twoNames = [&](const std::string& first, const std::string& second, const std::string& bytes) {
        Sandbox::write(item / "Contents" / first, bytes);
        ASSERT_EQ(link((item / "Contents" / first).c_str(), (item / "Contents" / second).c_str()), 0);
    };
    // The shared mapping of the marker, whose page the first store dirties before the archive.
    char* mapped = nullptr;
    const auto map = [&] {
        const int file = open(marker.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(file, 0);
        void* at = mmap(nullptr, 5, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        close(file);
        ASSERT_NE(at, MAP_FAILED);
        mapped = static_cast<char*>(at);
        mapped[0] = 's';
    };
    const auto storeThroughTheMapping = [&] {
        struct stat before{}, after{};
        ASSERT_EQ(lstat(marker.c_str(), &before), 0);
        std::memcpy(mapped, "SEVEN", 5);
        ASSERT_EQ(lstat(marker.c_str(), &after), 0);
        // Neither time moved: only its bytes tell.
        ASSERT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
        ASSERT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    };
    const auto appendThrough = [&](const std::string& name) {
        return "echo more >> '" + (removed / name).string() + "' && echo more >> '" +
               (removed / "Contents" / "Resources" / "S").string() + "'";
    };
    struct Row {
        const char* name;
        std::function<void()> prepare;         // before the archive
        std::function<void()> afterArchive;    // once it stands
        std::string duringRemoval = {};        // a shell command that her removal runs as it begins
        bool removed = true;                   // the item left its name
        std::map<std::string, std::string> left = {};  // what stays there, or at its name
        bool ownTmpfs = false;
        bool herArchive = false;
    };
    const Row rows[] = {
        {"a file of two names appended to through its first name, and a file of one",
         [&] { twoNames("Resources/H1", "H2", "h"), Sandbox::write(resources / "S", "s"); }, [] {},
         appendThrough("Contents/Resources/H1"), true,
         {{"Contents/H2", "hmore\n"}, {"Contents/Resources/H1", "hmore\n"}, {"Contents/Resources/S", "smore\n"}}},
        {"the same, through its second name",
         [&] { twoNames("Resources/H1", "H2", "h"), Sandbox::write(resources / "S", "s"); }, [] {},
         appendThrough("Contents/H2"), true,
         {{"Contents/H2", "hmore\n"}, {"Contents/Resources/H1", "hmore\n"}, {"Contents/Resources/S", "smore\n"}}},
        {"20,000 unchanged files of two names",
         [&] {
             for (int k = 0; k < 20000; ++k) twoNames("Resources/f" + std::to_string(k), "g" + std::to_string(k), "f");
         },
         [] {}},
        {"a file written through a shared mapping once the archive stands", map, storeThroughTheMapping, {}, true,
         {{"Contents/Resources/marker", "SEVEN"}}, true},
        {"an archive of hers", [] {}, [] {}, {}, false, {}, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        fs::create_directories(apps);
        if (row.ownTmpfs) {
            ASSERT_EQ(mount("tmpfs", apps.c_str(), "tmpfs", 0, "size=16m,mode=0755"), 0);
        }
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        ASSERT_NO_FATAL_FAILURE(row.prepare());
        giveToAnotherAccount(item);
        const auto before = filesAndBytesBelow(item);
        const fs::path archive = standInArchive(item);
        if (row.herArchive) {
            ASSERT_EQ(lchown(archive.c_str(), 65534, 65534), 0);
        }
        ASSERT_NO_FATAL_FAILURE(row.afterArchive());
        std::optional<WrappedTool> perl;
        if (!row.duringRemoval.empty()) {
            // Her perl, not the superuser's that starts it with her own (as_user), whose arguments
            // hold hers.
            perl.emplace(tools, "/usr/bin/perl", "", ":",
                         "case \"$*\" in *' remove ./.qv-item-removed-65534 '*) [ \"$(/usr/bin/id -u)\" = 0 ] || { " +
                             row.duringRemoval + "; };; esac");
            ASSERT_TRUE(perl->mounted());
        }
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] {
                LogCapture logs;
                return trashItemWithPrivileges(item, archive) &&
                       logs.count("INFO", "Part of " + shown + " stays at " +
                                              qv_core_logging::replaceUserDirectoryWithTilde(removed.string()) +
                                              ": the account's next privileged step in that folder removes it") ==
                           (row.left.empty() ? 0u : 1u);
            });
        perl.reset();
        if (mapped) munmap(mapped, 5);
        mapped = nullptr;
        EXPECT_EQ(result, row.removed ? 0 : 1);
        EXPECT_EQ(fs::exists(item), !row.removed);
        EXPECT_EQ(fs::exists(removed), !row.left.empty());
        EXPECT_EQ(filesAndBytesBelow(removed), row.left);
        if (!row.removed) {
            EXPECT_EQ(filesAndBytesBelow(item), before);
        }
        if (row.ownTmpfs) umount2(apps.c_str(), MNT_DETACH);
    }
}

}  // namespace
