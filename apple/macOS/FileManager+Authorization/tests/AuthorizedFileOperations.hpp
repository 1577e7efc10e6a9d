#pragma once
// The fixture that the privileged steps' tests share: a sandbox with its Applications folder and
// download folder, the steps' helpers, and the tools that stand in for the system's in a test.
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
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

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

namespace fileops_testing {

namespace fs = std::filesystem;
using namespace qv_installer;
using qv_platform_testing::LogCapture;
using qv_platform_testing::Sandbox;
using qv_platform_testing::ScopedEnv;

// The privileged unpacking of an archive of the size it has now (none when nothing stands there).
inline Unpacking unpacking(const fs::path& archive, const fs::path& stage, const fs::path& destination) {
    std::error_code error;
    const auto size = fs::file_size(archive, error);
    return unzipItemWithPrivileges(archive, error ? 0 : size, stage, destination);
}
inline bool unpack(const fs::path& archive, const fs::path& stage, const fs::path& destination) {
    return static_cast<bool>(unpacking(archive, stage, destination));
}

// Makes everything from the path down the account's (by default another than the superuser,
// whose runs these tests mostly are).
inline void giveToAnotherAccount(const fs::path& path, uid_t account = 65534);

// Whether something stands at one of the names that the privileged commands give what they make.
inline bool holdsAnInstallerName(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().starts_with(".qv-item-")) return true;
    return false;
}

// The archive beside the item, <item>.zip. Where none stands there, a stand-in: zip's of the item as
// it stands (links kept as links), or a file that holds no entry where zip makes none, stamped, as
// the archive's command stamps its own, with a time that the file system's clock has moved on to
// since the item was made: its walk began once the item stood.
inline fs::path standInArchive(const fs::path& item) {
    const fs::path archive = item.string() + ".zip";
    if (!fs::exists(archive)) {
        const auto zipped = qv_platform::runChildProcess(
            {.arguments = {"/usr/bin/zip", "-q", "-1", "-r", "-y", archive.filename().string(), item.filename().string()},
             .workingDirectory = item.parent_path(),
             .streams = {qv_platform::kNullStream, qv_platform::kNullStream, qv_platform::kNullStream}});
        if (!zipped || *zipped != 0 || !fs::exists(archive)) std::ofstream(archive) << "archive";
        struct stat made{}, now{};
        for (int tries = 0; tries < 2000 && lstat(archive.c_str(), &made) == 0; ++tries) {
            usleep(1000);
            if (utimensat(AT_FDCWD, archive.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) != 0 ||
                lstat(archive.c_str(), &now) != 0 || now.st_mtim.tv_sec != made.st_mtim.tv_sec ||
                now.st_mtim.tv_nsec != made.st_mtim.tv_nsec)
                break;
        }
    }
    return archive;
}

// The privileged trash of an item whose archive (standInArchive) stands beside it.
inline bool trashArchived(const fs::path& item) { return trashItemWithPrivileges(item, standInArchive(item)); }

// Bytes that zip cannot shrink.
inline std::string randomBytes(std::size_t bytes) {
    std::mt19937 random(7);
    std::string out(bytes, '\0');
    for (auto& c : out) c = static_cast<char>(random());
    return out;
}

// A name that a shell would split, expand or run if it ever reached a command's text.
inline const std::string kHostile = "Quo \"vel\" $HOME; $(touch INJECTED) `touch INJECTED2` 'x' & ;.app";

// A table's cases become rows of their own, which ctest runs side by side: a row's parameter names
// its case, and the row's name is the case's words, each begun with a capital, with what a name
// may not hold left out ("a file's name of 4,096 bytes": AFilesNameOf4096Bytes).
inline std::string caseRowName(const testing::TestParamInfo<const char*>& info) {
    std::string name;
    bool wordBegins = true;
    for (const char* at = info.param; *at; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (std::isalnum(c)) {
            name += static_cast<char>(wordBegins ? std::toupper(c) : c);
            wordBegins = false;
        } else if (c != '\'' && c != ',') {
            wordBegins = true;
        }
    }
    return name;
}

// The one case of the table that the row's parameter names; each row builds the whole table. The
// table's names are those its rows were made for, in order: a case added to the one and not the
// other fails every row.
template <typename Row, std::size_t N, std::size_t M>
std::span<const Row> caseNamed(const Row (&rows)[N], const char* const (&names)[M], std::string_view name) {
    std::vector<std::string_view> table, made(std::begin(names), std::end(names));
    for (const Row& row : rows) table.emplace_back(row.name);
    EXPECT_EQ(table, made) << "the table's cases and the rows made for them";
    for (const Row& row : rows)
        if (row.name == name) return {&row, 1};
    ADD_FAILURE() << "the table holds no case " << name;
    return {};
}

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
    // A file that no one may run, to bind over a tool that a command must then fail to start.
    fs::path aFileThatNoOneMayRun() {
        const fs::path file = sandbox.root() / "not-a-program";
        Sandbox::write(file, "");
        EXPECT_EQ(chmod(file.c_str(), 0644), 0);
        return file;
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

// Runs the work in a child process prepared by the first function; the system log's lines go to
// a file. The child's exit status: 0 for true, 1 for false.
inline int runInChild(const fs::path& systemLog, const std::function<void()>& prepare, const std::function<bool()>& work) {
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

// Every path below the folder with its kind and content (a FIFO, a socket or a device unread).
inline std::map<std::string, std::string> snapshot(const fs::path& folder) {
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
inline bool ownMountNamespace() {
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

// An access list (system.posix_acl_access) as the kernel stores it: its version, then each entry
// as its tag (0x01 the owner, 0x02 a named user, 0x04 the owning group, 0x08 a named group, 0x10
// the mask, 0x20 others), its rights (4 read, 2 write, 1 search) and its id, in the kernel's order.
struct AccessEntry {
    std::uint16_t tag;
    std::uint16_t rights;
    std::uint32_t id = 0xffffffff;
};
inline std::string accessList(std::initializer_list<AccessEntry> entries) {
    constexpr std::uint32_t kVersion = 2;
    std::string list(reinterpret_cast<const char*>(&kVersion), 4);
    for (const auto& entry : entries) {
        char bytes[8];
        std::memcpy(bytes, &entry.tag, 2);
        std::memcpy(bytes + 2, &entry.rights, 2);
        std::memcpy(bytes + 4, &entry.id, 4);
        list.append(bytes, 8);
    }
    return list;
}

inline void giveToAnotherAccount(const fs::path& path, uid_t account) {
    lchown(path.c_str(), account, account);
    for (const auto& entry : fs::recursive_directory_iterator(path)) lchown(entry.path().c_str(), account, account);
}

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

// Her whole privileged installation into the superuser's own Applications folder, over the
// superuser's copy and with its previous version beside it: unpacking, move, removal of the
// staging folder, archive and trash. How many steps said they were done, in order (4: all; an
// archive and trash that said so count as one).
inline int installAsHer(const fs::path& download, const fs::path& apps) {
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

}  // namespace fileops_testing
