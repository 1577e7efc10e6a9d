#pragma once
// A folder of the test's own, removed afterwards, with the installer's settings pointed into it:
// home folder, Trash and Applications folder. The product log goes to a folder of the test
// run, so no test touches the real home folder or the real Trash.

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>

namespace qv_platform_testing {

// Sets an environment variable for one scope and puts the old value (or its absence) back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline std::optional<std::string> env(const char* name) {
    const char* value = getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

class Sandbox {
public:
    Sandbox() {
        // One product-log folder per test process, removed when the process ends.
        static const struct LogFolder {
            LogFolder() {
                std::string pattern = std::filesystem::temp_directory_path() / "qv-test-log-XXXXXX";
                if (mkdtemp(pattern.data())) {
                    path = pattern;
                    setenv("QV_LOG_DIR", pattern.c_str(), 1);
                }
            }
            ~LogFolder() {
                std::error_code ignored;
                if (!path.empty()) std::filesystem::remove_all(path, ignored);
            }
            std::filesystem::path path;
        } logFolder;
        (void)logFolder;
        std::string pattern = std::filesystem::temp_directory_path() / "qv-sandbox-XXXXXX";
        if (mkdtemp(pattern.data())) root_ = pattern;
        std::filesystem::create_directories(home());
        std::filesystem::create_directories(applications());
        std::filesystem::create_directories(temporary());
        // Temporary items, and an installer's clean-up of leftovers, stay in the sandbox.
        settings_.emplace("TMPDIR", std::make_unique<ScopedEnv>("TMPDIR", temporary().string()));
        settings_.emplace("QV_HOME", std::make_unique<ScopedEnv>("QV_HOME", home().string()));
        settings_.emplace("QV_TRASH_DIR", std::make_unique<ScopedEnv>("QV_TRASH_DIR", trash().string()));
        settings_.emplace("QV_APPLICATIONS_DIR",
                          std::make_unique<ScopedEnv>("QV_APPLICATIONS_DIR", applications().string()));
    }
    ~Sandbox() {
        std::error_code ignored;
        // Folders a test made read-only must become removable again.
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0755);
        std::filesystem::remove_all(root_, ignored);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path trash() const { return root_ / "home" / ".local" / "share" / "Trash"; }
    std::filesystem::path applications() const { return root_ / "Applications"; }
    std::filesystem::path temporary() const { return root_ / "tmp"; }

    // Writes a file (and its folders).
    static void write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::string text;
        // A file of /proc whose process ends while it is read fails the read ("No such process"),
        // which the stream's buffer throws: what was read by then is what the file held.
        try {
            text.assign(std::istreambuf_iterator<char>(in), {});
        } catch (const std::ios_base::failure&) {
        }
        return text;
    }

    // A small application bundle with an Info.plist that carries the identifier.
    static void makeApp(const std::filesystem::path& bundle, const std::string& identifier,
                        const std::string& marker = "v1") {
        write(bundle / "Contents" / "Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>" + identifier + "</string>"
              "<key>CFBundleExecutable</key><string>app</string></dict></plist>\n");
        write(bundle / "Contents" / "MacOS" / "app", "#!/bin/sh\n");
        write(bundle / "Contents" / "Resources" / "marker", marker);
    }

    // An executable shell script.
    static void writeScript(const std::filesystem::path& path, const std::string& body) {
        write(path, "#!/bin/sh\n" + body + "\n");
        chmod(path.c_str(), 0755);
    }

    // The quarantine attribute as the xattr tool stores it (user namespace).
    static constexpr const char* kQuarantine = "user.com.apple.quarantine";
    static bool setQuarantine(const std::filesystem::path& path) {
        return setxattr(path.c_str(), kQuarantine, "0083;", 5, 0) == 0;
    }
    static bool hasQuarantine(const std::filesystem::path& path) {
        return getxattr(path.c_str(), kQuarantine, nullptr, 0) >= 0;
    }

    // Whether the folder's file system keeps user extended attributes.
    static bool supportsUserXattrs(const std::filesystem::path& folder) {
        const auto probe = folder / ".xattr-probe";
        write(probe, "");
        const bool ok = setxattr(probe.c_str(), "user.qv.probe", "1", 1, 0) == 0;
        unlink(probe.c_str());
        return ok;
    }

private:
    std::filesystem::path root_;
    std::map<std::string, std::unique_ptr<ScopedEnv>> settings_;
};

// The real user for a scope, the effective one staying the superuser's: as in a run that the
// loader started for another user, the access(2) tests answer for that user while every step of
// a walk is judged for the superuser.
class RealUser {
public:
    explicit RealUser(uid_t user) { changed_ = user != getuid() && setresuid(user, -1, -1) == 0; }
    ~RealUser() {
        if (changed_) (void)!setresuid(0, -1, -1);
    }
    RealUser(const RealUser&) = delete;
    RealUser& operator=(const RealUser&) = delete;

private:
    bool changed_ = false;
};

// Accounts and groups that only this process sees (a forked child: the mount namespace becomes
// its own): copies of the system's /etc/passwd and /etc/group in the folder, with the lines
// added, mounted over them. False when that cannot be done.
inline bool seeAccountsWith(const std::filesystem::path& folder, const std::string& passwdLines,
                            const std::string& groupLines) {
    const auto extended = [&](const std::filesystem::path& system, const std::string& lines) {
        const auto copy = folder / system.filename();
        std::ifstream in(system);
        std::ofstream(copy) << in.rdbuf() << lines;
        return copy;
    };
    const auto passwd = extended("/etc/passwd", passwdLines);
    const auto group = extended("/etc/group", groupLines);
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) == 0 &&
           mount(group.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) == 0;
}

}  // namespace qv_platform_testing
