// How a command ends and is told: the environment it leaves, a refused password, each tool's time,
// a signal at each moment of a step, and the one table of statuses beside the commands and the document.
#include <iterator>

#include "AuthorizedFileOperations.hpp"

namespace {
using namespace fileops_testing;

std::vector<std::string> processEnvironment() {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
    return entries;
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

    // The superuser's item is removed once its archive stands, whether or not she has a Trash:
    // nothing of the superuser's goes into hers.
    fs::create_directories(sandbox.home() / ".Trash");
    EXPECT_TRUE(trashItemWithPrivileges(destination, sandbox.applications() / (kHostile + ".zip")));
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(entries(sandbox.home() / ".Trash").empty());
    EXPECT_EQ(logs.count("INFO", "Removed " + destination.string() +
                                     ": the superuser's items are not put in the user's Trash; its archive is " +
                                     (sandbox.applications() / (kHostile + ".zip")).string()),
              1u);
    EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{kHostile + ".zip"});
    // Without its archive it stays.
    const fs::path other = sandbox.applications() / ("2 " + kHostile);
    Sandbox::makeApp(other, "x");
    EXPECT_FALSE(trashItemWithPrivileges(other, std::nullopt));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(AuthorizedFileOperations, RefusedAuthorizationChangesNothing) {
    const auto [source, destination] = oldAndNew("Quorvel.app");
    fs::create_directories(sandbox.home() / ".Trash");
    ScopedEnv refuse("QV_AUTHORIZATION_REFUSE", "1");
    LogCapture logs;

    EXPECT_FALSE(moveItemWithPrivileges(source, destination));
    EXPECT_FALSE(zipItemWithPrivileges(destination, "Quorvel.app.zip"));
    EXPECT_FALSE(trashArchived(destination));
    Sandbox::write(downloads() / "a.zip", "archive");
    EXPECT_EQ(unpacking(downloads() / "a.zip", sandbox.applications() / ".stage", destination).failure,
              UnpackFailure::NotAuthorized);

    EXPECT_EQ(marker(source), "new");
    EXPECT_EQ(marker(destination), "old");
    EXPECT_EQ(entries(sandbox.applications()), (std::vector<fs::path>{"Quorvel.app", "Quorvel.app.zip"}));
    EXPECT_TRUE(entries(sandbox.home() / ".Trash").empty());
    EXPECT_EQ(logs.systemLines().size(), 8u);  // a request and its refusal, four times
}

// The privileged steps of her run, each over places made anew for it: in APPS the installed copy
// ("old"), the previous version with its archive and the staging folder; the staged new copy at
// SOURCE ("new"), and the download a.zip in DOWNLOADS. EACH runs the step, by its name; after it,
// nothing of those places has changed. The move onto a free name is among them where FREE_NAME.
void eachStepOnFreshPlaces(const fs::path& downloads, const fs::path& apps, const fs::path& source, bool freeName,
                           const std::function<void(const char*, const std::function<bool()>&)>& each) {
    const fs::path stage = apps / ".qv-item-staging-65534";
    struct Row {
        const char* name;
        std::function<bool()> step;
    };
    std::vector<Row> rows = {
        {"the unpacking", [&] { return unpack(downloads / "a.zip", stage, apps / "Quorvel.app"); }},
        {"the move over the installed copy", [&] { return moveItemWithPrivileges(source, apps / "Quorvel.app"); }},
        {"the staging folder's removal", [&] { return removeStagingFolderWithPrivileges(stage); }},
        {"the archive", [&] { return zipItemWithPrivileges(apps / "Quorvel 7.app", "Quorvel 7.app.2.zip"); }},
        {"the trash", [&] { return trashArchived(apps / "Quorvel 7.app"); }},
    };
    if (freeName)
        rows.insert(rows.begin() + 1,
                    {"the move onto a free name", [&] { return moveItemWithPrivileges(source, apps / "Free.app"); }});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        fs::remove_all(source);
        Sandbox::makeApp(apps / "Quorvel.app", "com.quorvel.quorvel", "old");
        Sandbox::makeApp(apps / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
        Sandbox::write(apps / "Quorvel 7.app.zip", "archive");
        Sandbox::write(stage / "staged", "staged");
        Sandbox::makeApp(source, "com.quorvel.quorvel", "new");
        const auto before = snapshot(apps);
        each(row.name, row.step);
        EXPECT_EQ(snapshot(apps), before);
        EXPECT_EQ(Sandbox::read(source / "Contents" / "Resources" / "marker"), "new");
    }
}

// Each command proves the folder it acts in the superuser's own as it enters it, not only the
// folder that was checked: made hers as the command starts, though it is the same folder at the
// same path, it ends the command with that folder's status before anything is made, moved or
// removed, with one record. Her run.
TEST_F(AuthorizedFileOperations, ACommandRefusesTheFolderItActsInOnceItIsHers) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    giveToAnotherAccount(downloads());  // read by her cat
    const fs::path apps = sandbox.applications();
    const std::string record =
        "Refusing a privileged step in " + apps.string() + ": it is no longer the folder that was checked";
    eachStepOnFreshPlaces(downloads(), apps, sandbox.root() / "staged" / "Quorvel.app", true,
                          [&](const char*, const std::function<bool()>& step) {
                              const int result = runInChild(
                                  sandbox.root() / "system.log",
                                  [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
                                  [&] {
                                      qv_platform::AuthorizationServices::setShared(std::make_shared<ActsAsTheCommandStarts>(
                                          [&] { if (lchown(apps.c_str(), 65534, 65534) != 0) _exit(4); }));
                                      LogCapture logs;
                                      return !step() && logs.count("ERROR", record) == 1;
                                  });
                              ASSERT_EQ(lchown(apps.c_str(), 0, 0), 0);
                              EXPECT_EQ(result, 0);
                          });
}

// The v1 pids hierarchy's folder where this process stands, or none where the machine mounts none.
std::optional<fs::path> ownPidsCgroup() {
    std::ifstream info("/proc/self/mountinfo");
    std::optional<fs::path> mount;
    for (std::string line; !mount && std::getline(info, line);) {
        std::istringstream fields(line);
        std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
        const auto end = std::find(field.begin() + 6, field.end(), "-");
        if (end != field.end() && field.end() - end >= 4 && end[1] == "cgroup" &&
            ("," + end[3] + ",").find(",pids,") != std::string::npos)
            mount = field[4];
    }
    std::ifstream own("/proc/self/cgroup");
    for (std::string line; mount && std::getline(own, line);)
        if (const auto at = line.find(":pids:"); at != std::string::npos) return *mount / line.substr(at + 7);
    return std::nullopt;
}

// A tool that a command cannot start proves nothing: where a folder's proof cannot start its tool
// (stat or pwd, a file that no one may run), or its shell has no process to start stat in (its
// identity's subshell the last process that a cgroup of its own lets it have: the wrapped pwd
// of the first proof moves the command's shell there), every step ends with TOOL_NOT_STARTED and
// its own record, never as a folder that is no longer the one that was checked, and nothing
// changes.
TEST_F(AuthorizedFileOperations, AToolThatCannotStartIsToldAsSuchAndChangesNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    giveToAnotherAccount(downloads());
    const fs::path unrunnable = aFileThatNoOneMayRun();
    const auto pids = ownPidsCgroup();
    // Its name is the machine's alone, whatever namespace this row runs in.
    const fs::path cgroup =
        pids ? *pids / (sandbox.root().filename().string() + "-proof-" + std::to_string(std::random_device()())) : fs::path();
    const fs::path realPwd = sandbox.root() / "real-pwd", moved = sandbox.root() / "moved";
    const fs::path forkless = sandbox.root() / "pwd-then-no-process";
    fs::copy_file("/usr/bin/pwd", realPwd);
    Sandbox::writeScript(forkless, "'" + realPwd.string() + "' \"$@\" || exit\n[ -e '" + moved.string() + "' ] && exit\n: > '" +
                                       moved.string() + "'\necho 2 > '" + (cgroup / "pids.max").string() + "' && echo $PPID > '" +
                                       (cgroup / "cgroup.procs").string() + "'");
    struct Row {
        const char* name;
        fs::path over;
        fs::path with;
    };
    std::vector<Row> rows = {{"stat that no one may run", "/usr/bin/stat", unrunnable},
                             {"pwd that no one may run", "/usr/bin/pwd", unrunnable}};
    if (pids) {
        rows.push_back({"no process for stat", "/usr/bin/pwd", forkless});
    } else {
        RecordProperty("not tried", "no process for stat: this machine mounts no v1 pids hierarchy");
    }
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        eachStepOnFreshPlaces(
            downloads(), sandbox.applications(), sandbox.root() / "staged" / "Quorvel.app", false,
            [&](const char*, const std::function<bool()>& step) {
                fs::remove(moved);
                if (row.with == forkless) {
                    ASSERT_TRUE(fs::create_directory(cgroup));
                }
                const int result = runInChild(
                    sandbox.root() / "system.log",
                    [&] {
                        if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3);
                        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                            mount(row.with.c_str(), row.over.c_str(), nullptr, MS_BIND, nullptr) != 0)
                            _exit(4);
                    },
                    [&] {
                        LogCapture logs;
                        return !step() &&
                               logs.count("ERROR", "Cannot take a privileged step: a tool of its command could not be started "
                                                   "(the system gave it no process, or the user's tool could not join her own "
                                                   "cgroups)") == 1 &&
                               logs.count("ERROR", "it is no longer the folder that was checked") == 0 &&
                               logs.count("INFO", "ended with TOOL_NOT_STARTED (114)") == 1;
                    });
                if (row.with == forkless) {
                    EXPECT_TRUE(fs::exists(moved));
                    for (int k = 0; k < 500 && rmdir(cgroup.c_str()) != 0; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    EXPECT_FALSE(fs::exists(cgroup));
                }
                EXPECT_EQ(result, 0);
            });
    }
}

// Every tool that a command runs as her ends within its time: each is started by timeout, which
// kills it once the time is past, so that a tool of hers that she stops holds no step. The wrapped
// setpriv notes what started it (the text of a perl program on one line), for a step that runs
// its tool as her: removing her item in the superuser's own place, part of which she made
// read-only (her own folders made writable, then removed).
TEST_F(AuthorizedFileOperations, EveryToolRunAsTheAccountEndsWithinItsTime) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    const fs::path item = sandbox.applications() / "Quorvel 7.app";
    const fs::path record = sandbox.root() / "started by";
    Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
    giveToAnotherAccount(item);
    ASSERT_EQ(chmod((item / "Contents").c_str(), 0555), 0);
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    WrappedTool setpriv(sandbox.root() / "tools", "/usr/bin/setpriv", "--clear-groups",
                        "tr '\\0\\n' '  ' < /proc/$PPID/cmdline >> '" + record.string() + "'; echo >> '" +
                            record.string() + "'");
    ASSERT_TRUE(setpriv.mounted());
    const int result = runInChild(
        sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); },
        [&] { return trashArchived(item); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(entries(sandbox.applications()), std::vector<fs::path>{"Quorvel 7.app.zip"});
    std::istringstream lines(Sandbox::read(record));
    int started = 0;
    for (std::string line; std::getline(lines, line); ++started) EXPECT_TRUE(line.starts_with("/usr/bin/timeout -s KILL ")) << line;
    EXPECT_GE(started, 1);
}

// No variable of the command's, which only the superuser may read, reaches a tool that runs as her:
// each of her tools (her cat of the download, her perl of her leftover, her perl of the removal of
// her previous version) starts with PATH alone, and so does every process of hers that starts
// them: she may stop any of them and read its environment, so an env that became hers before it
// dropped the command's variables would hand them all to her. Each wrapped tool notes the
// environment it was started with when it runs as her.
TEST_F(AuthorizedFileOperations, EveryToolRunAsTheAccountGetsPathAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
    giveToAnotherAccount(downloads());
    const fs::path apps = sandbox.applications();
    const fs::path record = sandbox.root() / "environments";
    const fs::path staged = sandbox.root() / "staged";
    const std::string note = "[ \"$(/usr/bin/id -u)\" = 0 ] || "
                             "{ /usr/bin/tr '\\0' '\\n' < /proc/$$/environ; echo \"-- $0\"; } >> '" + record.string() + "'";
    std::vector<std::unique_ptr<WrappedTool>> tools;
    for (const char* tool : {"/usr/bin/cat", "/usr/bin/find", "/usr/bin/rm", "/usr/bin/perl", "/usr/bin/env"}) {
        tools.push_back(std::make_unique<WrappedTool>(sandbox.root() / "tools", tool, "qv-never-marked", ":", note));
        ASSERT_TRUE(tools.back()->mounted()) << tool;
    }
    struct Row {
        const char* name;
        const char* tool;
        std::function<void()> make;
        std::function<bool()> step;
    };
    const Row rows[] = {
        {"her cat of the download", "cat", [] {},
         [&] { return unpack(downloads() / "a.zip", apps / ".qv-item-staging-65534", apps / "Quorvel.app"); }},
        {"her perl of her leftover", "perl",
         [&] {
             Sandbox::makeApp(staged / "Quorvel.app", "com.quorvel.quorvel", "new");
             Sandbox::write(apps / ".qv-item-removed-65534" / "left", "hers");
             giveToAnotherAccount(apps / ".qv-item-removed-65534");
         },
         [&] { return moveItemWithPrivileges(staged / "Quorvel.app", apps / "Quorvel.app"); }},
        {"her perl of the removal", "perl",
         [&] {
             Sandbox::makeApp(apps / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
             giveToAnotherAccount(apps / "Quorvel 7.app");
         },
         [&] { return trashArchived(apps / "Quorvel 7.app"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(apps);
        Sandbox::makeApp(apps / "Quorvel.app", "com.quorvel.quorvel", "old");
        row.make();
        Sandbox::write(record, "");
        ASSERT_EQ(chmod(record.c_str(), 0666), 0);
        const int result = runInChild(
            sandbox.root() / "system.log", [] { if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3); }, row.step);
        EXPECT_EQ(result, 0);
        const std::string seen = Sandbox::read(record);
        EXPECT_NE(seen.find("/" + std::string(row.tool) + "\n"), std::string::npos) << seen;
        std::istringstream lines(seen);
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("-- ")) {
                EXPECT_EQ(line, "PATH=/bin:/usr/bin");
            }
        }
    }
}

// How a row ends each moment of its step (endEachMomentBySignal), one row each.
const char* const kStepEndings[] = {"KILL", "HUP",  "INT",  "QUIT", "USR1",      "USR2",
                                    "PIPE", "ALRM", "TERM", "TSTP", "shell KILL"};

class StepEndedBySignal : public HerPrivilegedInstallation, public testing::WithParamInterface<const char*> {
protected:
    // Each command stopped at each of its tools in turn, then, as the row says, killed with the run's
    // whole group, or sent a signal that the elevation tool relays to the command's shell, or its
    // shell alone KILLed (root's own KILL, the out-of-memory killer), the tool then held until the run
    // has gone on (its next command started, or it ended): what each step said is what stands (the new
    // copy installed once the move said so, the old one otherwise, the previous version gone once its
    // trash said so), no tool of the command outlives it, and a clean run then leaves exactly one
    // valid copy, the previous version's archive, and nothing at the installer's names. A stop signal
    // is ignored: the command goes on.
    void endEachMomentBySignal(const fs::path& download, const std::vector<Moment>& moments) {
        const fs::path apps = sandbox.applications();
        const fs::path group = sandbox.root() / "group";
        const fs::path outlived = sandbox.root() / "outlived";
        const std::string commandShell =
            "p=$PPID; while q=$(/usr/bin/awk '{ print $4 }' /proc/$p/stat); "
            "[ \"$(cat /proc/$p/comm)\" != sh ] || [ \"$(cat /proc/$q/comm)\" = sh ]; do p=$q; done; ";
        // Her run in a child: its wait status.
        const auto herRun = [&] {
            const pid_t pid = fork();
            if (pid == 0) {
                if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(99);
                _exit(installAsHer(download, apps));
            }
            int status = 0;
            waitpid(pid, &status, 0);
            return status;
        };
        for (const auto& moment : moments) {
            for (const std::string signal : {GetParam()}) {
                SCOPED_TRACE(std::string(moment.name) + ", " + signal);
                fs::remove_all(apps);
                fs::remove(outlived);
                Sandbox::makeApp(apps / "Quorvel.app", "com.quorvel.quorvel", "old");
                Sandbox::makeApp(apps / "Quorvel 7.app", "com.quorvel.quorvel7", "seven");
                // The tool notes when it ended after its command's shell: it outlived the command.
                const std::string held = "; while [ -d /proc/$q ] && [ \"$(cut -d' ' -f3 /proc/$q/stat)\" != Z ] && "
                                         "! /usr/bin/pgrep -P $q -x sh | grep -qvx $shell; do sleep 0.01; done";
                const std::string end = signal == "KILL"         ? "kill -KILL -$(cat '" + group.string() + "')"
                                        : signal == "shell KILL" ? commandShell + "shell=$p; kill -KILL $p" + held
                                                                 : commandShell + "shell=$p; kill -" + signal + " $p";
                const std::string after = signal == "KILL" ? ":"
                                                           : "[ -d /proc/$shell ] && [ \"$(cut -d' ' -f3 /proc/$shell/stat)\" != Z ]"
                                                             " || echo \"$*\" >> '" + outlived.string() + "'";
                int said = -1;
                {
                    WrappedTool tool(sandbox.root() / "tools", moment.tool, moment.mark, after,
                                     std::string("case \"$*\" in *'") + moment.mark + "'*) " + end + ";; esac");
                    ASSERT_TRUE(tool.mounted());
                    const pid_t pid = fork();
                    if (pid == 0) {
                        setpgid(0, 0);
                        std::ofstream(group) << getpgrp();
                        // What outlives the run comes here and is waited for: the run is judged once
                        // nothing of it acts any longer.
                        prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
                        const int status = herRun();
                        while (wait(nullptr) > 0 || errno == EINTR) {
                        }
                        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 98);
                    }
                    int status = 0;
                    waitpid(pid, &status, 0);
                    if (WIFEXITED(status)) said = WEXITSTATUS(status);
                }
                EXPECT_EQ(signal == "KILL", said == -1) << said;
                if (said >= 0) {
                    EXPECT_EQ(marker(apps / "Quorvel.app"), said >= 2 ? "new" : "old");
                    EXPECT_EQ(!fs::exists(apps / "Quorvel 7.app"), said >= 4);
                    EXPECT_FALSE(fs::exists(outlived)) << Sandbox::read(outlived);
                    // The superuser's previous version, wholly its own, never stays hidden at the
                    // name it left for, but where a KILL of its shell left no trap to run: the
                    // next privileged step there removes it.
                    if (signal.find("KILL") == std::string::npos) {
                        EXPECT_FALSE(fs::exists(fs::symlink_status(apps / ".qv-item-removed-65534")));
                    }
                }
                if (signal == "TSTP") {
                    EXPECT_EQ(said, 4);
                }
                const int status = herRun();
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
                EXPECT_EQ(marker(apps / "Quorvel.app"), "new");
                // A run killed whole, or whose trash's shell was, once the archive stood leaves the
                // previous version beside it; the next run, which cannot tell that archive its own,
                // makes another.
                for (const auto& entry : entries(apps))
                    EXPECT_TRUE(entry == "Quorvel.app" || entry == "Quorvel 7.app.zip" ||
                                (signal.ends_with("KILL") && entry == "Quorvel 7.app.2.zip"))
                        << entry;
            }
        }
    }
};

TEST_P(StepEndedBySignal, TheUnpackingTellsWhatStandsAndTheNextRunCompletes) {
    endEachMomentBySignal(downloads() / "a.zip",
                          {{"the unpacking makes its folder", "/usr/bin/mkdir", "-m 700 -- ./.qv-item-making"},
                           {"the unpacking names its folder", "/usr/bin/perl", "/dev/fd/6/.qv-item-staging"},
                           {"her cat reads the download", "/usr/bin/setpriv", "--clear-groups -- /bin/cat"},
                           {"the unpacking copies the download", "/usr/bin/dd", "count_bytes"},
                           {"the count reads the copy", "/usr/bin/perl", "./archive.zip"},
                           {"the unpacking unzips", "/usr/bin/unzip", "-qq"},
                           {"the unpacking opens the folder", "/usr/bin/chmod", "755 ."}});
}

TEST_P(StepEndedBySignal, TheMoveAndTheStagingFoldersRemovalTellWhatStandsAndTheNextRunCompletes) {
    endEachMomentBySignal(downloads() / "a.zip",
                          {{"the move exchanges the copies", "/usr/bin/perl", " 2 /dev/fd/8/Quorvel.app ./Quorvel.app"},
                           {"the move removes the old copy", "/usr/bin/rm", "-rf -- /dev/fd/8/Quorvel.app"},
                           {"the staging folder is removed", "/usr/bin/rm", "-rf -- ./.qv-item-staging"}});
}

TEST_P(StepEndedBySignal, TheArchiveAndTheRemovalOfThePreviousVersionTellWhatStandsAndTheNextRunCompletes) {
    endEachMomentBySignal(downloads() / "a.zip",
                          {{"the archive is written", "/usr/bin/perl", "-- ./.qv-item-archive-65534 ./Quorvel 7.app"},
                           {"the archive is put at its name", "/usr/bin/perl", "./.qv-item-archive-65534 ./Quorvel 7.app.zip"},
                           {"the previous version leaves its name", "/usr/bin/perl", "./Quorvel 7.app ./.qv-item-removed-65534"},
                           {"the previous version is judged for its removal", "/usr/bin/find",
                            "./.qv-item-removed-65534 ( ! -user 0"},
                           {"the previous version is removed", "/usr/bin/rm", "-rf -- ./.qv-item-removed-65534"}});
}

INSTANTIATE_TEST_SUITE_P(Endings, StepEndedBySignal, testing::ValuesIn(kStepEndings), caseRowName);

// An unpacking whose shell a signal ended (here KILL, which no trap sees) was authorized and ran: it
// is told as a failed unpacking with the signal, never as an authorization that was not given.
TEST_F(AuthorizedFileOperations, PrivilegedUnpackingEndedByASignalIsToldAsSuch) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_NO_FATAL_FAILURE(zipNewApp());
    const fs::path stage = unpackingFolderIn(sandbox.applications());
    const std::string archive = (downloads() / "a.zip").string();
    // The command's shell is the farthest of unzip's forebears that runs the unpacking's text.
    WrappedTool unzip(sandbox.root() / "tools", "/usr/bin/unzip", "-qq",
                      "p=$PPID; shell=; while [ \"$p\" -gt 1 ]; do "
                      "/usr/bin/tr '\\000' ' ' </proc/$p/cmdline | /usr/bin/grep -q EARLIER_STAGED_NAME && shell=$p; "
                      "p=$(/usr/bin/ps -o ppid= -p $p | /usr/bin/tr -d \" \"); done; [ -n \"$shell\" ] && kill -KILL $shell");
    ASSERT_TRUE(unzip.mounted());
    LogCapture logs;
    EXPECT_EQ(unpacking(downloads() / "a.zip", stage, sandbox.applications() / "Quorvel.app").failure,
              UnpackFailure::Failed);
    EXPECT_EQ(logs.count("ERROR", "Cannot unpack " + archive + ": a signal ended the command (status 137)"), 1u);
}

// The commands' statuses are defined once: every command requires each one by name at its head
// (functions.sh), and the privileged steps' document lists exactly those, with their numbers and
// meanings.
TEST(CommandStatuses, TheCommandsAndTheDocumentHoldExactlyTheOneTable) {
    const std::string functions = Sandbox::read(fs::path(QV_COMMANDS_DIR) / "functions.sh");
    const std::string document = Sandbox::read(QV_PRIVILEGED_STEPS_DOC);
    std::size_t rows = 0;
    std::istringstream lines(document);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 6 && line.starts_with("| ") && std::isdigit(static_cast<unsigned char>(line[2]))) ++rows;
    EXPECT_EQ(rows, std::size(kCommandStatuses));
    for (const auto& status : kCommandStatuses) {
        SCOPED_TRACE(std::string(status.name));
        EXPECT_NE(functions.find("\"${" + std::string(status.name) + ":?}\""), std::string::npos);
        EXPECT_NE(document.find("| " + std::to_string(status.value) + " | `" + std::string(status.name) + "` | " +
                                std::string(status.meaning) + " |"),
                  std::string::npos);
    }
}

}  // namespace
