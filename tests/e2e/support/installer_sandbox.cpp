#include "installer_sandbox.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace qv_e2e {
namespace {

constexpr uid_t kNobody = kUser;
constexpr auto kPollInterval = std::chrono::milliseconds(20);

int runTool(const std::vector<std::string>& arguments, const std::optional<fs::path>& folder = {}) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (folder && chdir(folder->c_str()) != 0) _exit(126);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        std::vector<char*> argv;
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string plist(const std::string& identifier, const std::optional<std::string>& executable) {
    std::string entries = "<key>CFBundleIdentifier</key><string>" + identifier + "</string>";
    if (executable) entries += "<key>CFBundleExecutable</key><string>" + *executable + "</string>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

// The layout of the product's application: its program, resources, a nested framework, an XPC
// service and a login-item application.
void makeBundle(const fs::path& bundle, const std::string& marker, const std::string& identifier,
                bool launchable, std::size_t paddingBytes, std::size_t paddingFiles) {
    writeFile(bundle / "Contents/Info.plist", plist(identifier, std::string("Quorvel")));
    const fs::path program = bundle / "Contents/MacOS/Quorvel";
    if (launchable) {
        fs::create_directories(program.parent_path());
        fs::copy_file(QV_E2E_TESTAPP, program, fs::copy_options::overwrite_existing);
    } else {
        writeFile(program, "this is not a program\n");  // the system refuses to start it
    }
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    writeFile(bundle / "Contents/Resources/marker", marker);
    // Incompressible, so the archive has about this size; each file its own bytes.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::size_t file = 0; paddingBytes > 0 && file < paddingFiles; ++file) {
        std::string padding(paddingBytes, '\0');
        for (auto& c : padding) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            c = static_cast<char>(state);
        }
        const std::string name = paddingFiles == 1 ? "padding.bin" : "padding-" + std::to_string(file) + ".bin";
        writeFile(bundle / "Contents/Resources" / name, padding);
    }
    writeFile(bundle / "Contents/Frameworks/Helper.framework/Helper", "helper library");
    const fs::path service = bundle / "Contents/XPCServices/Agent.xpc";
    writeFile(service / "Contents/Info.plist", plist(identifier + ".agent", std::nullopt));
    writeFile(service / "Contents/MacOS/Agent", "agent");
    const fs::path login = bundle / "Contents/Library/LoginItems/Quorvel Launcher.app";
    writeFile(login / "Contents/Info.plist", plist(identifier + ".launcher", std::nullopt));
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, const std::optional<fs::path>& folder) {
    return runTool(arguments, folder);
}

std::string readFile(const fs::path& path) {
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

// As the superuser each run gets a private /tmp, so the sandbox must lie elsewhere: on a way of
// folders that only the superuser may change, which every account's walk passes.
InstallerSandbox::InstallerSandbox()
    : held_(((geteuid() == 0 ? fs::path("/var/cache") : fs::temp_directory_path()) / "qv-e2e-XXXXXX").string()) {
    if (held_.path().empty()) return;
    root_ = held_.path();
    keys_ = root_ / "keys";
    realTmpPath_ = realTmp().string();
    sudoersPath_ = sudoers().string();
    for (const auto& folder : {home(), applications(), trash(), temporary(), logs(), keys_,
                               home() / "Downloads", root_ / "work", realTmp(), outside()})
        fs::create_directories(folder);
    chmod(root_.c_str(), 0755);
    chmod(realTmp().c_str(), 01777);
    fs::create_directory(notifications());
    chmod(notifications().c_str(), 0700);
    // Applications launched as the user note their events too.
    writeFile(eventsFile(), "");
    chmod(eventsFile().c_str(), 0666);
    runTool({QV_CODESIGN_TOOL, "keygen", (keys_ / "anchor-private.pem").string(),
             (keys_ / "anchor-public.pem").string()});
    fs::create_directory(tools());
    for (const char* tool : {QV_XATTR_TOOL_PATH, QV_LAUNCHCTL_TOOL_PATH, QV_PEAK_RSS_TOOL})
        fs::copy_file(tool, tools() / fs::path(tool).filename());
    fs::copy(QV_INSTALLER_BUNDLE_PATH, installerBundle(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    sign(installerBundle());
    // The elevation tool's rules in the runs' own namespaces: every account may run anything as
    // the superuser without a password, and each command it runs is noted in elevations().
    if (geteuid() == 0) {
        writeFile(sudoers(), "Defaults !lecture, !syslog, !use_pty, loglinelen=0, logfile=" + elevations().string() +
                                 "\nALL ALL=(ALL:ALL) NOPASSWD: ALL\n");
        chmod(sudoers().c_str(), 0440);
    }
}

InstallerSandbox::~InstallerSandbox() {
    for (const pid_t pid : started_) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (root_.empty()) return;
    std::error_code ignored;
    // Folders a test made read-only must become removable again.
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0755);
    chmod(root_.c_str(), 0755);
    fs::remove_all(root_, ignored);
}

bool InstallerSandbox::prepareForUnprivilegedRun() {
    const fs::path patchelf = "/usr/bin/patchelf";
    if (access(patchelf.c_str(), X_OK) != 0) return false;
    const fs::path program = installerBundle() / "Contents/MacOS/Quorvel Installer";
    const fs::path frameworks = installerBundle() / "Contents/Frameworks";
    const bool ready =
        runTool({patchelf.string(), "--set-rpath", frameworks.string(), program.string()}) == 0 &&
        sign(installerBundle()) == 0;
    giveUsersPlaces();
    return ready;
}

void InstallerSandbox::giveUsersPlaces() const {
    for (const auto& folder : {home(), logs(), notifications(), temporary()}) giveToUser(folder);
}

std::vector<std::string> InstallerSandbox::elevatedCommands() const {
    std::istringstream in(readFile(elevations()));
    std::vector<std::string> commands;
    for (std::string line; std::getline(in, line);)
        if (const auto at = line.find("COMMAND="); at != std::string::npos) commands.push_back(line.substr(at + 8));
    return commands;
}

std::function<void()> InstallerSandbox::standInForPkexec() const {
    const fs::path folder = root_ / "sbin";
    fs::create_directories(folder);
    fs::copy_file(QV_PKEXEC_STAND_IN, folder / "pkexec", fs::copy_options::overwrite_existing);
    chmod((folder / "pkexec").c_str(), 04755);
    // The path is made here: the forked child must not allocate while another thread may.
    return [path = folder.string()] {
        if (mount(path.c_str(), "/usr/sbin", nullptr, MS_BIND, nullptr) != 0) _exit(124);
    };
}

void InstallerSandbox::giveToUser(const fs::path& folder) {
    std::error_code ignored;
    lchown(folder.c_str(), kNobody, kNobody);
    for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        lchown(it->path().c_str(), kNobody, kNobody);
}

std::string InstallerSandbox::archivePath() {
    utsname name{};
    uname(&name);
    const std::string machine = name.machine;
    const bool arm = machine == "aarch64" || machine == "arm64";
    return std::string("/mac/Quorvel-latest-") + (arm ? "aarch64" : "x86_64") + ".zip";
}

std::string InstallerSandbox::archive(const AppOptions& options) {
    const fs::path folder = root_ / "work" / std::to_string(counter_++);
    const fs::path bundle = folder / options.topName;
    makeBundle(bundle, options.marker, kBundleIdentifier, options.launchable, options.paddingBytes,
               options.paddingFiles);
    if (options.beforeSigning) options.beforeSigning(bundle);
    sign(bundle, options.team);
    if (options.afterSigning) options.afterSigning(bundle);
    const fs::path zip = folder / "archive.zip";
    runTool({"/usr/bin/zip", "-qry", zip.string(), options.topName}, folder);
    if (options.afterZipping) options.afterZipping(zip);
    std::string bytes = readFile(zip);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return bytes;
}

int InstallerSandbox::sign(const fs::path& bundle, const std::string& team) const {
    return runTool({QV_CODESIGN_TOOL, "sign", "--key", (keys_ / "anchor-private.pem").string(), "--team", team,
                    "--runtime", "--deep", bundle.string()});
}

void InstallerSandbox::placeApp(const fs::path& bundle, const std::string& marker,
                                const std::string& identifier) {
    makeBundle(bundle, marker, identifier, true, 0, 0);
    runTool({QV_CODESIGN_TOOL, "sign", "--key", (keys_ / "anchor-private.pem").string(), "--team", kTeam,
             "--runtime", "--deep", bundle.string()});
}

pid_t InstallerSandbox::startApp(const fs::path& bundle, bool ignoresQuitRequests, bool asUser) {
    const std::string program = (bundle / "Contents/MacOS/Quorvel").string();
    const std::string events = "QV_E2E_EVENTS=" + eventsFile().string();
    const std::string ignore = std::string("QV_E2E_IGNORE_QUIT=") + (ignoresQuitRequests ? "1" : "0");
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        char* const envp[] = {const_cast<char*>(events.c_str()), const_cast<char*>("QV_E2E_STAY=1"),
                              const_cast<char*>(ignore.c_str()), nullptr};
        if (asUser && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                       setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(126);
        execve(argv[0], argv, envp);
        _exit(127);
    }
    if (pid > 0) {
        started_.push_back(pid);
        waitForEvent("launched " + readFile(bundle / "Contents/Resources/marker") + " " + std::to_string(pid),
                     std::chrono::seconds(30));
    }
    return pid;
}

std::vector<std::string> InstallerSandbox::environment(const std::string& downloadHost,
                                                      const fs::path& caFile,
                                                      const RunOptions& options) const {
    std::map<std::string, std::string> settings = {
        {"PATH", "/usr/bin:/bin"},
        {"HOME", home().string()},
        {"QV_HOME", home().string()},
        {"QV_APPLICATIONS_DIR", applications().string()},
        {"QV_TRASH_DIR", trash().string()},
        {"TMPDIR", temporary().string()},
        {"QV_NOTIFICATIONS_DIR", notifications().string()},
        {"QV_LOG_DIR", logs().string()},
        {"QV_DOWNLOAD_HOST", downloadHost},
        {"QV_TLS_CA_FILE", caFile.string()},
        {"QV_CODESIGN_ANCHOR_KEY", (keys_ / "anchor-public.pem").string()},
        {"QV_XATTR_TOOL", (tools() / fs::path(QV_XATTR_TOOL_PATH).filename()).string()},
        {"QV_LAUNCHCTL_TOOL", (tools() / fs::path(QV_LAUNCHCTL_TOOL_PATH).filename()).string()},
        {"QV_ALERT_BUTTON", "1"},
        {"QV_LOCALE", "en-US"},
        {"QV_E2E_EVENTS", eventsFile().string()},
    };
    for (const auto& [name, value] : options.environment) settings[name] = value;
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : settings) envStrings.push_back(name + "=" + value);
    return envStrings;
}

// In the child, before the installer starts: the run's own mounts (a private /tmp, and what the
// test adds), so that what a run leaves in /tmp is seen and nothing reaches the real one. It
// allocates nothing: the child of a test that starts runs from several threads may have been
// forked while another thread held the allocator's lock.
void InstallerSandbox::enterRunNamespace(const RunOptions& options) const {
    if (geteuid() != 0) return;
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(realTmpPath_.c_str(), "/tmp", nullptr, MS_BIND, nullptr) != 0 ||
        (access("/etc/sudoers", F_OK) == 0 && mount(sudoersPath_.c_str(), "/etc/sudoers", nullptr, MS_BIND, nullptr) != 0))
        _exit(125);
    if (options.inNamespace) options.inNamespace();
}

RunResult InstallerSandbox::finish(pid_t pid, const RunOptions& options,
                                   const std::function<void()>& poll) {
    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    int status = 0;
    for (;;) {
        poll();
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        const bool killNow = !options.killOnEvent.empty() && waitForEvent(options.killOnEvent, std::chrono::seconds(0));
        if (killNow || std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            // What the installer started in its group dies with it; give the kernel a moment
            // to end the run's mount namespace.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return result;
}

std::string InstallerSandbox::programOf(const RunOptions& options) const {
    return ((options.installer.empty() ? installerBundle() : options.installer) / "Contents/MacOS/Quorvel Installer").string();
}

RunResult InstallerSandbox::runInstaller(const std::string& downloadHost, const fs::path& caFile,
                                         const RunOptions& options) {
    std::vector<std::string> envStrings = environment(downloadHost, caFile, options);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = programOf(options);
    const unsigned run = runs_++;
    const fs::path outputFile = root_ / ("output-" + std::to_string(run) + ".txt");
    const std::string memoryFile = (root_ / ("peak-memory-" + std::to_string(run) + ".txt")).string();
    const std::string peakTool = (tools() / fs::path(QV_PEAK_RSS_TOOL).filename()).string();
    std::vector<char*> argv;
    if (options.measurePeakMemory)
        argv = {const_cast<char*>(peakTool.c_str()), const_cast<char*>(memoryFile.c_str())};
    argv.push_back(const_cast<char*>(program.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        setpgid(0, 0);
        enterRunNamespace(options);
        const int null = open("/dev/null", O_RDONLY);
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(out, 1);
        dup2(out, 2);
        if (options.asUnprivilegedUser &&
            (setgroups(0, nullptr) != 0 || setresgid(options.account, 0, 0) != 0 || setresuid(options.account, 0, 0) != 0))
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    RunResult result = finish(pid, options, [] {});
    result.output = readFile(outputFile);
    if (options.measurePeakMemory) result.peakResidentKiB = std::atol(readFile(memoryFile).c_str());
    return result;
}

RunResult InstallerSandbox::runInstallerOnTerminal(const std::string& downloadHost, const fs::path& caFile,
                                                   const TerminalOptions& terminal,
                                                   const RunOptions& options) {
    RunOptions settings = options;
    settings.environment.emplace("TERM", "xterm");
    std::vector<std::string> envStrings = environment(downloadHost, caFile, settings);
    std::erase_if(envStrings, [](const std::string& e) { return e.starts_with("QV_ALERT_BUTTON="); });
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = programOf(options);

    winsize size{};
    size.ws_col = terminal.columns;
    size.ws_row = terminal.rows;
    int controller = -1;
    // The child leads a session of its own with the terminal as its controlling terminal.
    const pid_t pid = forkpty(&controller, nullptr, nullptr, &size);
    if (pid < 0) return {};
    if (pid == 0) {
        enterRunNamespace(options);
        if (options.asUnprivilegedUser &&
            (setgroups(0, nullptr) != 0 || setresgid(options.account, 0, 0) != 0 || setresuid(options.account, 0, 0) != 0))
            _exit(126);
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    fcntl(controller, F_SETFL, O_NONBLOCK);
    std::string output;
    std::size_t answered = 0;
    bool closed = false;
    const auto readAndAnswer = [&] {
        char buffer[4096];
        ssize_t n;
        while ((n = read(controller, buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        // Every end of the terminal is gone once the program and its children have ended.
        if (n == 0 || (n < 0 && errno == EIO)) closed = true;
        std::size_t prompts = 0;
        for (auto at = output.find("\n> "); at != std::string::npos; at = output.find("\n> ", at + 1))
            ++prompts;
        if (answered < prompts && answered < terminal.answers.size()) {
            const std::string& answer = terminal.answers[answered++];
            if (write(controller, answer.data(), answer.size()) < 0) closed = true;
        }
    };
    RunResult result = finish(pid, options, readAndAnswer);
    // What the program wrote just before it ended is still on its way.
    const auto drainDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!closed && std::chrono::steady_clock::now() < drainDeadline) {
        readAndAnswer();
        std::this_thread::sleep_for(kPollInterval);
    }
    close(controller);
    result.output = std::move(output);
    return result;
}

std::vector<std::string> InstallerSandbox::events() const {
    std::istringstream in(readFile(eventsFile()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool InstallerSandbox::waitForEvent(const std::string& prefix, std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (const auto& line : events())
            if (line.rfind(prefix, 0) == 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::optional<std::string> InstallerSandbox::installedMarker() const {
    const fs::path marker = installedApp() / "Contents/Resources/marker";
    if (!fs::exists(marker)) return std::nullopt;
    return readFile(marker);
}

std::vector<std::string> InstallerSandbox::trashedNames() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& folder : {trash() / "files", home() / ".Trash"})
        for (fs::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored))
            names.push_back(it->path().filename().string());
    return names;
}

std::vector<fs::path> InstallerSandbox::leftovers() const {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& folder : {temporary(), home(), applications(), realTmp()})
        for (fs::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored)) {
            const std::string name = it->path().filename().string();
            if (name.starts_with(".qv-item-") || name.starts_with("QuorvelDownload_") || name == "Quorvel.old.app" ||
                name == "Quorvel.new.app" || name.starts_with("Quorvel.app."))
                found.push_back(it->path());
        }
    return found;
}

bool InstallerSandbox::installedAppIsValid() const {
    if (fs::exists(installedApp() / "Quorvel.app") || fs::exists(installedApp() / "Quorvel.old.app")) return false;
    const std::string key = "QV_CODESIGN_ANCHOR_KEY=" + (keys_ / "anchor-public.pem").string();
    const std::string bundle = installedApp().string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        char* const argv[] = {const_cast<char*>(QV_CODESIGN_TOOL), const_cast<char*>("verify"),
                              const_cast<char*>(bundle.c_str()), nullptr};
        char* const envp[] = {const_cast<char*>(key.c_str()), nullptr};
        execve(argv[0], argv, envp);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::map<std::string, std::string> InstallerSandbox::outsideSnapshot() const {
    std::map<std::string, std::string> snapshot;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(outside(), ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        struct stat st{};
        lstat(it->path().c_str(), &st);
        std::string state = std::to_string(st.st_mode) + ":" + std::to_string(st.st_uid) + ":";
        if (S_ISREG(st.st_mode)) state += readFile(it->path());
        if (S_ISLNK(st.st_mode)) state += fs::read_symlink(it->path(), ignored).string();
        snapshot[it->path().lexically_relative(outside()).string()] = state;
    }
    return snapshot;
}

bool InstallerSandbox::asUser(const std::function<bool()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(126);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qv_e2e
