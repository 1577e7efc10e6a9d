#pragma once
// Test bundles signed with qv-codesign and a key made for the test run. The sandbox makes a fresh
// anchor key pair in its own temporary folder and points QV_CODESIGN_ANCHOR_KEY at its public half.

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace qv_codesign_testing {

namespace fs = std::filesystem;

// The tool's exit status; what it writes to standard error goes to `errors` when one is given.
inline int runTool(const std::vector<std::string>& args, std::string* errors = nullptr) {
    std::vector<std::string> all = {QV_CODESIGN_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errors && pipe(fds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (fds[1] >= 0) close(fds[1]);
    if (fds[0] >= 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) errors->append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
    }
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole file; none when it cannot be read.
inline std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

inline void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string infoPlist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

inline std::string plistString(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}

class SigningSandbox {
public:
    SigningSandbox() {
        std::string pattern = (fs::temp_directory_path() / "qv-codesign-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        runTool({"keygen", privateKey().string(), publicKey().string()});
        setenv("QV_CODESIGN_ANCHOR_KEY", publicKey().c_str(), 1);
    }
    ~SigningSandbox() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    SigningSandbox(const SigningSandbox&) = delete;
    SigningSandbox& operator=(const SigningSandbox&) = delete;

    const fs::path& root() const { return root_; }
    fs::path privateKey() const { return root_ / "anchor-private.pem"; }
    fs::path publicKey() const { return root_ / "anchor-public.pem"; }

    // An application bundle with a main executable, a resource, a nested framework and a nested
    // service. `executable` is copied in as the main program when given (so that it can run).
    fs::path makeApp(const std::string& name, const std::string& identifier, const std::string& extraInfo = "",
                     const fs::path& executable = {}) const {
        const fs::path app = root_ / (name + ".app");
        writeFile(app / "Contents/Info.plist",
                  infoPlist(plistString("CFBundleIdentifier", identifier) + plistString("CFBundleExecutable", name) +
                            extraInfo));
        const fs::path exe = app / "Contents/MacOS" / name;
        if (executable.empty()) {
            writeFile(exe, "#!/bin/sh\nexit 0\n");
        } else {
            fs::create_directories(exe.parent_path());
            fs::copy_file(executable, exe, fs::copy_options::overwrite_existing);
        }
        fs::permissions(exe, fs::perms::owner_all, fs::perm_options::add);
        writeFile(app / "Contents/Resources/strings.txt", "status=Installing\n");
        const fs::path framework = app / "Contents/Frameworks/Helper.framework";
        writeFile(framework / "Helper", "helper library code");
        writeFile(framework / "Resources/Info.plist",
                  infoPlist(plistString("CFBundleIdentifier", identifier + ".helper")));
        const fs::path service = app / "Contents/XPCServices/Agent.xpc";
        writeFile(service / "Contents/Info.plist", infoPlist(plistString("CFBundleIdentifier", identifier + ".agent")));
        writeFile(service / "Contents/MacOS/Agent", "agent code");
        // Code two levels down, so that a check which stops at the first level shows.
        const fs::path inner = service / "Contents/Frameworks/Inner.framework";
        writeFile(inner / "Inner", "inner library code");
        writeFile(inner / "Resources/Info.plist", infoPlist(plistString("CFBundleIdentifier", identifier + ".inner")));
        return app;
    }

    // Signs deep with the anchor key; extra arguments go to qv-codesign sign.
    int sign(const fs::path& bundle, std::initializer_list<std::string> extra = {}) const {
        std::vector<std::string> args = {"sign", "--key", privateKey().string(), "--deep"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(bundle.string());
        return runTool(args);
    }

private:
    fs::path root_;
};

// Flips one byte of a file in place.
inline void flipByte(const fs::path& file, std::size_t offset = 0) {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekg(static_cast<std::streamoff>(offset));
    char c = 0;
    io.get(c);
    io.seekp(static_cast<std::streamoff>(offset));
    io.put(static_cast<char>(c ^ 0x01));
}

}  // namespace qv_codesign_testing
