// The unpacking of the download into the staging folder: her read of it, the superuser's copy, the
// count and unzip within their bounds, the staging folder's proof and its clean-up.
#include "AuthorizedFileOperations.hpp"

namespace {
using namespace fileops_testing;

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
    // How each bounded tool ended, as its timeout saw it: 137 where its bound ended it.
    const fs::path ends = sandbox.root() / "bounded tools ended";
    WrappedTool timeout(sandbox.root() / "tools", "/usr/bin/timeout", "-s KILL",
                        "echo $status >> '" + ends.string() + "'");
    ASSERT_TRUE(timeout.mounted());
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
        Sandbox::write(ends, "");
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
        // Only the silent writer's copy waits for its bound (20 seconds for so small a download),
        // which ends it; every other copy, refused or not, ends by itself, however slowly.
        std::istringstream ended(Sandbox::read(ends));
        int endedByTheirBound = 0;
        for (std::string status; std::getline(ended, status);) endedByTheirBound += status == "137";
        EXPECT_EQ(endedByTheirBound > 0, row.silentWriter) << Sandbox::read(ends);
        // The bound is the copy's own: the silent writer is not given up on sooner.
        if (row.silentWriter) {
            EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        }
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

// A copy whose tool never ran copied nothing that could be judged: her cat that cannot start (a
// file that no one may run; her process limit reached, with a process of hers that runs beside
// it), or root's dd that cannot, ends the unpacking with TOOL_NOT_STARTED and its record, never as
// a download that her rights could not read whole, and its staging folder goes.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingTellsACopyWhoseToolCouldNotStart) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    giveToAnotherAccount(downloads());
    const fs::path unrunnable = aFileThatNoOneMayRun();
    const fs::path stage = sandbox.applications() / ".stage";
    const auto size = fs::file_size(downloads() / "a.zip");
    const AsHerMeanwhile hersRuns([] { pause(); });
    struct Row {
        const char* name;
        const char* unrunnableTool;  // or none, for her process limit
    };
    const Row rows[] = {{"her cat that no one may run", "/usr/bin/cat"},
                        {"her process limit reached", nullptr},
                        {"root's dd that no one may run", "/usr/bin/dd"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(stage);
        const int result = runInChild(
            sandbox.root() / "system.log",
            [&] {
                if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3);
                const rlimit none{0, 0};
                if (!row.unrunnableTool) {
                    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(4);
                } else if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                           mount(unrunnable.c_str(), row.unrunnableTool, nullptr, MS_BIND, nullptr) != 0) {
                    _exit(4);
                }
            },
            [&] {
                LogCapture logs;
                const auto unpacked = unzipItemWithPrivileges(downloads() / "a.zip", size, stage, sandbox.applications() / "Quorvel.app");
                return unpacked.failure == UnpackFailure::Failed &&
                       logs.count("ERROR", "Cannot take a privileged step: a tool of its command could not be started (the "
                                           "system gave it no process, or the user's tool could not join her own cgroups)") == 1 &&
                       logs.count("INFO", "ended with TOOL_NOT_STARTED (114)") == 1 &&
                       logs.count("ERROR", "Cannot unpack " + (downloads() / "a.zip").string() +
                                               ": the user's rights could not read it whole, or it is no longer the " +
                                               std::to_string(size) + " bytes that were received") == 0;
            });
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(fs::exists(stage));
    }
}

// The folder that the unpacking makes proves itself by tools that started: pwd or stat that cannot
// be started in it, where it is made or once it stands at its name, ends the unpacking with
// TOOL_NOT_STARTED and its record, never as a folder that is not the one just made, and nothing
// stands at the staging folder's name. The wrapped tool fails unstarted (126) there alone.
TEST_F(AuthorizedFileOperations, TheUnpackingsOwnFolderIsProvenByToolsThatStarted) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    giveToAnotherAccount(downloads());
    const fs::path stage = sandbox.applications() / ".qv-item-staging-65534";
    struct Row {
        const char* tool;
        const char* folder;  // the last part of the folder it fails in
    };
    const Row rows[] = {{"/usr/bin/pwd", ".qv-item-making-65534"},
                        {"/usr/bin/pwd", ".qv-item-staging-65534"},
                        {"/usr/bin/stat", ".qv-item-making-65534"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.tool) + " in " + row.folder);
        WrappedTool tool(sandbox.root() / "tools", row.tool, "qv-never-marked", ":",
                         std::string("case \"$(/usr/bin/readlink /proc/$$/cwd)\" in */") + row.folder + ") exit 126;; esac");
        ASSERT_TRUE(tool.mounted());
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
            [&] {
                LogCapture logs;
                return unpacking(downloads() / "a.zip", stage, sandbox.applications() / "Quorvel.app").failure ==
                           UnpackFailure::Failed &&
                       logs.count("ERROR", "Cannot take a privileged step: a tool of its command could not be started (the "
                                           "system gave it no process, or the user's tool could not join her own cgroups)") == 1 &&
                       logs.count("ERROR", "it is no longer the folder that was checked") == 0;
            });
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(fs::exists(stage));
        fs::remove_all(sandbox.applications() / ".qv-item-making-65534");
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
    for (int k = 0; k < 600 && fs::exists(stage); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(stage));

    // Killed, and not yet reaped by its parent: ended all the same.
    fs::remove(killed);
    const pid_t installer = fork();
    if (installer == 0) _exit(unpack(downloads() / "a.zip", stage, destination) ? 0 : 1);
    // Waited for without being reaped: it stays a process that has ended, for its parent's look.
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(installer), &ended, WEXITED | WNOWAIT), 0);
    for (int k = 0; k < 600 && fs::exists(stage); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
    // Some 15 seconds: less than the 20 of the tools' own bound, which would end them as well.
    const auto waitWhileRunning = [&] {
        for (int k = 0; k < 300 && running(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
        for (int k = 0; k < 600 && fs::exists(stage); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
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

}  // namespace
