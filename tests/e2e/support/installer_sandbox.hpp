#pragma once
// A sandbox for running the real installer program end to end: its own home, Applications
// folder, Trash, temporary folder, notification folder and log folder, a signing anchor made
// for the run, a copy of the installer bundle signed by the test team, and application bundles
// signed by the signing tool. The installer runs as a child process with the layers' settings
// pointed into the sandbox; nothing outside it is touched, and the destructor removes it.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "held_folder.hpp"

namespace qv_e2e {

namespace fs = std::filesystem;

inline constexpr const char* kTeam = "QRVLTEAM01";
inline constexpr const char* kBundleIdentifier = "com.quorvel.quorvel";

struct AppOptions {
    std::string marker = "v2";           // the text of Contents/Resources/marker
    std::string team = kTeam;
    std::string topName = "Quorvel.app";  // the bundle's name at the archive's top
    bool launchable = true;              // false: the main executable cannot be started
    std::size_t paddingBytes = 0;        // resources of this size each, for large archives
    std::size_t paddingFiles = 1;        // that many such resources
    std::function<void(const fs::path& bundle)> beforeSigning;
    std::function<void(const fs::path& bundle)> afterSigning;
    // Runs on the archive file once the bundle is zipped, in the bundle's folder.
    std::function<void(const fs::path& archive)> afterZipping;
};

// User id of the sandbox's user in unprivileged runs.
inline constexpr uid_t kUser = 65534;

struct RunOptions {
    // Runs with the real user "nobody" (effective user still the superuser; also on a terminal), so the access
    // tests see what an unprivileged user may write while privileged commands still run. The
    // loader then drops TMPDIR, so the installer's temporary items go to /tmp.
    bool asUnprivilegedUser = false;
    // The real user of such a run, and the installer bundle it starts (the sandbox's own when
    // empty): another account's run needs a home and an installer of its own.
    uid_t account = kUser;
    fs::path installer;
    std::map<std::string, std::string> environment;  // added to or replacing the defaults
    std::chrono::seconds timeout{180};
    // Run as the superuser inside the installer's own mount namespace before it starts (where
    // /tmp is the sandbox's realTmp()): mounts and links that only this run sees.
    std::function<void()> inNamespace;
    // Kill the installer and everything it started (kill -9) once an event with this prefix
    // is noted.
    std::string killOnEvent;
    // Run the installer as the child of a small process that notes its peak resident memory.
    bool measurePeakMemory = false;
};

struct RunResult {
    int exitStatus = -1;  // -1 when it did not end by itself within the time-out
    std::string output;   // standard output and standard error together
    // With RunOptions::measurePeakMemory: the installer's peak resident memory in KiB (or that
    // of a child it waited for, if larger); 0 when it did not end by itself.
    long peakResidentKiB = 0;
};

// A run on a pseudo-terminal of this size, as a user starts it from a shell.
struct TerminalOptions {
    unsigned short columns = 100;
    unsigned short rows = 30;
    // Typed at the alert's prompts, one answer (with its line end) for each prompt in turn.
    std::vector<std::string> answers;
};

class InstallerSandbox {
public:
    InstallerSandbox();
    ~InstallerSandbox();
    InstallerSandbox(const InstallerSandbox&) = delete;
    InstallerSandbox& operator=(const InstallerSandbox&) = delete;

    const fs::path& root() const { return root_; }
    fs::path home() const { return root_ / "home"; }
    fs::path applications() const { return root_ / "Applications"; }
    fs::path trash() const { return home() / ".local/share/Trash"; }
    fs::path temporary() const { return root_ / "tmp"; }
    fs::path notifications() const { return root_ / "notify"; }
    fs::path logs() const { return root_ / "logs"; }
    fs::path eventsFile() const { return root_ / "events.txt"; }
    // What the installer sees as /tmp when the tests run as the superuser (a private mount).
    fs::path realTmp() const { return root_ / "realtmp"; }
    // Copies of the build's helper programs: a run's private /tmp hides a build tree under /tmp.
    fs::path tools() const { return root_ / "tools"; }
    // Stands for everything outside the sandbox: what links planted by the user point to.
    fs::path outside() const { return root_ / "outside"; }
    // The elevation tool's rules as the runs see them, and its notes of what it ran.
    fs::path sudoers() const { return root_ / "sudoers"; }
    fs::path elevations() const { return root_ / "elevations.log"; }
    // The installer bundle the user opened, and the program inside it.
    fs::path installerBundle() const { return home() / "Downloads/Quorvel Installer.app"; }
    fs::path installedApp() const { return applications() / "Quorvel.app"; }

    // The archive path that the installer asks for on this machine's processor.
    static std::string archivePath();

    // A signed application bundle, zipped; the archive's bytes.
    std::string archive(const AppOptions& options);
    // A runnable, signed application bundle at the path (an installed copy of an older version).
    void placeApp(const fs::path& bundle, const std::string& marker,
                  const std::string& identifier = kBundleIdentifier);
    // Signs a bundle deep with the run's anchor key for the team; the tool's exit status.
    int sign(const fs::path& bundle, const std::string& team = kTeam) const;
    // Starts the bundle's program as a running copy that stays until asked to quit (as the
    // sandbox's user with asUser); waits until it runs.
    pid_t startApp(const fs::path& bundle, bool ignoresQuitRequests = false, bool asUser = false);

    // Readies the installer copy for RunOptions::asUnprivilegedUser: a program whose real and
    // effective users differ runs in the loader's secure mode, which ignores a library path
    // relative to the program, so the copy gets the absolute path of its own Frameworks folder
    // (with patchelf) and is signed again, and the user's places become hers
    // (giveUsersPlaces). False when that cannot be done.
    bool prepareForUnprivilegedRun();
    // The folder and all in it become the user's.
    static void giveToUser(const fs::path& folder);
    // Her home, log folder, notification folder and temporary folder become hers: a superuser
    // run given her home is her run, and writes nothing she could not.
    void giveUsersPlaces() const;
    // The commands that the elevation tool ran for the runs (each run as the superuser has the
    // tool's rules of sudoers()), in order, as the tool noted them.
    std::vector<std::string> elevatedCommands() const;
    // For RunOptions::inNamespace: the run's /usr/sbin holds only a stand-in for pkexec, the
    // superuser's and setuid, which notes "pkexec started by <uid>" in the events file at each
    // start and runs its arguments as the superuser.
    std::function<void()> standInForPkexec() const;

    // Runs the installer until it ends, against the download host with the authority's file.
    RunResult runInstaller(const std::string& downloadHost, const fs::path& caFile,
                           const RunOptions& options = {});

    // Runs the installer on a pseudo-terminal (TERM=xterm) until it ends; the output is every
    // byte it wrote to the terminal, escape sequences included.
    RunResult runInstallerOnTerminal(const std::string& downloadHost, const fs::path& caFile,
                                     const TerminalOptions& terminal, const RunOptions& options = {});

    // Lines of the test application's event file.
    std::vector<std::string> events() const;
    bool waitForEvent(const std::string& prefix, std::chrono::seconds timeout) const;
    // The text of the installed application's marker, none when there is none.
    std::optional<std::string> installedMarker() const;
    // Names in the Trash's files folder.
    std::vector<std::string> trashedNames() const;
    // Temporary folders, downloads and staged or reserved copies that a run left in the
    // sandbox, the installer's /tmp included.
    std::vector<fs::path> leftovers() const;
    // The installed application passes the signature check, and holds no second bundle.
    bool installedAppIsValid() const;
    // Every path below outside() with its kind and content, to see that nothing changed there.
    std::map<std::string, std::string> outsideSnapshot() const;
    // Runs the function in a child process as the sandbox's user (real and effective); its
    // result is the child's.
    static bool asUser(const std::function<bool()>& work);

private:
    std::vector<std::string> environment(const std::string& downloadHost, const fs::path& caFile,
                                         const RunOptions& options) const;
    // Waits until the process ends or the time-out passes (then kills its process group).
    RunResult finish(pid_t pid, const RunOptions& options, const std::function<void()>& poll);
    void enterRunNamespace(const RunOptions& options) const;
    std::string programOf(const RunOptions& options) const;

    // Held while it stands, so that the suite removes it once a killed run's program has ended.
    qv_testing::HeldFolder held_;
    fs::path root_;
    fs::path keys_;
    // realTmp() and sudoers() as texts made once, for the forked child (enterRunNamespace).
    std::string realTmpPath_;
    std::string sudoersPath_;
    std::vector<pid_t> started_;
    std::atomic<unsigned> counter_ = 0;
    // Each run's output and memory files are its own, also for runs started from several threads.
    std::atomic<unsigned> runs_ = 0;
};

// Reads a whole file; empty when it cannot be read.
std::string readFile(const fs::path& path);
// Runs a program (absolute path first) in the folder with no input or listing; its exit status,
// -1 when it did not end normally.
int runProgram(const std::vector<std::string>& arguments, const std::optional<fs::path>& folder = {});

}  // namespace qv_e2e
