// Which way each step goes and where it is refused: the walk from /, its links, the folders where
// others may add names, other accounts' items and the superuser's other items, each with its one record.
#include "AuthorizedFileOperations.hpp"
#include "held_folder.hpp"
#include "qv_platform_testing/acts_as_opened.hpp"

namespace {
using namespace fileops_testing;
using qv_platform_testing::ActsAsOpened;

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

// In a run of another account's, a step that removes or archives the superuser's previous version
// and meets it leaving its name for another run's removal as its bundle is read (judged where it
// stood, then taken away and emptied, that run's archive beside its name) is done: told archived
// and removed meanwhile, with no refusal's record and no password asked for.
TEST_F(AuthorizedFileOperations, AStepThatMeetsThePreviousVersionTakenAsItsBundleIsReadIsDone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path roots = sandbox.root() / "Apps";
    const fs::path item = roots / "Quorvel 7.app";
    const fs::path archive = roots / "Quorvel 7.app.zip";
    const fs::path taken = sandbox.root() / "taken";
    const fs::path systemLog = sandbox.root() / "system.log";
    using Step = std::function<bool()>;
    const std::pair<const char*, Step> rows[] = {
        {"the trash", [&] { return trashItemAtPathWithAuthentication(item, archive); }},
        {"the removal", [&] { return trashItemWithPrivileges(item, archive); }},
        {"the archive", [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.2.zip"); }},
    };
    const std::string meanwhile = qv_core_logging::replaceUserDirectoryWithTilde(item.string()) +
                                  " was archived and removed meanwhile; its archive is " +
                                  qv_core_logging::replaceUserDirectoryWithTilde(archive.string());
    for (const auto& [name, step] : rows) {
        SCOPED_TRACE(name);
        for (const fs::path& path : {roots, taken, systemLog}) fs::remove_all(path);
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "roots");
        Sandbox::write(archive, "the other run's archive");
        const ActsAsOpened otherRunsRemoval(item, [&] {
            fs::rename(item, taken);
            fs::remove_all(taken / "Contents");
        });
        if (!otherRunsRemoval.watching()) GTEST_SKIP() << "the system lets this process watch no opening";
        const int result = runInChild(
            systemLog, [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] {
                LogCapture logs;
                return step() && logs.countLevel("ERROR") == 0 && logs.count("INFO", meanwhile) == 1 &&
                       logs.systemLines().empty();
            });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(fs::exists(taken)) << "the bundle was not read";
        EXPECT_FALSE(fs::exists(item));
    }
}

// The privileged steps take a link only when no one but the superuser could have made or changed
// it: the superuser's own link, in a folder of the superuser's that only it may change (closed to
// others, or sticky, where no one else may rename what is the superuser's), on such a way.
TEST_F(AuthorizedFileOperations, OnlyTheSuperusersLinksOnAWayOnlyItMayChangeAreTaken) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const qv_testing::HeldFolder held("/var/cache/qv-links-XXXXXX");
    ASSERT_FALSE(held.path().empty());
    const fs::path root = held.path();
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

}  // namespace
