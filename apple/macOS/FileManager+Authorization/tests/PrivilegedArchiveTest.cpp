// The archive of the previous version beside it, and the removal of the item once that archive
// stands: what the archive holds, who may read it, its bounds, and another run's archive meanwhile.
#include "AuthorizedFileOperations.hpp"

namespace {
using namespace fileops_testing;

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

// The superuser's writer writes no more than the item can need, as counted before it starts: an
// archive cut at the bound, or one that could not be written whole, is no archive of the item
// and is not put in place. Her item grows once it has been counted (more than the bound allows,
// of what deflate cannot shrink); the folder's file system has no room for the whole archive, or
// room for the archive but not for its central directory's file beside it, which is refused
// before anything is written. An item that grows by less than the bound's slack is archived as
// the walk reads it.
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
    const std::string grow = sandbox.root() / "grow", growALittle = sandbox.root() / "grow a little";
    Sandbox::write(grow, random(200000));
    Sandbox::write(growALittle, random(32768));
    struct Row {
        const char* name;
        std::function<void()> prepare;
        bool archived = false;
        std::function<void()> made = {};  // once the item stands, hers
    };
    std::optional<WrappedTool> find;
    // The room that the command counts, as room (functions.sh) reads it.
    const auto room = [&] {
        struct statvfs st{};
        EXPECT_EQ(statvfs(apps.c_str(), &st), 0);
        return static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize * 19 / 20;
    };
    // Many entries of long names make the central directory's file large: the folder's file system
    // is made to hold the archive's bound, but not the central directory's file beside it.
    const auto roomForTheArchiveAlone = [&] {
        std::uintmax_t bytes = 64 << 10, entries = 0, names = 0;
        const auto count = [&](const fs::path& path) {
            struct stat st{};
            ASSERT_EQ(lstat(path.c_str(), &st), 0);
            bytes += static_cast<std::uintmax_t>(st.st_size) + 256;
            ++entries;
            names += 2 + fs::relative(path, apps).string().size();  // as find prints it, from "./"
        };
        count(item);
        for (const auto& entry : fs::recursive_directory_iterator(item)) count(entry.path());
        const std::uintmax_t archiveAlone = bytes + 2 * names, withItsDirectory = bytes + 256 * entries + 3 * names;
        struct statvfs st{};
        ASSERT_EQ(statvfs(apps.c_str(), &st), 0);
        const std::uintmax_t pages = st.f_blocks - st.f_bfree + (archiveAlone + withItsDirectory) / 2 * 20 / 19 / 4096;
        ASSERT_EQ(mount("tmpfs", apps.c_str(), "tmpfs", MS_REMOUNT, ("size=" + std::to_string(pages * 4) + "k").c_str()), 0);
        ASSERT_GT(room(), archiveAlone);
        ASSERT_LT(room(), withItsDirectory);
    };
    const auto grows = [&](const std::string& by) {
        find.emplace(sandbox.root() / "tools", "/usr/bin/find", "-printf %p", "/bin/cat '" + by + "' >> '" + noise.string() + "'");
        ASSERT_TRUE(find->mounted());
    };
    const Row rows[] = {
        {"her item grows once it is counted", [&] { grows(grow); }},
        // The bound's 64 KiB: an item read as it then stands.
        {"her item grows by half the bound's slack once it is counted", [&] { grows(growALittle); }, true},
        {"no room for the whole archive",
         [&] { ASSERT_EQ(mount("tmpfs", apps.c_str(), "tmpfs", 0, "size=64k,mode=0755"), 0); }},
        {"room for the archive but not for its central directory's file beside it",
         [&] { ASSERT_EQ(mount("tmpfs", apps.c_str(), "tmpfs", 0, "size=64m,mode=0755"), 0); }, false,
         [&] {
             for (int i = 0; i < 2000; ++i)
                 Sandbox::write(item / "Contents" / "Resources" / "many" / (std::string(200, 'n') + std::to_string(i)), "");
             ASSERT_EQ(qv_platform::runChildProcess("/bin/chown", {"-R", "65534:65534", "Quorvel 7.app"}, apps), 0);
             ASSERT_NO_FATAL_FAILURE(roomForTheArchiveAlone());
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        fs::create_directories(apps);
        row.prepare();
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::write(noise, random(40000));
        ASSERT_EQ(qv_platform::runChildProcess("/bin/chown", {"-R", "65534:65534", "Quorvel 7.app"}, apps), 0);
        if (row.made) {
            ASSERT_NO_FATAL_FAILURE(row.made());
        }
        const auto before = snapshot(item);
        std::optional<LogCapture> logs;
        if (row.made) logs.emplace();
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.zip"); });
        EXPECT_EQ(result, row.archived ? 0 : 1);
        EXPECT_EQ(fs::exists(apps / "Quorvel 7.app.zip"), row.archived);
        EXPECT_FALSE(holdsAnInstallerName(apps));
        // Refused for its room before anything is written, the item as it was.
        if (row.made) {
            const auto& lines = logs->productLines();
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& line) {
                                        return line.find(" unarchived: its archive could need ") != std::string::npos;
                                    }),
                      1);
            EXPECT_EQ(snapshot(item), before);
        }
        find.reset();
        umount2(apps.c_str(), MNT_DETACH);
    }
}

// An access list (of a file, or a folder's default one) that lets the owner, the group and others
// in as its mode says, but the account not at all.
std::string listShuttingOut(uid_t account, bool folder = false) {
    // A folder's keeps its mode 0755, a file's 0644.
    const std::uint16_t owner = folder ? 7 : 6, others = folder ? 5 : 4;
    return accessList({{0x01, owner}, {0x02, 0, account}, {0x04, others}, {0x10, others}, {0x20, others}});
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

std::string walkHook(const fs::path& folder);

// The superuser's archive of its previous version is no more readable than what it holds: open to
// all only when every file is readable and every folder listable by every account (the owner's,
// the group's and the others' bits, with no access list that could shut one out), else the
// superuser's alone, so that her unzip -p prints none of a file that the superuser closed to her.
// The writer's own walk tells, at any depth. Her group owns the closed folder and its file. A
// folder proved open stays so until the walk leaves it: one closed while the walk is inside it,
// by its mode or by an access list that keeps its mode, ends the writer, or leaves the archive
// closed. An access list that cannot be read is no list that lets all in.
TEST_F(AuthorizedFileOperations, TheSuperusersArchiveIsNoMoreReadableThanWhatItHolds) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path archive = sandbox.applications() / "Quorvel 7.app.zip";
    const fs::path closed = item / "Contents" / "Resources" / "closed";
    const fs::path tools = sandbox.root() / "tools";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    // The writer runs with the walk's hold (walkHook).
    Sandbox::write(tools / "Hook.pm", walkHook(tools));
    WrappedTool perl(tools, "/usr/bin/perl", "", ":",
                     "case \"$*\" in *'Write an archive'*) exec \"$REAL\" -I '" + tools.string() + "' -MHook \"$@\";; esac");
    ASSERT_TRUE(perl.mounted());
    Sandbox::write(tools / "folder list", listShuttingOut(65534, true));
    const std::string closing = "list again\nclosed\n";
    enum class List { none, onTheFile, onAFilePastPathMax, onTheFolder, folderDefaultOnly };
    struct Row {
        const char* name;
        mode_t folder;  // of `closed`, which holds `secret`
        mode_t file;
        mode_t archive;
        List list = List::none;
        std::string moment = {};  // the walk's hold
    };
    const Row rows[] = {
        {"all of it readable by all", 0755, 0644, 0644},
        {"a file closed to others in a folder closed to others", 0700, 0600, 0600},
        {"a file closed to others in a folder open to all", 0755, 0600, 0600},
        {"a file closed to others alone", 0755, 0640, 0600},
        {"a folder that others may not list", 0711, 0644, 0600},
        {"a folder that others may not search", 0750, 0644, 0600},
        {"a folder that others may list but not search", 0754, 0644, 0600},
        // Her group's bits are the ones that apply to her, whatever the others' allow.
        {"a file that her group may not read", 0755, 0604, 0600},
        {"a folder that her group may not list", 0705, 0644, 0600},
        {"a file whose access list shuts her out", 0755, 0644, 0600, List::onTheFile},
        {"the same at an archived name of 4,095 bytes", 0755, 0644, 0600, List::onAFilePastPathMax},
        {"a folder whose access list shuts her out", 0755, 0644, 0600, List::onTheFolder},
        // A default list is what new entries would take: it lets no one in or out of this one.
        {"a folder with a default list alone, all else open", 0755, 0644, 0644, List::folderDefaultOnly},
        {"access lists that cannot be read", 0755, 0644, 0600, List::none, "lists unreadable\n\n:"},
        {"the folder closed by its mode while the walk is inside it", 0755, 0644, 0600, List::none,
         closing + "chmod 700 '" + closed.string() + "'"},
        {"the folder closed by an access list while the walk is inside it", 0755, 0644, 0600, List::none,
         closing + "/usr/bin/python3 -c 'import os, sys; os.setxattr(sys.argv[1], \"system.posix_acl_access\", "
                   "open(sys.argv[2], \"rb\").read())' '" + closed.string() + "' '" + (tools / "folder list").string() + "'"},
    };
    // Folders past PATH_MAX, which rm walks by descriptors.
    const auto clear = [&] {
        EXPECT_EQ(qv_platform::runChildProcess("/bin/rm", {"-rf", sandbox.applications().string()}, sandbox.root()), 0);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clear();
        fs::remove(tools / "hook.log");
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
        if (row.list == List::onTheFolder) {
            const std::string folderList = listShuttingOut(65534, true);
            ASSERT_EQ(setxattr(closed.c_str(), "system.posix_acl_access", folderList.data(), folderList.size(), 0), 0);
        }
        if (row.list == List::folderDefaultOnly) {
            ASSERT_EQ(setxattr(closed.c_str(), "system.posix_acl_default", list.data(), list.size(), 0), 0);
        }
        Sandbox::write(tools / "moment", row.moment);
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.zip"); });
        const std::string held = fs::exists(tools / "hook.log") ? Sandbox::read(tools / "hook.log") : "";
        if (!row.moment.empty()) {
            EXPECT_NE(held.find("ran at "), std::string::npos) << held;
        }
        struct stat st{};
        if (row.moment.empty() || result == 0) {
            ASSERT_EQ(result, 0) << held;
            ASSERT_EQ(lstat(archive.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_mode & 07777, row.archive);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_NE(lstat(archive.c_str(), &st), 0);
        }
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
// lstat): its kind, mode and owners, the second of its modification time (not a link's, which
// unzip does not set), and its bytes or target. A file past 16 MiB is told by its
// size (the tests' large files are sparse, all zeros), and named in LARGE (by PATH) for a
// comparison of its own.
std::string restorablePlace(int folder, const char* name, const struct stat& st, bool owners, const std::string& path,
                            std::vector<std::string>* large) {
    constexpr std::uintmax_t kHeld = 16u << 20;
    const std::string ids = std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
    std::string what = std::to_string(st.st_mode & 07777);
    if (owners) what += " " + ids;
    what += " @" + std::to_string(st.st_mtim.tv_sec);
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
// kinds, whole modes with their set-ID and sticky bits, owners, modification times but a link's,
// bytes, link targets) as BEFORE holds them; and where the archive is open to all, her own
// unzip -K gives back every place but the owners, in a folder of hers.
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
// names one moment (opened NAME: once a file is opened; read once NAME: once a first chunk of it is
// read; look NAME: before a name is first looked at; look again NAME: before a name is looked
// at again once it was read; read link NAME; enter NAME: before a folder is entered; leave NAME:
// before the walk goes back up out of the folder; list again NAME: before a folder's names are
// read again; lists unreadable, with no name, where every read of an access list fails; ballast,
// with no name, where the writer holds 600 MiB more from its start), then the name and a shell command, one a line: the command runs there, once.
// Further moments, three lines each, follow it: each is waited for once the one before it ran
// (a second "read once NAME" comes at the next chunk of it).
// While a moment is set, each file opened for reading and each folder listed is noted in "seen"
// by its place. The largest size that a file being written reached, by any write, is in "grown".
// "hook.log" tells a row that failed whether the hold was loaded, with which moment, and how the
// command it ran ended.
std::string walkHook(const fs::path& folder) {
    return "package Hook;\nuse strict;\nuse warnings;\nuse Cwd ();\nmy $dir = \"" + folder.string() +
           "\";\n"
           "my ($moment, $target, $command) = (\"\", \"\", \"\");\nmy (%met, $done, @later);\n"
           "if (open(my $lines, \"<\", \"$dir/moment\")) {\n    my @lines = <$lines>;\n    chomp @lines;\n"
           "    @lines = map { /\\A(.*)\\z/s ? $1 : \"\" } @lines;\n"
           "    ($moment, $target, $command) = (@lines, \"\", \"\", \"\");\n    @later = @lines[3 .. $#lines];\n}\n"
           "$ENV{PATH} = \"/bin:/usr/bin\";\ndelete @ENV{qw(IFS CDPATH ENV BASH_ENV)};\n"
           "sub note {\n    open(my $noted, \">>\", \"$dir/hook.log\") or return;\n    print $noted \"@_\\n\";\n}\n"
           "note(\"loaded $$ [$moment] [$target]\");\n"
           "our $ballast;\nif ($moment eq \"ballast\") {\n    note(\"ran at ballast: 0\");\n    my $mib = 600;\n    $ballast = \"b\" x ($mib << 20);\n}\n"
           "sub at {\n    my ($now, $name) = @_;\n    return if $done || $now ne $moment || $name ne $target;\n"
           "    $done = @later < 3;\n    my $ran = system(\"/bin/sh\", \"-c\", $command);\n    note(\"ran at $now $name: $ran\");\n"
           "    ($moment, $target, $command) = splice(@later, 0, 3) unless $done;\n}\n"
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
           "    require POSIX;\n    no warnings \"redefine\";\n    my $open = \\&POSIX::open;\n"
           "    my ($read, %named) = (\\&POSIX::read);\n"
           "    *POSIX::open = sub {\n        my $opened = $open->(@_);\n"
           "        if (defined $opened && !(($_[1] // 0) & 3)) { seen($_[0]); $named{$opened} = $_[0]; at(\"opened\", $_[0]) }\n"
           "        return $opened;\n    };\n"
           "    *POSIX::read = sub {\n        my $got = $read->($_[0], $_[1], $_[2]);\n"
           "        at(\"read once\", $named{$_[0]} // \"\");\n        return $got;\n    };\n"
           // statx at a name, and getxattr or fgetxattr of an access list.
           "    *CORE::GLOBAL::syscall = sub {\n"
           "        if (@_ == 6 && length $_[2] && $_[2] ne \".\") {\n"
           "            at($met{\"look $_[2]\"}++ ? \"look again\" : \"look\", $_[2]) if length $moment;\n"
           "            return CORE::syscall($_[0], $_[1], $_[2], $_[3], $_[4], $_[5]);\n        }\n"
           "        if (@_ == 5 && $moment eq \"lists unreadable\" && $_[2] eq \"system.posix_acl_access\") {\n"
           "            note(\"ran at lists unreadable: 0\") unless $done++;\n            $! = 5;\n            return -1;\n        }\n"
           "        return @_ == 6 ? CORE::syscall($_[0], $_[1], $_[2], $_[3], $_[4], $_[5])\n"
           "            : CORE::syscall($_[0], $_[1], $_[2], $_[3], $_[4]);\n    };\n"
           "    *CORE::GLOBAL::readlink = sub (_) {\n        my $target = CORE::readlink($_[0]);\n"
           "        at(\"read link\", $_[0]);\n        return $target;\n    };\n"
           // The record's walk has moments of its own.
           "my $walk = $ENV{QV_RECORD} ? \"record \" : \"\";\n"
           "    *CORE::GLOBAL::chdir = sub (;$) {\n        $_[0] eq \"..\" ? at(\"${walk}leave\", here()) : at(\"${walk}enter\", $_[0]);\n"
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

// The cases of the table below, a row each.
const char* const kPreviousVersionsArchiveCases[] = {
    "every kind and mode, with a folder that a group may write",
    "every kind and mode, in her old copy",
    "200,000 empty files",
    "a sparse file past 4 GiB",
    "a sparse file two bytes short of 4 GiB",
    "a thousand names of some 400 bytes",
    "an item larger than a /tmp of 1 MiB, with a folder that a group may write",
    "names with a backslash, as the system's unit folder holds them",
    "set-user-ID and set-group-ID files, set-group-ID and sticky folders",
    "the longest name of each kind: a file's and a link's 4,095 bytes, a folder's 4,094",
    "a folder's name of 4,095 bytes",
    "a file's name of 4,096 bytes",
    "a link's name of 4,096 bytes",
    "a name with a newline beside the name without it",
    "a name that ends in a version",
    "a name that ends in a version, in her old copy",
    "a FIFO",
    "a file replaced once it is opened",
    "a file replaced once it is opened, in her old copy",
    "a file that grows while it is read",
    "a file rewritten in place at its size once it is opened, its modification time put back",
    "a file rewritten in place at its size as it is read, its modification time put back",
    "a file cut short as it is read",
    "a writer that needs more memory than it is given",
    "a file that deflate does not shrink",
    "an item whose archive could need more than the room",
    "a name swapped with another once its file was read",
    "a folder replaced by a link to another as it is entered",
    "a folder moved into another on the way back up",
    "a folder replaced by a link to another as the record's walk enters it",
    "a name added to a folder as it is walked",
    "a folder renamed into a folder as it is walked",
    "a link replaced once its target was read",
};
class PreviousVersionsArchive : public AuthorizedFileOperations, public testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(Cases, PreviousVersionsArchive, testing::ValuesIn(kPreviousVersionsArchiveCases), caseRowName);

// The previous version goes only with an archive that the superuser wrote from its own walk of
// it, which restores it whole (expectRestoresWhole); no zip takes part. Every kind and mode that
// an application holds is archived and restored, of the superuser's item with a folder that a
// group may write and of her old copy: modes 0755, 0644, 0700, 0600 and 0640, a framework's
// links, a hard link, a sparse file, empty files and folders, a file of hers, a name beyond
// ASCII, names with a backslash (as the system's own unit folder holds them), set-user-ID and
// set-group-ID files and set-group-ID and sticky folders; as are 200,000 files (ZIP64's count), a
// sparse file past 4 GiB (ZIP64's sizes, and none two bytes short of it), a thousand names of some
// 400 bytes, the longest name of each kind that unzip makes, and an item larger than /tmp. A name that unzip would not write as
// it stands (one byte longer than that, of each kind) leaves the item, with a record of the first
// such name, found wherever it stands (a path past PATH_MAX too); so does a FIFO, and
// a change of the item at each moment that the walk proves an identity (the walk's hold, above),
// with nothing outside the item read, and a file rewritten in place at its size, its modification
// time put back, as it is read; the record's walk, held as it enters a folder, names nothing that
// the item does not hold. A file that deflate does not shrink is stored, and the archive
// never grows past what it holds. An item whose archive could need more than the room of the
// Applications folder's file system (a sparse file of 1 TiB) is left with its record, at once.
// The writer stays within 32 MiB whatever its central directory (perl's own, and the names of a
// folder of 200,000 files).
TEST_P(PreviousVersionsArchive, ThePreviousVersionGoesOnlyWithAnArchiveOfTheBytesTheSuperuserReads) {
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
                         "' '" + peak.string() + "' \"$REAL\" -I '" + tools.string() + "' -MHook \"$@\";;\n"
                         "*'The first unrestored name'*) QV_RECORD=1 exec \"$REAL\" -I '" + tools.string() + "' -MHook \"$@\";; esac");
    ASSERT_TRUE(perl.mounted());

    bool smallTmp = false;
    bool smallApps = false;
    const auto groupFolder = [&] {
        ASSERT_EQ(lchown(resources.c_str(), 0, 65534), 0);
        ASSERT_EQ(chmod(resources.c_str(), 0775), 0);
    };
    const auto hers = [&] { giveToAnotherAccount(item); };
    // The record's walk runs with her rights: its hold notes what it ran where she may write.
    const auto herHold = [&] {
        Sandbox::write(tools / "hook.log", "");
        ASSERT_EQ(chmod((tools / "hook.log").c_str(), 0666), 0);
    };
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
        std::string zip64 = {};       // the last parts of the names whose entries hold ZIP64 fields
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
        // ZIP64 sizes for a file past 4 GiB, none for the largest size that a header holds, two
        // bytes short of 4 GiB (0xFFFFFFFF is ZIP64's mark).
        {"a sparse file past 4 GiB", {[&] {
             Sandbox::write(resources / "large", "");
             fs::resize_file(resources / "large", (4ull << 30) + (1u << 20));
         }},
         true, {}, {}, true, {}, "large\n"},
        {"a sparse file two bytes short of 4 GiB", {[&] {
             Sandbox::write(resources / "below", "");
             fs::resize_file(resources / "below", (4ull << 30) - 2);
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
        // The same once a first chunk of it is read: its looks after the reading tell it.
        {"a file rewritten in place at its size as it is read, its modification time put back",
         {groupFolder, file("a", std::string(200000, 'a'))}, false,
         "read once\na\ncd " + at + " && t=$(stat -c %y a) && printf bbb | dd of=a conv=notrunc status=none && touch -d \"$t\" a"},
        {"a file cut short as it is read", {groupFolder, file("a", std::string(200000, 'a'))}, false,
         "read once\na\ntruncate -s 100000 " + at + "/a"},
        // Its memory bound ends a writer that needs more.
        {"a writer that needs more memory than it is given", {}, false, "ballast\n\n:"},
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
         false, "look again\na\ncd " + at + " && mv a t && mv b a && mv t b"},
        {"a folder replaced by a link to another as it is entered",
         {groupFolder, [&] { fs::create_directories(resources / "d"); }}, false,
         "enter\nd\nrmdir " + at + "/d && ln -s '" + outside.string() + "' " + at + "/d"},
        {"a folder moved into another on the way back up",
         {groupFolder, file("d/a", "a"), [&] { fs::create_directories(resources / "e"); }}, false,
         "leave\nd\nmv " + at + "/d " + at + "/e/d"},
        // Its names listed in the item, looked at where the link leads: only its proof on entering
        // keeps the record from naming what the item never held.
        {"a folder replaced by a link to another as the record's walk enters it",
         {groupFolder, file("d/a/z;1", "z"), herHold,
          [&] { Sandbox::write(sandbox.root() / "elsewhere" / "a" / "x;1", "x"); }},
         false,
         "record enter\nd\nmv " + at + "/d " + at + "/away && ln -s '" + (sandbox.root() / "elsewhere").string() + "' " + at + "/d",
         "in a folder the user cannot list"},
        {"a name added to a folder as it is walked", {groupFolder, file("d/a", "a")}, false,
         "list again\nd\ntouch " + at + "/d/added"},
        {"a folder renamed into a folder as it is walked", {groupFolder, file("d/a", "a")}, false,
         "list again\nd\nmkdir -p '" + (outside / "moved").string() + "' && mv '" + (outside / "moved").string() + "' " + at +
             "/d/moved"},
        {"a link replaced once its target was read", {groupFolder, [&] { fs::create_symlink("marker", resources / "l"); }},
         false, "read link\nl\nln -sfn marker " + at + "/l"},
    };
    Sandbox::write(outside / "secret", "not the item's");
    // Whether the hold ran its command at its moment, and that command succeeded.
    const auto holdActed = [&] {
        std::istringstream lines(Sandbox::read(tools / "hook.log"));
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("ran at ") && line.ends_with(": 0")) return true;
        return false;
    };
    for (const auto& row : caseNamed(rows, kPreviousVersionsArchiveCases, GetParam())) {
        SCOPED_TRACE(row.name);
        std::optional<LogCapture> logs;
        std::map<std::string, std::string> before;
        int result = 0;
        // A row whose hold did not change the item at its moment has tested nothing: it runs
        // again, from a new item, a few times at most.
        for (int attempt = 0; attempt < 3; ++attempt) {
            for (const fs::path& path : {apps, tools / "seen", tools / "hook.log"}) fs::remove_all(path);
            // Captured where /tmp is whole, before a row makes it small.
            logs.emplace();
            Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
            for (const auto& step : row.prepare) ASSERT_NO_FATAL_FAILURE(step());
            before = restorable(item);
            for (const fs::path& record : {zipRuns, peak, tools / "grown"}) {
                Sandbox::write(record, "");
                ASSERT_EQ(chmod(record.c_str(), 0666), 0);
            }
            Sandbox::write(tools / "moment", row.moment);
            result = runInChild(
                sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
                [&] { return zipAndTrashItemAtPathWithAuthentication(item); });
            if (smallTmp) {
                if (sandbox.root().string().starts_with("/tmp/")) umount2(sandbox.root().c_str(), MNT_DETACH);
                umount2("/tmp", MNT_DETACH);
                smallTmp = false;
            }
            if (row.moment.empty() || holdActed()) break;
        }
        if (!row.moment.empty() && !holdActed()) {
            ADD_FAILURE() << "the walk's hold did not change the item at its moment:\n"
                          << Sandbox::read(tools / "hook.log");
            continue;
        }
        // Its figures follow the file system's: the record is told by its start.
        const auto leftUnarchived = std::count_if(logs->productLines().begin(), logs->productLines().end(),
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
        std::string told;
        for (const auto& line : logs->productLines()) told += line + "\n";
        EXPECT_EQ(result, row.archived ? 0 : 1) << "the walk's hold:\n" << Sandbox::read(tools / "hook.log") << "the records:\n" << told;
        EXPECT_EQ(Sandbox::read(zipRuns), "");
        EXPECT_LT(std::stoull("0" + Sandbox::read(peak)), 32u << 10);  // KiB, whatever the central directory
        EXPECT_TRUE(heldFolders);
        if (!row.record.empty()) {
            EXPECT_EQ(leftUnarchived, 1);
        }
        if (!row.archived) {
            EXPECT_EQ(appsAfter, std::vector<fs::path>{"Quorvel 7.app"});
            EXPECT_EQ(logs->count("ERROR", "Cannot zip " + qv_core_logging::replaceUserDirectoryWithTilde(item.string())),
                      1u);
            if (!row.unrestored.empty()) {
                EXPECT_EQ(logs->count("ERROR", "unzip would not restore the name " +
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
        // The entries that carry a ZIP64 field in the central directory.
        EXPECT_EQ(qv_platform::runChildProcess(
                      "/bin/sh",
                      {"-c",
                       "/usr/bin/python3 -c 'import struct, sys, zipfile\n"
                       "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                       "    e, p, ids = i.extra, 0, []\n"
                       "    while p + 4 <= len(e):\n"
                       "        ids.append(struct.unpack(\"<H\", e[p:p + 2])[0])\n"
                       "        p += 4 + struct.unpack(\"<H\", e[p + 2:p + 4])[0]\n"
                       "    if 1 in ids: print(i.filename.rstrip(\"/\").split(\"/\")[-1])' \"$0\" > \"$1\"",
                       (apps / "Quorvel 7.app.zip").string(), (tools / "zip64").string()},
                      apps),
                  0);
        EXPECT_EQ(Sandbox::read(tools / "zip64"), row.zip64);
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
// MOVED is a folder of hers outside the item, three files in it, that no archive holds.
std::vector<ChangeAtAMoment> changesOfThePreviousVersion(const fs::path& item, const fs::path& removed,
                                                         const fs::path& moved) {
    const std::string archiveStands = "./.qv-item-archive-65534 ./Quorvel 7.app.zip";
    const std::string itemLeftItsName = "./Quorvel 7.app ./.qv-item-removed-65534";
    const auto added = [](const fs::path& at) { return "touch '" + at.string() + "/added'"; };
    // Rewritten in place at its size, its modification time put back.
    const auto rewritten = [](const fs::path& at) {
        const std::string file = "'" + (at / "Contents" / "Resources" / "marker").string() + "'";
        return "t=$(stat -c %.9Y " + file + ") && printf SEVEN | dd of=" + file +
               " conv=notrunc status=none && touch -d \"@$t\" " + file;
    };
    const auto movedIn = [&](const fs::path& at) { return "mv '" + moved.string() + "' '" + (at / "Contents").string() + "/moved'"; };
    const std::vector<std::string> wholeApp = {"Contents/Info.plist", "Contents/MacOS/app", "Contents/Resources/marker"};
    auto with = [](std::vector<std::string> files, const std::vector<std::string>& more) {
        files.insert(files.end(), more.begin(), more.end());
        std::sort(files.begin(), files.end());
        return files;
    };
    return {
        {"nothing changed, her folders read-only", "no such moment", ":", false, {}, "seven", {}, true},
        {"a folder of hers renamed into the item at its name", archiveStands, movedIn(item), true, {}},
        // The folder that a name was added to stays with all below it, and so does the folder
        // moved in, whose own files the move did not touch.
        {"a folder of hers renamed into the item at its removed name", itemLeftItsName, movedIn(removed), false,
         with(wholeApp, {"Contents/moved/a", "Contents/moved/b", "Contents/moved/c"})},
        {"a name added once the archive stands", archiveStands, added(item / "Contents"), true, {}},
        {"a file rewritten at its size once the archive stands", archiveStands, rewritten(item), true, {}, "SEVEN"},
        {"a name added once the item left its name", itemLeftItsName, added(removed / "Contents"), false,
         with(wholeApp, {"Contents/added"})},
        {"a file rewritten at its size once the item left its name", itemLeftItsName, rewritten(removed), false,
         {"Contents/Resources/marker"}, "SEVEN"},
        {"a name added to her folder in the superuser's item once it left its name", itemLeftItsName,
         added(removed / "Contents" / "Resources"), false, {"Contents/Resources/added", "Contents/Resources/marker"},
         "seven", "Contents/Resources"},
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
// old copy (a folder of hers moved in among them), or rewrites a file of it at its size and puts
// its modification time back, once the archive stands keeps the whole item at its name, told, the
// archive beside it, and the next run archives and removes it as it then stands. The same change
// once the item has left its name for its removal stays there, told: the file rewritten, or the
// folder that a name came into with all below it; the next privileged step there clears it. An
// item that no one changes goes whole, her read-only folders too.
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
    const fs::path moved = sandbox.root() / "hers" / "moved";
    for (const auto& row : changesOfThePreviousVersion(item, removed, moved)) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        fs::remove(once);
        fs::remove_all(moved.parent_path());
        for (const char* name : {"a", "b", "c"}) Sandbox::write(moved / name, name);
        giveToAnotherAccount(moved.parent_path());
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
    // The second account's waits for the first's archive as long as a busy machine may delay it.
    WrappedTool zip(sandbox.root() / "tools", "/usr/bin/zip", "", ":",
                    "case \"$*\" in *' -y Quorvel 7.app'*) if [ -e '" + ordered.string() +
                        "' ] && [ \"$(id -ru)\" = 65533 ]; then n=0; while [ ! -e '" + (apps / "Quorvel 7.app.zip").string() +
                        "' ] && [ $n -lt 6000 ]; do sleep 0.01; n=$((n + 1)); done; fi; exit 15;; esac");
    ASSERT_TRUE(zip.mounted());
    const std::string herZipFailed = "Cannot zip path without authorization. Requesting user autorization. Quorvel 7.app";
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
                // A run that a busy machine starts only once the other has archived and removed the
                // previous version finds nothing to zip: it says no more than her zip's failure.
                LogCapture logs;
                const bool done = zipAndTrashItemAtPathWithAuthentication(seven);
                _exit(done && logs.countLevel("ERROR") == logs.count("ERROR", herZipFailed) ? 0 : 1);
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

// A second account's run over the previous version that the first account's run archives and
// removes meanwhile, held at the moment it meets that removal: it chose the next archive's name
// while the first archive stood, and comes to the privileged archive once the item is gone; or it
// chose the same name, and its removal's look for changes had begun in the item when the first
// removal took it, also where four archives of earlier versions stood first (the runs' is the
// fifth, the last name). Either step is done, told so with the archive that the first run wrote,
// with no error but her zip's failure; the first run removes the item, and no second archive is
// made.
TEST_F(AuthorizedFileOperations, ASecondRunThatMeetsThePreviousVersionArchivedAndRemovedMeanwhileIsDone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path apps = sandbox.applications();
    const fs::path seven = apps / "Quorvel 7.app";
    const fs::path tools = sandbox.root() / "tools";
    const fs::path flags = sandbox.root() / "flags";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    // Each wait is bounded by half a minute, longer than a busy machine delays the other run.
    const auto waitWhile = [](const std::string& condition) {
        return "n=0; while " + condition + " && [ $n -lt 3000 ]; do sleep 0.01; n=$((n + 1)); done";
    };
    const auto flag = [&](const char* name) { return "'" + (flags / name).string() + "'"; };
    const std::string stands = "[ -e '" + seven.string() + "' ]";
    const auto archiveName = [](int k) {
        return k == 1 ? std::string("Quorvel 7.app.zip") : "Quorvel 7.app." + std::to_string(k) + ".zip";
    };
    struct Row {
        const char* name;
        std::string herZip;    // what her zip does before it fails: the second account's, then the first's
        std::string removal;   // what each removal does before it reads the archive's stamp
        std::string changes;   // what each removal does before it looks for changes since the stamp
        bool secondOnceHeld;   // the second run starts once the first one's removal is held
        int standingFirst;     // archives of earlier versions that stand first: the runs' is the next name
    };
    const auto sameNameChosen = [&](const char* name, int standingFirst) {
        const std::string firstArchive = "'" + (apps / archiveName(standingFirst + 1)).string() + "'";
        return Row{name,
                   "then : > " + flag("chosen") + "; " + waitWhile("[ ! -e " + firstArchive + " ]") + "; else " +
                       waitWhile("[ ! -e " + flag("chosen") + " ]"),
                   "[ \"$USER_UID\" != 65534 ] || { " + waitWhile("[ ! -e " + flag("looking") + " ]") + "; }",
                   // The look has entered the item by its name (find holds what it walks open) when it is taken.
                   "[ \"$USER_UID\" != 65533 ] || { exec 3< \"$1\"; : > " + flag("looking") + "; " +
                       waitWhile("[ -e \"$1\" ]") + "; shift; exec \"$REAL\" /proc/self/fd/3/. \"$@\"; }",
                   false, standingFirst};
    };
    const Row rows[] = {
        {"the next name chosen, the item gone by the privileged archive",
         "then : > " + flag("chosen") + "; " + waitWhile(stands) + "; else :",
         ": > " + flag("held") + "; " + waitWhile("[ ! -e " + flag("chosen") + " ]"), ":", true, 0},
        sameNameChosen("the same name chosen, the item taken during the removal's look for changes", 0),
        sameNameChosen("the same name chosen, the item taken during the look, four archives standing first", 4),
    };
    const std::string herZipFailed = "Cannot zip path without authorization. Requesting user autorization. Quorvel 7.app";
    std::string meanwhile;
    const auto run = [&](uid_t account, std::size_t toldMeanwhile) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (setregid(account, 0) != 0 || setreuid(account, 0) != 0) _exit(3);
            LogCapture logs;
            const bool done = zipAndTrashItemAtPathWithAuthentication(seven);
            _exit(done && logs.countLevel("ERROR") == logs.count("ERROR", herZipFailed) &&
                          logs.count("INFO", meanwhile) == toldMeanwhile
                      ? 0
                      : 1);
        }
        return pid;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        fs::remove_all(flags);
        fs::create_directories(flags);
        ASSERT_EQ(chmod(flags.c_str(), 0777), 0);
        Sandbox::makeApp(seven, "com.quorvel.quorvel7", "seven");
        std::vector<fs::path> archives;
        for (int k = 1; k <= row.standingFirst + 1; ++k) archives.push_back(archiveName(k));
        for (const fs::path& earlier : std::span(archives).first(row.standingFirst))
            Sandbox::write(apps / earlier, "earlier");
        meanwhile = qv_core_logging::replaceUserDirectoryWithTilde(seven.string()) +
                    " was archived and removed meanwhile; its archive is " +
                    qv_core_logging::replaceUserDirectoryWithTilde((apps / archives.back()).string());
        WrappedTool zip(tools, "/usr/bin/zip", "", ":",
                        "case \"$*\" in *' -y Quorvel 7.app'*) if [ \"$(id -ru)\" = 65533 ]; " + row.herZip +
                            "; fi; exit 15;; esac");
        WrappedTool stamp(tools, "/usr/bin/stat", "", ":", "case \"$*\" in *'%u %.9Y'*) " + row.removal + ";; esac");
        WrappedTool look(tools, "/usr/bin/find", "", ":", "case \"$*\" in *-newerct*) " + row.changes + ";; esac");
        ASSERT_TRUE(zip.mounted() && stamp.mounted() && look.mounted());
        const pid_t first = run(65534, 0);
        if (row.secondOnceHeld) {
            for (int n = 0; n < 3000 && !fs::exists(flags / "held"); ++n) usleep(10000);
            ASSERT_TRUE(fs::exists(flags / "held"));
        }
        const pid_t second = run(65533, 1);
        for (const pid_t pid : {first, second}) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (pid == first ? "first " : "second ") << status;
        }
        std::sort(archives.begin(), archives.end());
        EXPECT_EQ(entries(apps), archives);
    }
}

// The archive's stamp, the moment just before its walk began, which the removal judges the item's
// change times by: a file changed during the walk, once it was read, keeps the whole item at its
// name beside its archive, also where the file system keeps whole seconds and the change falls in
// the stamp's second; a change just before the walk began, in that same second, is no change
// after it: the item is archived as it stands and removed. The superuser's item; her zip fails,
// so that the superuser's writer runs, with the walk's hold (walkHook).
TEST_F(AuthorizedFileOperations, TheArchivesStampTellsEveryChangeOnceItsWalkBeganAndNoneBefore) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_TRUE(ownMountNamespace());
    const fs::path apps = sandbox.applications();
    const fs::path item = apps / "Quorvel 7.app";
    const fs::path marker = item / "Contents" / "Resources" / "marker";
    const fs::path tools = sandbox.root() / "tools";
    const fs::path image = sandbox.root() / "seconds.img";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    WrappedTool zip(tools, "/usr/bin/zip", "", ":", "case \"$*\" in *' -y Quorvel 7.app'*) exit 15;; esac");
    ASSERT_TRUE(zip.mounted());
    Sandbox::write(tools / "Hook.pm", walkHook(tools));
    WrappedTool perl(tools, "/usr/bin/perl", "", ":",
                     "case \"$*\" in *'Write an archive'*) exec \"$REAL\" -I '" + tools.string() + "' -MHook \"$@\";; esac");
    ASSERT_TRUE(perl.mounted());
    const std::string appended = "list again\nResources\nprintf more >> '" + marker.string() + "'";
    // Run by the count of the item's names, the last tool before the walk begins: early in a
    // second, so that the walk begins in that same second.
    const std::string justBefore = "while [ \"$(date +%N | cut -c1)\" -ge 5 ]; do sleep 0.01; done; touch '" + marker.string() + "' && : > '" + (tools / "touched").string() + "'";
    struct Row {
        const char* name;
        bool wholeSeconds;
        std::string moment;  // the walk's hold
        std::string before;  // run as the walk is about to begin
        bool staysWhole;
    };
    const Row rows[] = {
        {"a file changed during the walk", false, appended, "", true},
        {"a file changed during the walk, in whole seconds", true, appended, "", true},
        {"a file changed just before the walk began, in its second", true, "", justBefore, false},
    };
    const std::string shown = qv_core_logging::replaceUserDirectoryWithTilde(item.string());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        fs::create_directories(apps);
        if (row.wholeSeconds) {
            // ext4 with inodes of 128 bytes keeps whole seconds.
            fs::remove(image);
            std::ofstream(image).close();
            fs::resize_file(image, 64 << 20);
            ASSERT_EQ(qv_platform::runChildProcess("/usr/sbin/mkfs.ext4", {"-q", "-F", "-I", "128", image.string()},
                                                   sandbox.root()),
                      0);
            ASSERT_EQ(qv_platform::runChildProcess("/bin/mount", {"-o", "loop", image.string(), apps.string()},
                                                   sandbox.root()),
                      0);
            ASSERT_EQ(chmod(apps.c_str(), 0755), 0);
        }
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        Sandbox::write(tools / "moment", row.moment);
        std::optional<WrappedTool> find;
        fs::remove(tools / "touched");
        if (!row.before.empty()) {
            find.emplace(tools, "/usr/bin/find", "-printf %p", row.before);
            ASSERT_TRUE(find->mounted());
        }
        LogCapture logs;
        EXPECT_EQ(runAsHer(sandbox.root() / "system.log", [&] { return zipAndTrashItemAtPathWithAuthentication(item); }),
                  row.staysWhole ? 1 : 0);
        find.reset();
        EXPECT_EQ(fs::exists(tools / "touched"), !row.before.empty());
        EXPECT_EQ(logs.count("ERROR", "Leaving " + shown + ": it changed after its archive was written; the archive " +
                                          shown + ".zip stays beside it"),
                  row.staysWhole ? 1u : 0u);
        EXPECT_EQ(fs::exists(item), row.staysWhole);
        EXPECT_TRUE(fs::exists(apps / "Quorvel 7.app.zip"));
        if (row.wholeSeconds) {
            ASSERT_EQ(umount2(apps.c_str(), MNT_DETACH), 0);
        }
    }
}

// Each file and folder comes back from the archive with the modification time that the walk's
// look found, not its access time: every place of the item a day apart, all read years later.
TEST_F(AuthorizedFileOperations, TheArchiveGivesBackTheModificationTimesThatItsWalkFound) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path apps = sandbox.applications();
    const fs::path item = apps / "Quorvel 7.app";
    const fs::path resources = item / "Contents" / "Resources";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
    fs::create_directories(resources / "empty folder");
    fs::create_symlink("marker", resources / "link");
    std::vector<fs::path> places;
    for (const auto& entry : fs::recursive_directory_iterator(item)) places.push_back(entry.path());
    // The deepest first, so that setting a place's times moves no time of its folder's again.
    std::sort(places.rbegin(), places.rend());
    constexpr time_t kModified = 981173106, kRead = 1293840000;  // 2001-02-03, 2011-01-01
    time_t day = 0;
    for (const auto& place : places) {
        const struct timespec times[2] = {{kRead, 0}, {kModified + 86400 * ++day, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, place.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << place;
    }
    const auto before = restorable(item);
    ASSERT_EQ(runAsHer(sandbox.root() / "system.log", [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.zip"); }), 0);
    expectRestoresWhole(apps / "Quorvel 7.app.zip", sandbox.root(), "Quorvel 7.app", before, false);
}

// A file cut short as it is read ends the writer with 1 by its own reading, at once: not through
// the time limit that its command gives it, which would end it by KILL ("ended" tells how the
// writer ended, and is not written then).
TEST_F(AuthorizedFileOperations, AFileCutShortAsItIsReadEndsTheWriterByItsOwnReading) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path file = item / "Contents" / "Resources" / "a";
    const fs::path tools = sandbox.root() / "tools";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    Sandbox::write(tools / "Hook.pm", walkHook(tools));
    WrappedTool perl(tools, "/usr/bin/perl", "", ":",
                     "case \"$*\" in *'Write an archive'*) \"$REAL\" -I '" + tools.string() + "' -MHook \"$@\"; ended=$?; echo $ended > '" +
                         (tools / "ended").string() + "'; exit $ended;; esac");
    ASSERT_TRUE(perl.mounted());
    Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
    Sandbox::write(file, std::string(200000, 'a'));
    Sandbox::write(tools / "moment", "read once\na\ntruncate -s 100000 '" + file.string() + "'");
    EXPECT_EQ(runAsHer(sandbox.root() / "system.log", [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.zip"); }), 1);
    EXPECT_NE(Sandbox::read(tools / "hook.log").find("ran at read once a: 0"), std::string::npos);
    ASSERT_TRUE(fs::exists(tools / "ended"));
    EXPECT_EQ(Sandbox::read(tools / "ended"), "1\n");
    EXPECT_FALSE(fs::exists(sandbox.applications() / "Quorvel 7.app.zip"));
}

// Where the file system keeps whole seconds (ext4 with inodes of 128 bytes), a change made after a
// look, in the second of the change time that the look holds, leaves every field of it as it was.
// Her folder or her file, changed as the walk begins, closed to others (by its mode, or by an
// access list that keeps its mode) once the walk is inside it, a secret put where it was closed
// and taken away once the walk has read it, and opened again, all within that second: no archive
// that she or another account may read holds the secret, though the superuser's does. So with a
// folder of her old files, closed to others, moved into her folder as the walk begins, opened
// while the walk looks at it, closed while it reads them, and moved out again once the walk left
// her folder: only the folder's change time, which the move gave it, tells it. An item that
// nothing changed once the walk began, one changed just before it included, is archived open to
// all. The walk's hold (walkHook) acts at each moment in turn.
TEST_F(AuthorizedFileOperations, WhereTimesAreWholeSecondsWhatWasClosedMeanwhileGivesNoArchiveOthersMayRead) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_TRUE(ownMountNamespace());
    const fs::path apps = sandbox.applications();
    const fs::path item = apps / "Quorvel 7.app";
    const fs::path archive = apps / "Quorvel 7.app.zip";
    const fs::path resources = item / "Contents" / "Resources";
    const fs::path tools = sandbox.root() / "tools";
    const fs::path image = sandbox.root() / "seconds.img";
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    Sandbox::write(tools / "Hook.pm", walkHook(tools));
    WrappedTool perl(tools, "/usr/bin/perl", "", ":",
                     "case \"$*\" in *'Write an archive'*) exec \"$REAL\" -I '" + tools.string() + "' -MHook \"$@\";; esac");
    ASSERT_TRUE(perl.mounted());
    Sandbox::write(tools / "folder list", listShuttingOut(65533, true));
    Sandbox::write(tools / "file list", listShuttingOut(65533));
    std::ofstream(image).close();
    fs::resize_file(image, 64 << 20);
    ASSERT_EQ(qv_platform::runChildProcess("/usr/sbin/mkfs.ext4", {"-q", "-F", "-I", "128", image.string()}, sandbox.root()), 0);
    ASSERT_EQ(qv_platform::runChildProcess("/bin/mount", {"-o", "loop", image.string(), apps.string()}, sandbox.root()), 0);
    struct Unmounted {
        fs::path at;
        ~Unmounted() { umount2(at.c_str(), MNT_DETACH); }
    } unmounted{apps};
    ASSERT_EQ(chmod(apps.c_str(), 0755), 0);
    {
        Sandbox::write(apps / "stamped", "");
        struct stat st{};
        ASSERT_EQ(lstat((apps / "stamped").c_str(), &st), 0);
        ASSERT_EQ(st.st_ctim.tv_nsec, 0) << "a file system of whole seconds";
        fs::remove(apps / "stamped");
    }
    const auto quoted = [](const fs::path& path) { return "'" + path.string() + "'"; };
    const std::string folder = quoted(resources / "F"), secret = quoted(resources / "F" / "P" / "secret");
    const std::string file = quoted(resources / "G");
    // Early in a second, so that all that follows falls in it.
    const std::string early = "while [ \"$(date +%N | cut -c1)\" -ge 2 ]; do sleep 0.01; done; ";
    const auto listed = [&](const std::string& at, const char* list) {
        return "/usr/bin/python3 -c 'import os, sys; os.setxattr(sys.argv[1], \"system.posix_acl_access\", "
               "open(sys.argv[2], \"rb\").read())' " + at + " " + quoted(tools / list);
    };
    const auto unlisted = [](const std::string& at) {
        return "/usr/bin/python3 -c 'import os, sys; os.removexattr(sys.argv[1], \"system.posix_acl_access\")' " + at;
    };
    const std::string putSecret = "printf 'her secret' > " + secret + " && chmod 644 " + secret;
    // Ten bytes of her file past its first chunk, which the walk has not read yet, and back.
    const auto overwrite = [&](const std::string& bytes) {
        return "printf " + bytes + " | dd of=" + file + " bs=1 seek=80000 conv=notrunc status=none";
    };
    const std::string inFolder = "look\nF\n" + early + "mkdir " + folder + "/made && rmdir " + folder + "/made\nlook\nP\n";
    const std::string inFile = "look\nG\n" + early + "touch " + file + "\nread once\nG\n";
    // Her folder of old files, closed to others, beside the item.
    const fs::path old = apps / "O";
    const std::string oldIn = quoted(resources / "F" / "O");
    struct Row {
        const char* name;
        std::string moments;  // the walk's hold: moment, name, command, in turn
        bool open;
        std::string before = {};  // run as the walk is about to begin
    };
    const Row rows[] = {
        {"nothing changed", "", true},
        {"her file changed just before the walk began", "", true, "touch " + file},
        {"her folder closed by its mode", inFolder + "chmod 700 " + folder + " && " + putSecret + "\nleave\nP\nrm " + secret +
                                              " && chmod 755 " + folder,
         false},
        {"her folder closed by an access list",
         inFolder + listed(folder, "folder list") + " && " + putSecret + "\nleave\nP\nrm " + secret + " && " + unlisted(folder),
         false},
        {"her file closed by its mode",
         inFile + "chmod 600 " + file + " && " + overwrite("'her secret'") + "\nread once\nG\n" + overwrite("gggggggggg") +
             " && chmod 644 " + file,
         false},
        {"her file closed by an access list",
         inFile + listed(file, "file list") + " && " + overwrite("'her secret'") + "\nread once\nG\n" + overwrite("gggggggggg") +
             " && " + unlisted(file),
         false},
        {"her folder of old files moved in and out", "look\nF\n" + early + "chmod 755 " + quoted(old) + " && mv " + quoted(old) + " " +
                                                         oldIn + "\nlook\nsecret\nchmod 700 " + oldIn + "\nread once\nsecret\nchmod 755 " +
                                                         oldIn + "\nleave\nF\nmv " + oldIn + " " + quoted(old) + " && chmod 700 " + quoted(old),
         false},
    };
    // What unzip -p prints of the whole archive, as the superuser or as the account.
    const auto printed = [&](std::optional<uid_t> account) {
        const fs::path out = sandbox.root() / "printed";
        std::vector<std::string> arguments = {"/bin/sh", "-c", "\"$@\" > " + quoted(out) + " 2>/dev/null", "sh"};
        if (account) {
            const std::string id = std::to_string(*account);
            arguments.insert(arguments.end(), {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
        }
        arguments.insert(arguments.end(), {"/usr/bin/unzip", "-p", archive.string()});
        fs::remove(out);
        qv_platform::runChildProcess({.arguments = arguments, .workingDirectory = sandbox.root()});
        return Sandbox::read(out);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(item);
        fs::remove(archive);
        fs::remove(tools / "hook.log");
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
        fs::create_directories(resources / "F" / "P");
        Sandbox::write(resources / "G", std::string(100000, 'g'));
        giveToAnotherAccount(resources / "F");
        ASSERT_EQ(lchown((resources / "G").c_str(), 65534, 65534), 0);
        fs::remove_all(old);
        Sandbox::write(old / "secret", "her secret");
        giveToAnotherAccount(old);
        ASSERT_EQ(chmod(old.c_str(), 0700), 0);
        Sandbox::write(tools / "moment", row.moments);
        std::optional<WrappedTool> find;
        if (!row.before.empty()) {
            // The count of the item's names, the last tool before the walk begins.
            find.emplace(tools, "/usr/bin/find", "-printf %p", row.before);
            ASSERT_TRUE(find->mounted());
        }
        const int result = runAsHer(sandbox.root() / "system.log", [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.zip"); });
        find.reset();
        const std::string held = fs::exists(tools / "hook.log") ? Sandbox::read(tools / "hook.log") : "";
        std::size_t acted = 0;
        for (std::size_t at = 0; (at = held.find("ran at ", at)) != std::string::npos; ++at)
            if (held.compare(held.find('\n', at) - 3, 3, ": 0") == 0) ++acted;
        EXPECT_EQ(acted, static_cast<std::size_t>(std::count(row.moments.begin(), row.moments.end(), '\n') + 1) / 3) << held;
        struct stat st{};
        if (row.open) {
            ASSERT_EQ(result, 0) << held;
            ASSERT_EQ(lstat(archive.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0644u);
            EXPECT_NE(printed(65533).find("seven"), std::string::npos);
            continue;
        }
        // Its walk ended, or it holds the secret for the superuser alone.
        if (lstat(archive.c_str(), &st) != 0) {
            EXPECT_EQ(result, 1) << held;
            continue;
        }
        EXPECT_EQ(result, 0) << held;
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_NE(printed(std::nullopt).find("her secret"), std::string::npos);
        for (const uid_t account : {65534u, 65533u}) {
            SCOPED_TRACE(account);
            const std::string theirs = printed(account);
            EXPECT_EQ(theirs.find("her secret"), std::string::npos);
            EXPECT_EQ(theirs.find("seven"), std::string::npos);
        }
    }
}

}  // namespace
