// The removal of a previous version that is not wholly the superuser's: its own part goes whole,
// each part of hers or that she may change goes only where the archive holds it as it stands, and
// her tool learns only what she could reach herself. The removal's perls run with a hold of the
// test's, which changes the item at one moment of the walk, as she could.
#include <grp.h>
#include <sys/mman.h>
#include <sys/syscall.h>

#include <cstdio>
#include <ctime>

#include "AuthorizedFileOperations.hpp"

namespace {
using namespace fileops_testing;

// The test's hold on the removal's perls: perl loads it before the removal's text (-M). The file
// "moment" beside it names one moment (enter NAME: before the walk enters a folder; leave NAME:
// before it goes back up out of it; read NAME: once a read of the file opened at NAME returned;
// looked NAME: once a look (statx) through the descriptor of that file returned, the last of its
// reading; unlink NAME: before the name goes; start ROLE: as that role begins; any of them after a
// role and a space, there in that role alone), then the name and a shell command, one a line. The
// command runs there once, whichever process meets it first ("ran" made exclusively), and
// "hook.log" tells how it ended.
std::string removalHold(const fs::path& folder) {
    return "package RemovalHold;\nuse strict;\nuse warnings;\nuse Cwd ();\nuse Fcntl qw(O_WRONLY O_CREAT O_EXCL);\n"
           "my $dir = \"" + folder.string() + "\";\n"
           "my ($moment, $target, $command) = (\"\", \"\", \"\");\n"
           "if (open(my $lines, \"<\", \"$dir/moment\")) {\n    my @lines = <$lines>;\n    chomp @lines;\n"
           "    ($moment, $target, $command) = map { /\\A(.*)\\z/s ? $1 : \"\" } @lines, \"\", \"\", \"\";\n}\n"
           "$ENV{PATH} = \"/bin:/usr/bin\";\ndelete @ENV{qw(IFS CDPATH ENV BASH_ENV)};\n"
           "my $role = $ARGV[0] // \"\";\n"
           "sub at {\n    my ($now, $name) = @_;\n    return if ($now ne $moment && \"$role $now\" ne $moment) || $name ne $target;\n"
           "    sysopen(my $once, \"$dir/ran\", O_WRONLY | O_CREAT | O_EXCL) or return;\n"
           "    my $ran = system(\"/bin/sh\", \"-c\", $command);\n"
           "    open(my $log, \">>\", \"$dir/hook.log\") or return;\n    print $log \"ran at $moment $name: $ran\\n\";\n}\n"
           "at(\"start\", $ARGV[0] // \"\");\n"
           "BEGIN {\n"
           "    require POSIX;\n    no warnings \"redefine\";\n    my ($open, $read, %named) = (\\&POSIX::open, \\&POSIX::read);\n"
           "    *POSIX::open = sub {\n        my $opened = $open->(@_);\n        $named{$opened} = $_[0] if defined $opened;\n"
           "        return $opened;\n    };\n"
           "    *POSIX::read = sub {\n        my $got = $read->($_[0], $_[1], $_[2]);\n"
           "        at(\"read\", $named{$_[0]} // \"\");\n        return $got;\n    };\n"
           "    *CORE::GLOBAL::syscall = sub {\n"
           "        my $done = @_ == 6 ? CORE::syscall($_[0], $_[1], $_[2], $_[3], $_[4], $_[5])\n"
           "            : @_ == 5 ? CORE::syscall($_[0], $_[1], $_[2], $_[3], $_[4]) : CORE::syscall($_[0], $_[1], $_[2], $_[3]);\n"
           "        at(\"looked\", $named{$_[1]}) if @_ == 6 && $_[2] eq \"\" && defined $named{$_[1]};\n"
           "        return $done;\n    };\n"
           "    *CORE::GLOBAL::unlink = sub (@) {\n        at(\"unlink\", $_[0] // \"\");\n        return CORE::unlink(@_);\n    };\n"
           "    *CORE::GLOBAL::chdir = sub (;$) {\n"
           "        if (!ref $_[0]) {\n"
           "            $_[0] eq \"..\" ? at(\"leave\", (Cwd::getcwd() =~ m{([^/]*)\\z})[0]) : at(\"enter\", $_[0]);\n"
           "        }\n        return CORE::chdir($_[0]);\n    };\n"
           "}\n1;\n";
}

// The files below the folder, by their paths from it, with their bytes.
std::map<std::string, std::string> filesWithBytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_symlink())
            files[fs::relative(it->path(), folder).string()] = "link " + fs::read_symlink(it->path()).string();
        else if (!it->is_directory())
            files[fs::relative(it->path(), folder).string()] = Sandbox::read(it->path());
    return files;
}

// The work, run as runInChild runs it, in a child that is the first process of a PID namespace of
// its own (with a /proc of that namespace, so that what the run reads there by pid is its own):
// the namespace gives out its pids in turn, so the last one it gave tells how many processes (and
// threads) all that the work did started. The child's exit status (0 for true) and that count, -1
// where the namespace could not be made.
struct Started {
    int status;
    long processes;
};
Started countingProcesses(const fs::path& systemLog, const std::function<void()>& prepare, const std::function<bool()>& work) {
    int counted[2];
    if (pipe(counted) != 0) return {-1, -1};
    const pid_t outer = fork();
    if (outer == 0) {
        close(counted[0]);
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) _exit(97);
        const pid_t first = fork();
        if (first == 0) {
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
                _exit(96);
            prepare();
            qv_platform::setSystemLogSink([&](std::string_view line) { std::ofstream(systemLog, std::ios::app) << line << "\n"; });
            const bool done = work();
            long last = -1;
            std::ifstream("/proc/sys/kernel/ns_last_pid") >> last;
            (void)!write(counted[1], &last, sizeof last);
            _exit(done ? 0 : 1);
        }
        int status = 0;
        waitpid(first, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 98);
    }
    close(counted[1]);
    long last = -1;
    if (read(counted[0], &last, sizeof last) != static_cast<ssize_t>(sizeof last)) last = -1;
    close(counted[0]);
    int status = 0;
    waitpid(outer, &status, 0);
    // The first process, the work's own, is no process that it started.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), last > 0 ? last - 1 : -1};
}

// Whether the file at PATH appears within a bound far beyond what its maker takes.
bool appears(const fs::path& path) {
    for (int tries = 0; tries < 600; ++tries) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The shell's wait, up to the same bound, until CONDITION holds; else it ends with 1.
std::string waitUntil(const std::string& condition) {
    return "n=0\nuntil " + condition + "; do\n    n=$((n + 1))\n    [ \"$n\" -lt 600 ] || exit 1\n    sleep 0.05\ndone\n";
}

// The superuser's item (Quorvel 7.app, every folder of its own, 0755) in its own Applications
// folder, as each row makes it, archived by zip as the superuser and trashed by her run (her
// account, the superuser's rights). The removal's perls run with the hold; what her perl reads
// on its standard input, her list, is kept ("list").
class RemovalOfParts : public AuthorizedFileOperations {
protected:
    void SetUp() override {
        AuthorizedFileOperations::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
        ASSERT_TRUE(ownMountNamespace());
        ASSERT_EQ(chmod(sandbox.root().c_str(), 0755), 0);
        Sandbox::write(tools / "RemovalHold.pm", removalHold(hold));
        perl.emplace(tools, "/usr/bin/perl", "", ":",
                     "case \"$*\" in *' -- split ./'* | *' -- finish ./'*) exec \"$REAL\" -I '" + tools.string() +
                         "' -MRemovalHold \"$@\";;\n*' -- remove ./'*) tee -a '" + (hold / "list").string() +
                         "' | \"$REAL\" -I '" + tools.string() + "' -MRemovalHold \"$@\"; exit $?;; esac");
        ASSERT_TRUE(perl->mounted());
    }
    void TearDown() override {
        perl.reset();
        AuthorizedFileOperations::TearDown();
    }
    // A new item, made by the row, and a hold that will run COMMAND at MOMENT (as her where
    // asHer, from the superuser's process; a process of hers runs it as her anyway).
    void fresh() {
        for (const fs::path& path : {apps, hold, outside}) fs::remove_all(path);
        fs::create_directories(hold);
        ASSERT_EQ(chmod(hold.c_str(), 01777), 0);
        fs::create_directories(outside);
        Sandbox::makeApp(item, "com.quorvel.quorvel7", "seven");
    }
    void holdAt(const std::string& moment, const std::string& command, bool asHer) {
        Sandbox::write(hold / "change", command);
        Sandbox::write(hold / "moment",
                       moment + "\n" + (asHer ? "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
                           "/bin/sh '" + (hold / "change").string() + "'");
    }
    // Her run's trash of the item: 0 when it said it was done and told what stays, where it does;
    // with the processes that it started.
    Started trashCounted() {
        const fs::path archive = standInArchive(item);
        return countingProcesses(sandbox.root() / "system.log", asHer, [&] {
            LogCapture logs;
            return trashItemWithPrivileges(item, archive) &&
                   logs.count("INFO", "Part of " + qv_core_logging::replaceUserDirectoryWithTilde(item.string()) +
                                          " stays at " + qv_core_logging::replaceUserDirectoryWithTilde(removed.string()) +
                                          ": the account's next privileged step in that folder removes it") ==
                       (fs::exists(removed) ? 1u : 0u);
        });
    }
    int trash() { return trashCounted().status; }
    static void asHer() {
        if (setregid(65534, 0) != 0 || setreuid(65534, 0) != 0) _exit(3);
    }
    // Her process of the shell program PROGRAM, written beside the hold ("writer") and started now
    // by the test, out of the removal's command: what a command leaves as it ends is ended, and an
    // append of hers must not end with it before it came to write.
    void startHers(const std::string& program) {
        Sandbox::write(hold / "writer", program);
        ASSERT_EQ(std::system(("/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh '" +
                               (hold / "writer").string() + "' </dev/null >/dev/null 2>&1 &")
                                  .c_str()),
                  0);
    }
    // Her process that, once told ("go", which the hold's command appendOpeningThen makes), opens
    // the file at PATH for appending then and appends "more" through that descriptor; "appended"
    // tells it is done.
    void openWhenTold(const fs::path& path) {
        startHers(waitUntil("[ -e '" + (hold / "go").string() + "' ]") + "printf more >> '" + path.string() +
                  "' && : > '" + (hold / "appended").string() + "'\n");
    }
    // A hold's command that tells her process of openWhenTold to open the file at PATH, and ends
    // once her append is done or the lease of the removal's on the file breaks (the open then
    // waits until the removal lets it go, and appends).
    std::string appendOpeningThen(const fs::path& path) const {
        return "ino=$(/usr/bin/stat -c %i '" + path.string() + "') || exit 1\n: > '" + (hold / "go").string() + "'\n" +
               waitUntil("[ -e '" + (hold / "appended").string() +
                         "' ] || /bin/grep -q \"LEASE *BREAKING .*:$ino \" /proc/locks");
    }
    // Her process that opens the file at PATH for appending now, before the removal begins, and
    // appends "more" through that descriptor once told ("go" beside the hold, which the hold's
    // command appendWhenTold makes); "appended" tells it is done.
    void openBeforeTheRemoval(const fs::path& path) {
        ASSERT_NO_FATAL_FAILURE(startHers("exec 3>> '" + path.string() + "' || exit 1\n: > '" + (hold / "opened").string() +
                                          "'\n" + waitUntil("[ -e '" + (hold / "go").string() + "' ]") +
                                          "printf more >&3 && : > '" + (hold / "appended").string() + "'\n"));
        ASSERT_TRUE(appears(hold / "opened"));
    }
    // Her process that, once told ("take", which the hold's command leaseThen makes), takes a write
    // lease of her own on the file at PATH ("opened"), and lets it go as any open breaks it, or
    // once told ("go"); "appended" tells it has let go. Its program is written beside the hold
    // ("leaser").
    void leaseWhenTold(const fs::path& path) {
        Sandbox::write(hold / "leaser",
                       "use strict;\nuse warnings;\nuse Fcntl qw(O_RDONLY F_SETLEASE F_WRLCK);\nmy $broken = 0;\n"
                       "for (1 .. 600) {\n    last if -e \"" + (hold / "take").string() + "\";\n"
                       "    select(undef, undef, undef, 0.05);\n}\n"
                       "$SIG{IO} = sub { $broken = 1 };\nsysopen(my $file, \"" + path.string() + "\", O_RDONLY) or exit 1;\n"
                       "syscall(" + std::to_string(SYS_fcntl) + ", fileno($file), F_SETLEASE, F_WRLCK) == 0 or exit 1;\n"
                       "open(my $opened, \">\", \"" + (hold / "opened").string() + "\") or exit 1;\nclose $opened;\n"
                       "for (1 .. 600) {\n    last if $broken || -e \"" + (hold / "go").string() + "\";\n"
                       "    select(undef, undef, undef, 0.05);\n}\nclose $file;\n"
                       "open(my $done, \">\", \"" + (hold / "appended").string() + "\") or exit 1;\n");
        ASSERT_NO_FATAL_FAILURE(startHers("exec /usr/bin/perl '" + (hold / "leaser").string() + "'\n"));
    }
    std::string leaseThen() const {
        return ": > '" + (hold / "take").string() + "'\n" + waitUntil("[ -e '" + (hold / "opened").string() + "' ]");
    }
    // Her process that maps the file at PATH shared now, before the removal and its archive, and
    // stores "b" into its first byte (which moves its times), then "c" into that page, dirty by
    // then, once told ("go"), which moves neither; it then lets the mapping go and tells it
    // ("appended").
    void mapBeforeTheRemoval(const fs::path& path) {
        const pid_t outer = fork();
        if (outer == 0) {
            if (fork() != 0) _exit(0);
            if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(1);
            const int file = open(path.c_str(), O_RDWR);
            void* mapped = file < 0 ? MAP_FAILED : mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
            if (mapped == MAP_FAILED) _exit(1);
            char* bytes = static_cast<char*>(mapped);
            bytes[0] = 'b';
            Sandbox::write(hold / "opened", "");
            for (int tries = 0; tries < 600 && !fs::exists(hold / "go"); ++tries) usleep(50000);
            bytes[0] = 'c';
            munmap(mapped, 1);
            close(file);
            Sandbox::write(hold / "appended", "");
            _exit(0);
        }
        waitpid(outer, nullptr, 0);
        ASSERT_TRUE(appears(hold / "opened"));
    }
    std::string appendWhenTold() const {
        return ": > '" + (hold / "go").string() + "'\n" + waitUntil("[ -e '" + (hold / "appended").string() + "' ]");
    }
    std::string herList() const { return fs::exists(hold / "list") ? Sandbox::read(hold / "list") : ""; }
    std::string holdLog() const { return fs::exists(hold / "hook.log") ? Sandbox::read(hold / "hook.log") : ""; }

    const fs::path apps = sandbox.applications();
    const fs::path item = apps / "Quorvel 7.app";
    const fs::path resources = item / "Contents" / "Resources";
    const fs::path removed = apps / ".qv-item-removed-65534";
    const fs::path tools = sandbox.root() / "tools";
    const fs::path hold = sandbox.root() / "hold";
    const fs::path outside = sandbox.root() / "outside";
    std::optional<WrappedTool> perl;
};

void owned(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// What the removal takes, and what her tool is told, row by row: a part of hers below a folder of
// the superuser's that she may not search is neither handed to her tool nor removed, and one
// below a folder she may search goes, by the mode's class that is hers (owner, group or others)
// or by the folder's access list, as the kernel judges it, and only where every folder above it is
// one she may search, from the item's top down; her list names no file in a folder of the
// superuser's closed to her below her part, gives the CRC of no file that is not hers, and no
// empty file that is not hers goes; her item of another group goes whole; the files of two names
// in a folder that her workers share go; the superuser's part that her group may change goes
// whole, by the superuser's perl, with no list for her tool.
// The holds: a folder of that part swapped for a link to a folder outside holding a copy of its
// file, byte for byte, as the walk enters it, and a folder moved outside as the walk leaves it,
// take nothing outside; a file of hers appended to once it was read, or once its reading is done
// and before its unlink (through a descriptor she opened before the removal began, or one she
// opens then: the removal's lease on it), in her part or in the superuser's that her group may
// change, her part of one file appended to as her perl starts, and a file of the superuser's that
// her group may write appended to as the superuser's perl starts, stay with her bytes; one that
// she opens as its name goes goes, and the folder that held it stays; the superuser's last perl
// holds her part of one file alike. Her file under a lease of hers, and one that she maps before
// the removal and stores into as it is read, stay.
TEST_F(RemovalOfParts, EachPartGoesOnlyAsTheArchiveHoldsItAndHerToolLearnsOnlyWhatSheCouldReach) {
    const fs::path res = removed / "Contents" / "Resources";
    const std::string copied = "the same bytes, inside and out";
    struct Row {
        const char* name;
        std::function<void()> prepare;  // from a fresh item of the superuser's, before its archive
        // Below the removed name, with their bytes (a link's: "link" and its target); not compared
        // where a hold ends the walk, whose order of names decides what went before.
        std::map<std::string, std::string> stays;
        std::vector<std::string> listHolds = {};  // entries in her list, each with its NUL
        std::vector<std::string> listLacks = {};  // strings never in it
        std::map<std::string, std::string> outsideAfter = {};  // what stands outside the item then ("" a folder)
        bool herToolRuns = true;
        std::string moment = {};  // the hold: the moment, the name
        std::string command = {};
        bool asHer = false;  // the hold is in the superuser's process, and acts as her
        bool endsTheWalk = false;
        bool appends = false;  // her process appends to a file: the row tells it to and waits until it did
        bool holdMayNotCome = false;  // the removal may keep the file before the moment comes
        std::vector<std::string> foldersStay = {};  // below the removed name
    };
    const auto herPart = [&](const std::string& folder, uid_t uid, gid_t gid, mode_t mode) {
        return [&, folder, uid, gid, mode] {
            Sandbox::write(resources / folder / "hers" / "note", "her note");
            giveToAnotherAccount(resources / folder / "hers");
            owned(resources / folder, uid, gid, mode);
        };
    };
    const auto all = [](std::vector<std::function<void()>> steps) {
        return [steps] {
            for (const auto& step : steps) step();
        };
    };
    const auto listed = [&](const std::string& folder, const std::string& list) {
        return [&, folder, list] {
            ASSERT_EQ(setxattr((resources / folder).c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0);
        };
    };
    const auto groupPart = [&] { owned(resources, 0, 65534, 0775); };
    const auto hersIn = [&](const fs::path& file) {
        return [&, file] {
            Sandbox::write(file, "aaa");
            owned(file, 65534, 65534, 0644);
        };
    };
    const auto entry = [](const std::string& line) { return line + '\0'; };
    const Row rows[] = {
        // By their modes, and by access lists: one that names her with no rights (its mode 0755),
        // one whose owning group is hers with none under a mask r-x (0750), and so with others
        // r-x (0755), one that names her with r-x under a mask r-- (0740), and one that names her
        // with the search its mode (0750) gives her not; and by the mode alone where the mask is
        // --- (0705), which the kernel then judges by: a list that names her with r-x or with
        // none, and one that names her group with none, each open to her through others.
        {"her parts below folders of the superuser's, closed to her or not",
         all({herPart("closed", 0, 0, 0700), herPart("others only", 0, 65534, 0705), herPart("grouped", 0, 65534, 0750),
              herPart("searchable", 0, 0, 0711),
              [&] {
                  Sandbox::write(resources / "closed" / "hers" / "root-key.pem", std::string(136, 'k'));
                  owned(resources / "closed" / "hers" / "root-key.pem", 0, 0, 0600);
              },
              herPart("named shut", 0, 0, 0755),
              listed("named shut", accessList({{0x01, 7}, {0x02, 0, 65534}, {0x04, 5}, {0x10, 5}, {0x20, 5}})),
              herPart("group shut", 0, 65534, 0750), listed("group shut", accessList({{0x01, 7}, {0x04, 0}, {0x10, 5}, {0x20, 0}})),
              herPart("group before others", 0, 65534, 0755),
              listed("group before others", accessList({{0x01, 7}, {0x04, 0}, {0x10, 5}, {0x20, 5}})),
              herPart("masked", 0, 0, 0740),
              listed("masked", accessList({{0x01, 7}, {0x02, 5, 65534}, {0x04, 4}, {0x10, 4}, {0x20, 0}})),
              herPart("named open", 0, 0, 0750),
              listed("named open", accessList({{0x01, 7}, {0x02, 5, 65534}, {0x04, 5}, {0x10, 5}, {0x20, 0}})),
              herPart("others past her entry", 0, 0, 0705),
              listed("others past her entry", accessList({{0x01, 7}, {0x02, 5, 65534}, {0x04, 5}, {0x10, 0}, {0x20, 5}})),
              herPart("others past her shut entry", 0, 0, 0705),
              listed("others past her shut entry", accessList({{0x01, 7}, {0x02, 0, 65534}, {0x04, 5}, {0x10, 0}, {0x20, 5}})),
              herPart("others past her shut group entry", 0, 0, 0705),
              listed("others past her shut group entry", accessList({{0x01, 7}, {0x04, 5}, {0x08, 0, 65534}, {0x10, 0}, {0x20, 5}}))}),
         {{"Contents/Resources/closed/hers/note", "her note"},
          {"Contents/Resources/closed/hers/root-key.pem", std::string(136, 'k')},
          {"Contents/Resources/others only/hers/note", "her note"},
          {"Contents/Resources/named shut/hers/note", "her note"},
          {"Contents/Resources/group shut/hers/note", "her note"},
          {"Contents/Resources/group before others/hers/note", "her note"},
          {"Contents/Resources/masked/hers/note", "her note"}},
         {"p /Contents/Resources/grouped/hers", "p /Contents/Resources/searchable/hers", "p /Contents/Resources/named open/hers",
          "p /Contents/Resources/others past her entry/hers", "p /Contents/Resources/others past her shut entry/hers",
          "p /Contents/Resources/others past her shut group entry/hers"},
         {"closed", "others only", "root-key.pem", "Info.plist", "named shut", "group shut", "group before others", "masked"}},
        {"her part below a folder she may search, below one closed to her",
         all({herPart("closed/open", 0, 0, 0755), [&] { owned(resources / "closed", 0, 0, 0700); }}),
         {{"Contents/Resources/closed/open/hers/note", "her note"}}, {}, {"closed/open"}, {}, false},
        {"her item with the superuser's files and closed folder in it",
         [&] {
             Sandbox::write(resources / "rootfile", "root bytes");
             Sandbox::write(resources / "empty", "");
             Sandbox::write(resources / "rootdir" / "secret", "secret");
             giveToAnotherAccount(item);
             owned(resources / "rootfile", 0, 0, 0644);
             owned(resources / "empty", 0, 0, 0644);
             owned(resources / "rootdir" / "secret", 0, 0, 0600);
             owned(resources / "rootdir", 0, 0, 0700);
         },
         {{"Contents/Resources/empty", ""}, {"Contents/Resources/rootdir/secret", "secret"}, {"Contents/Resources/rootfile", "root bytes"}},
         {entry("f 10 - /Contents/Resources/rootfile"), entry("f 0 - /Contents/Resources/empty")},
         {"secret"}},
        {"her item of another group", [&] {
             giveToAnotherAccount(item);
             ASSERT_EQ(qv_platform::runChildProcess("/bin/chgrp", {"-hR", "65533", item.string()}, apps), 0);
         },
         {}},
        {"files of two names in a folder that her workers share", [&] {
             for (int k = 0; k < 300; ++k) {
                 const fs::path first = resources / "pairs" / ("a" + std::to_string(k));
                 Sandbox::write(first, "pair " + std::to_string(k));
                 ASSERT_EQ(link(first.c_str(), (resources / "pairs" / ("b" + std::to_string(k))).c_str()), 0);
             }
             giveToAnotherAccount(item);
         },
         {}},
        {"the superuser's part that her group may change", all({groupPart, [&] {
             Sandbox::write(resources / "d" / "a", "a");
             owned(resources / "d", 0, 65534, 0775);
         }}),
         {}, {}, {}, {}, false},
        {"a file of that part that her group may write, appended to as the superuser's perl starts",
         all({groupPart, [&] {
             Sandbox::write(resources / "group file", "group bytes");
             owned(resources / "group file", 0, 65534, 0664);
         }}),
         {{"Contents/Resources/group file", "group bytesmore"}}, {}, {}, {}, false, "start\nsplit",
         "printf more >> '" + (res / "group file").string() + "'", true},
        {"a folder of that part swapped for a link to a copy outside as the walk enters it",
         all({groupPart, [&] {
             Sandbox::write(resources / "d" / "a", copied);
             Sandbox::write(outside / "a", copied);
             giveToAnotherAccount(outside);
         }}),
         {}, {}, {}, {{"a", copied}}, false,
         "enter\nd", "cd '" + res.string() + "' && mv d away && ln -s '" + outside.string() + "' d", true, true},
        {"a folder of that part moved outside as the walk leaves it",
         all({groupPart, [&] {
             Sandbox::write(resources / "d" / "a", "a");
             owned(resources / "d", 0, 65534, 0775);
             fs::create_directories(outside / "e");
             giveToAnotherAccount(outside);
         }}),
         {}, {}, {}, {{"e/d", ""}}, false, "leave\nd",
         "mv '" + (res / "d").string() + "' '" + (outside / "e" / "d").string() + "'", true, true},
        {"a file of hers appended to once it was read",
         all({[&] { Sandbox::write(resources / "a", "aaa"); }, [&] { giveToAnotherAccount(item); }, [&] { openWhenTold(res / "a"); }}),
         {{"Contents/Resources/a", "aaamore"}}, {}, {}, {}, true, "read\na", appendOpeningThen(res / "a"), false, false, true},
        // Once its last reading and the look after it are done, before its name goes: through a
        // descriptor she opened before the removal began, and through one she opens then; in her
        // part, and in the superuser's part that her group may change.
        {"a file of hers appended to before its unlink, through a descriptor opened before the removal",
         all({[&] { Sandbox::write(resources / "a", "aaa"); }, [&] { giveToAnotherAccount(item); },
              [&] { openBeforeTheRemoval(resources / "a"); }}),
         {{"Contents/Resources/a", "aaamore"}}, {}, {}, {}, true, "looked\na", appendWhenTold(), false, false, true, true},
        {"a file of hers appended to before its unlink, through a descriptor opened then",
         all({[&] { Sandbox::write(resources / "a", "aaa"); }, [&] { giveToAnotherAccount(item); }, [&] { openWhenTold(res / "a"); }}),
         {{"Contents/Resources/a", "aaamore"}}, {}, {}, {}, true, "looked\na", appendOpeningThen(res / "a"), false, false, true},
        {"her file in the superuser's part appended to before its unlink, through a descriptor opened before the removal",
         all({groupPart, hersIn(resources / "a"), [&] { openBeforeTheRemoval(resources / "a"); }}),
         {{"Contents/Resources/a", "aaamore"}}, {}, {}, {}, false, "looked\na", appendWhenTold(), true, false, true, true},
        {"her file in the superuser's part appended to before its unlink, through a descriptor opened then",
         all({groupPart, hersIn(resources / "a"), [&] { openWhenTold(res / "a"); }}),
         {{"Contents/Resources/a", "aaamore"}}, {}, {}, {}, false, "looked\na", appendOpeningThen(res / "a"), true, false, true},
        // What no removal by name closes: an open that found the name and comes to the file after
        // the last look at its lease. The file goes, and the bytes written into it once it has no
        // name; the removal tells it, and the folder that held it stays.
        {"a file of hers opened as its name goes",
         all({[&] { Sandbox::write(resources / "a", "aaa"); }, [&] { giveToAnotherAccount(item); }, [&] { openWhenTold(res / "a"); }}),
         {}, {}, {}, {}, true, "unlink\na", appendOpeningThen(res / "a"), false, false, true, false, {"Contents/Resources"}},
        {"her part of one file appended to as her perl starts",
         [&] {
             Sandbox::write(resources / "hers.txt", "hers");
             owned(resources / "hers.txt", 65534, 65534, 0644);
         },
         {{"Contents/Resources/hers.txt", "hersmore"}}, {}, {}, {}, true, "start\nremove",
         "printf more >> '" + (res / "hers.txt").string() + "'"},
        // Her perl may not unlink it there, and leaves it to the superuser's, which unlinks it
        // unchanged, and keeps it after a write in between.
        {"her part of one file", [&] {
             Sandbox::write(resources / "hers.txt", "hers");
             owned(resources / "hers.txt", 65534, 65534, 0644);
         },
         {}},
        {"her part of one file appended to as her perl leaves it to the superuser's",
         [&] {
             Sandbox::write(resources / "hers.txt", "hers");
             owned(resources / "hers.txt", 65534, 65534, 0644);
             openWhenTold(res / "hers.txt");
         },
         {{"Contents/Resources/hers.txt", "hersmore"}}, {}, {}, {}, true, "unlink\nhers.txt", appendOpeningThen(res / "hers.txt"),
         false, false, true},
        // The superuser's last perl takes it as her perl takes hers: one that she opens once its
        // lease is taken stays, and one that she opens as its name goes goes, and is told.
        {"her part of one file opened once the superuser's last perl holds it",
         [&] {
             Sandbox::write(resources / "hers.txt", "hers");
             owned(resources / "hers.txt", 65534, 65534, 0644);
             openWhenTold(res / "hers.txt");
         },
         {{"Contents/Resources/hers.txt", "hersmore"}}, {}, {}, {}, true, "finish looked\nhers.txt",
         appendOpeningThen(res / "hers.txt"), true, false, true},
        {"her part of one file opened as the superuser's last perl unlinks it",
         [&] {
             Sandbox::write(resources / "hers.txt", "hers");
             owned(resources / "hers.txt", 65534, 65534, 0644);
             openWhenTold(res / "hers.txt");
         },
         {}, {}, {}, {}, true, "finish unlink\nhers.txt", appendOpeningThen(res / "hers.txt"), true, false, true, false,
         {"Contents/Resources"}},
        // No perl waits on a lease of hers: her file under one in the superuser's part, taken as
        // the superuser's perl starts, stays, though she lets the lease go as soon as the
        // superuser's open breaks it.
        {"her file in the superuser's part under a lease of hers",
         all({groupPart, hersIn(resources / "a"), [&] { leaseWhenTold(res / "a"); }}),
         {{"Contents/Resources/a", "aaa"}}, {}, {}, {}, false, "start\nsplit", leaseThen(), true, false, true},
        // The lease comes before the reading: her mapping, made before the removal, refuses it, and
        // a store into its dirty page, which moves no time, cannot come after the reading unseen.
        {"a file of hers stored into through a mapping of hers as it is read",
         all({[&] { Sandbox::write(resources / "a", "aaa"); }, [&] { giveToAnotherAccount(item); },
              [&] { mapBeforeTheRemoval(resources / "a"); }}),
         {{"Contents/Resources/a", "caa"}}, {}, {}, {}, true, "read\na", appendWhenTold(), false, false, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(fresh());
        ASSERT_NO_FATAL_FAILURE(row.prepare());
        if (!row.moment.empty()) holdAt(row.moment, row.command, row.asHer);
        EXPECT_EQ(trash(), 0) << holdLog();
        if (row.appends) {
            Sandbox::write(hold / "go", "");
            EXPECT_TRUE(appears(hold / "appended")) << "her append did not end";
        }
        if (!row.moment.empty() && !(row.holdMayNotCome && holdLog().empty())) {
            EXPECT_NE(holdLog().find("ran at " + std::string(row.moment).replace(row.moment.find('\n'), 1, " ") + ": 0\n"),
                      std::string::npos)
                << "the hold did not act: " << holdLog();
        }
        EXPECT_FALSE(fs::exists(item));
        if (!row.endsTheWalk) {
            EXPECT_EQ(filesWithBytes(removed), row.stays);
        }
        const std::string list = herList();
        EXPECT_EQ(!list.empty(), row.herToolRuns) << list;
        for (const auto& held : row.listHolds) EXPECT_NE(list.find(held), std::string::npos) << held;
        for (const auto& lacked : row.listLacks) EXPECT_EQ(list.find(lacked), std::string::npos) << lacked;
        for (const auto& folder : row.foldersStay) EXPECT_TRUE(fs::is_directory(removed / folder)) << folder;
        for (const auto& [path, bytes] : row.outsideAfter) {
            EXPECT_TRUE(bytes.empty() ? fs::is_directory(outside / path) : Sandbox::read(outside / path) == bytes) << path;
        }
    }
}

// The item itself may be a part of the superuser's that a group may change, in a run as the
// superuser, which refuses no such bundle: its rename to the removed name moved its change time,
// which is judged by the rename's stamp, so that it goes whole, with nothing left at that name.
TEST_F(RemovalOfParts, TheItemItselfAPartOfTheSuperusersThatAGroupMayChangeGoesWhole) {
    ASSERT_NO_FATAL_FAILURE(fresh());
    ASSERT_NO_FATAL_FAILURE(owned(item, 0, 65534, 0775));
    const fs::path archive = standInArchive(item);
    EXPECT_EQ(runInChild(sandbox.root() / "system.log", [] {}, [&] { return trashItemWithPrivileges(item, archive); }), 0);
    EXPECT_FALSE(fs::exists(item));
    EXPECT_FALSE(fs::exists(apps / ".qv-item-removed-0"));
    EXPECT_EQ(entries(apps), std::vector<fs::path>{"Quorvel 7.app.zip"});
}

// The superuser's last perl removes a part of hers only where she could reach it, whatever her
// word names: her word is hers to write, and names a file of hers below a folder of the
// superuser's closed to her and one that she could reach, beside a part that she could reach and
// the word does not name, whose place is long enough that the word is within what finish reads of
// it. The first stays, and so does the part not named; the second goes, and so do the superuser's
// own entries.
TEST_F(RemovalOfParts, FinishRemovesNoPartOfHersThatSheCouldNotReachWhateverHerWordNames) {
    ASSERT_NO_FATAL_FAILURE(fresh());
    const fs::path unreached = resources / "closed" / "hers";
    const fs::path reached = resources / "reached";
    const fs::path unnamed = resources / "a part of hers that she could reach and her word does not name";
    for (const fs::path& part : {unreached, reached, unnamed}) {
        Sandbox::write(part, "hers");
        ASSERT_NO_FATAL_FAILURE(owned(part, 65534, 65534, 0644));
    }
    ASSERT_NO_FATAL_FAILURE(owned(resources / "closed", 0, 0, 0700));
    const fs::path word = sandbox.root() / "word";
    Sandbox::write(word, std::string("/Contents/Resources/closed/hers") + '\0' + "/Contents/Resources/reached" + '\0');
    // Every file stands as it was before this moment, which finish is given as the archive's.
    timespec now{};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &now), 0);
    char before[40];
    std::snprintf(before, sizeof before, "@%lld.%09ld", static_cast<long long>(now.tv_sec), now.tv_nsec);
    const auto finished = qv_platform::runChildProcess(
        {.arguments = {"/bin/sh", "-c",
                       "exec /usr/bin/perl -T -e \"$1\" -- finish \"./$2\" \"$3\" 65534 65534 \"$4\" \"$5\" \"$6\" - < \"$7\"", "sh",
                       Sandbox::read(QV_REMOVE_UNCHANGED_PL), item.filename().string(), std::to_string(SYS_statx),
                       std::to_string(SYS_lgetxattr), std::to_string(SYS_fcntl), before, word.string()},
         .workingDirectory = apps});
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(filesWithBytes(item), (std::map<std::string, std::string>{{"Contents/Resources/closed/hers", "hers"},
                                                                         {fs::relative(unnamed, item).string(), "hers"}}));
}

// The superuser's perl without an archive (hand) hands her only the parts that the kernel lets her
// reach, folder by folder as it judges her search: a part of hers in a folder of the superuser's of
// each shape, by its mode and its access list, for an account whose user and group differ (so that
// an entry naming the one is never taken for the other), and the kernel's own answer for that
// account beside it, as her tools would meet it (her group alone); a list that the perl cannot
// read (a call the system lacks) lets her search no folder of the superuser's.
TEST_F(RemovalOfParts, HandHandsHerOnlyThePartsThatTheKernelLetsHerReach) {
    constexpr uid_t her = 65534;
    constexpr gid_t group = 65533, other = 65530;
    struct Row {
        const char* name;
        gid_t folderGroup;
        mode_t mode;
        std::string list;  // none where empty; the mode's group bits then follow its mask
        bool reached;
        bool listUnread = false;
    };
    const Row rows[] = {
        {"others' search, no list", 0, 0755, "", true},
        {"her group's search alone, no list", group, 0750, "", true},
        {"others' search past her group, no list", group, 0705, "", false},
        {"her entry", 0, 0750, accessList({{0x01, 7}, {0x02, 5, her}, {0x04, 0}, {0x10, 5}, {0x20, 0}}), true},
        {"an entry naming her group's id as a user", 0, 0750, accessList({{0x01, 7}, {0x02, 5, group}, {0x04, 0}, {0x10, 5}, {0x20, 0}}),
         false},
        {"a named group of hers", 0, 0750, accessList({{0x01, 7}, {0x04, 0}, {0x08, 5, group}, {0x10, 5}, {0x20, 0}}), true},
        {"a named group of hers without search, before others'", 0, 0755,
         accessList({{0x01, 7}, {0x04, 0}, {0x08, 0, group}, {0x10, 5}, {0x20, 5}}), false},
        {"her owning group's search under a mask r--", group, 0740, accessList({{0x01, 7}, {0x04, 5}, {0x10, 4}, {0x20, 0}}), false},
        {"others' search under a mask r--", 0, 0745, accessList({{0x01, 7}, {0x02, 5, other}, {0x04, 0}, {0x10, 4}, {0x20, 5}}), true},
        // A mask --- leaves the group bits 0, and the kernel then judges by the mode alone.
        {"her entry under a mask ---, others' search", 0, 0705, accessList({{0x01, 7}, {0x02, 5, her}, {0x04, 5}, {0x10, 0}, {0x20, 5}}),
         true},
        {"her entry without search under a mask ---, others' search", 0, 0705,
         accessList({{0x01, 7}, {0x02, 0, her}, {0x04, 5}, {0x10, 0}, {0x20, 5}}), true},
        {"a named group of hers without search under a mask ---, others' search", 0, 0705,
         accessList({{0x01, 7}, {0x04, 5}, {0x08, 0, group}, {0x10, 0}, {0x20, 5}}), true},
        {"her owning group under a mask ---, others' search", group, 0705,
         accessList({{0x01, 7}, {0x02, 5, her}, {0x04, 5}, {0x10, 0}, {0x20, 5}}), false},
        {"a list that cannot be read", 0, 0755, "", false, true},
    };
    const fs::path place = sandbox.root() / "reach";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(place);
        const fs::path folder = place / "item" / "folder";
        Sandbox::write(folder / "hers", "hers");
        ASSERT_NO_FATAL_FAILURE(owned(folder / "hers", her, group, 0644));
        ASSERT_NO_FATAL_FAILURE(owned(folder, 0, row.folderGroup, row.mode));
        if (!row.list.empty()) {
            ASSERT_EQ(setxattr(folder.c_str(), "system.posix_acl_access", row.list.data(), row.list.size(), 0), 0);
        }
        if (!row.listUnread) {
            // The kernel's answer: a process of that account alone changes into the folder.
            const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_GE(held, 0);
            const pid_t child = fork();
            if (child == 0)
                _exit(setgroups(0, nullptr) == 0 && setresgid(group, group, group) == 0 && setresuid(her, her, her) == 0 &&
                              fchdir(held) == 0
                          ? 0
                          : 1);
            close(held);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, row.reached) << "as the kernel judges it";
        }
        const fs::path handed = sandbox.root() / "handed";
        const auto done = qv_platform::runChildProcess(
            {.arguments = {"/bin/sh", "-c", "exec /usr/bin/perl -T -e \"$1\" -- hand ./item \"$2\" \"$3\" \"$4\" \"$5\" > \"$6\"",
                           "sh", Sandbox::read(QV_REMOVE_UNCHANGED_PL), std::to_string(SYS_statx), std::to_string(her),
                           std::to_string(group), std::to_string(row.listUnread ? 0x7fff : SYS_lgetxattr), handed.string()},
             .workingDirectory = place});
        EXPECT_EQ(done, 0);
        EXPECT_EQ(Sandbox::read(handed), row.reached ? std::string("/folder/hers") + '\0' : "");
    }
}

// Each of the removal's perls is ended once the seconds that its rule gives are past, as the
// wrapped timeout is handed them: the superuser's split the archive's bytes at 4 MiB a second and
// 20 seconds, and the item's own time (its bytes on the disk at 4 MiB a second, its names at 1000
// a second and 20 seconds, links not followed); its finish, which waits for the others, the same with the item's
// time three times over; her perl her parts' time, their bytes and names as the archive holds them.
// The item holds more than 4 MiB and more than 1,000 names, almost all of them in her part, so
// that each term moves the seconds.
TEST_F(RemovalOfParts, EachPerlIsBoundByTheSecondsOfItsRule) {
    ASSERT_NO_FATAL_FAILURE(fresh());
    const fs::path hers = resources / "hers";
    Sandbox::write(hers / "large", randomBytes(9 << 20));
    for (int k = 0; k < 1500; ++k) Sandbox::write(hers / ("n" + std::to_string(k)), std::to_string(k));
    giveToAnotherAccount(hers);
    const fs::path archive = standInArchive(item);
    const auto seconds = [](std::uintmax_t bytes, std::uintmax_t names) { return 20 + bytes / 4194304 + names / 1000; };
    // Bytes and names from the path down, links not followed: every entry's bytes on the disk (the
    // smaller of its size and its blocks), folders' too, as find counts them for the item; or each
    // entry's size, a folder's entry of no bytes, as the archive holds her part.
    const auto tally = [](const fs::path& top, bool onDisk) {
        std::pair<std::uintmax_t, std::uintmax_t> sums{0, 0};
        const auto add = [&](const fs::path& path) {
            struct stat st{};
            EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
            const auto size = static_cast<std::uintmax_t>(st.st_size), blocks = static_cast<std::uintmax_t>(st.st_blocks) * 512;
            sums.first += onDisk ? std::min(size, blocks) : S_ISDIR(st.st_mode) ? 0 : size;
            ++sums.second;
        };
        add(top);
        for (const auto& entry : fs::recursive_directory_iterator(top)) add(entry.path());
        return sums;
    };
    const auto [itemBytes, itemNames] = tally(item, true);
    const auto [herBytes, herNames] = tally(hers, false);
    ASSERT_GT(herBytes, 4194304u);
    ASSERT_GT(herNames, 1000u);
    const fs::path record = sandbox.root() / "bounds";
    WrappedTool timeout(tools, "/usr/bin/timeout", "", ":",
                        "( role=; last=; for word in \"$@\"; do [ \"$last\" != -- ] || role=$word; last=$word; done; "
                        "echo \"$role $3\" >> '" + record.string() + "' )");
    ASSERT_TRUE(timeout.mounted());
    EXPECT_EQ(trash(), 0);
    EXPECT_FALSE(fs::exists(item));
    EXPECT_FALSE(fs::exists(removed));
    const auto list = seconds(fs::file_size(archive), 0), own = seconds(itemBytes, itemNames);
    std::map<std::string, std::uintmax_t> bounds;
    std::istringstream lines(fs::exists(record) ? Sandbox::read(record) : "");
    for (std::string role, given; lines >> role >> given;) bounds[role] = std::stoull(given);
    EXPECT_EQ(bounds, (std::map<std::string, std::uintmax_t>{
                          {"split", list + own}, {"remove", seconds(herBytes, herNames)}, {"finish", list + 3 * own}}));
}

// The removal starts the same few processes whatever the number of its entries and parts, none
// for each: 20,000 of the superuser's files beside one part of hers, and 500 parts of hers among
// 20,000 entries, go whole and start as many processes as 20 files beside one part and 5 parts
// among 20 entries (bench-archive holds the time).
TEST_F(RemovalOfParts, ManyFilesAndManyPartsGoWholeWithNoProcessForEachEntry) {
    struct Size {
        int parts;
        int files;  // the superuser's own
    };
    struct Row {
        const char* name;
        Size few, many;
    };
    const Row rows[] = {{"the superuser's files beside one part of hers", {1, 20}, {1, 20000}},
                        {"parts of hers among the superuser's files", {5, 5}, {500, 18500}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        long started[2] = {};
        for (const Size* size : {&row.few, &row.many}) {
            ASSERT_NO_FATAL_FAILURE(fresh());
            // In one folder of the superuser's, which each entry of its own leaves in turn.
            for (int k = 0; k < size->files; ++k) Sandbox::write(resources / ("f" + std::to_string(k)), "own");
            for (int k = 0; k < size->parts; ++k) {
                const fs::path part = resources / ("p" + std::to_string(k));
                Sandbox::write(part / "a", "a");
                Sandbox::write(part / "b", "b");
                giveToAnotherAccount(part);
            }
            const Started trashed = trashCounted();
            EXPECT_EQ(trashed.status, 0);
            EXPECT_GT(trashed.processes, 0);
            started[size == &row.many] = trashed.processes;
            EXPECT_FALSE(fs::exists(item));
            EXPECT_FALSE(fs::exists(removed));
        }
        EXPECT_EQ(started[1], started[0]) << "processes started by the larger removal and by the smaller";
    }
}

// What a killed removal left at the removed name, the superuser's copy with parts of hers, is
// cleared by her next privileged step there (the move of the new copy) in one pass: the
// superuser's own entries go, and each part of hers as far as her own rights take it, her read-only
// folders made writable, with the same few processes whatever the number of entries and parts
// (2,000 files and 100 parts start as many as 20 files and 2 parts). What she could not remove (a
// folder of the superuser's closed to her inside her part) stays with the folders above it, and so
// does her part below a folder of the superuser's closed to her, which her tool is never handed;
// the step then ends, the record names the name, and the old copy stays installed.
TEST_F(RemovalOfParts, ALeftoverAtTheRemovedNameGoesInOnePassAndWhatOfHersStaysIsTold) {
    const fs::path apps = sandbox.applications();
    const fs::path destination = apps / "Quorvel.app";
    const fs::path staged = sandbox.root() / "staged" / "Quorvel.app";
    const fs::path left = removed / "Contents" / "Resources";
    struct Row {
        const char* name;
        int files, parts;  // the superuser's own files, and her parts, beside what stuck adds
        bool stuck;
        std::map<std::string, std::string> stays = {};
    };
    const Row rows[] = {
        {"few of the superuser's files beside her parts", 20, 2, false},
        {"many of the superuser's files beside her parts", 2000, 100, false},
        {"what she could not remove beside them", 20, 2, true,
         {{"Contents/Resources/stuck/rootdir/secret", "secret"}, {"Contents/Resources/closed/hers/note", "her note"}}},
    };
    long started[2] = {};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(fresh());
        fs::remove_all(staged.parent_path());
        Sandbox::makeApp(destination, "com.quorvel.quorvel", "old");
        Sandbox::makeApp(staged, "com.quorvel.quorvel", "new");
        Sandbox::makeApp(removed, "com.quorvel.quorvel7", "seven");
        for (int k = 0; k < row.files; ++k) Sandbox::write(left / ("f" + std::to_string(k)), "own");
        for (int k = 0; k < row.parts; ++k) {
            const fs::path part = left / ("p" + std::to_string(k));
            Sandbox::write(part / "a", "a");
            Sandbox::write(part / "read-only" / "b", "b");
            giveToAnotherAccount(part);
            owned(part / "read-only", 65534, 65534, 0555);
        }
        // The superuser's file that her group may change, a part too.
        Sandbox::write(left / "grouped", "grouped");
        owned(left / "grouped", 0, 65534, 0664);
        if (row.stuck) {
            Sandbox::write(left / "stuck" / "rootdir" / "secret", "secret");
            Sandbox::write(left / "stuck" / "gone", "gone");
            giveToAnotherAccount(left / "stuck");
            owned(left / "stuck" / "rootdir" / "secret", 0, 0, 0600);
            owned(left / "stuck" / "rootdir", 0, 0, 0700);
            Sandbox::write(left / "closed" / "hers" / "note", "her note");
            giveToAnotherAccount(left / "closed" / "hers");
            owned(left / "closed", 0, 0, 0700);
        }
        const Started moved = countingProcesses(sandbox.root() / "system.log", asHer, [&] {
            LogCapture logs;
            return moveItemWithPrivileges(staged, destination) ||
                   logs.count("ERROR", "Refusing a privileged step: " + removed.string() +
                                           " holds what the installer could not remove") != 1;
        });
        EXPECT_EQ(moved.status, row.stuck ? 1 : 0);
        EXPECT_EQ(marker(destination), row.stuck ? "old" : "new");
        EXPECT_EQ(fs::exists(removed), row.stuck);
        if (row.stuck) {
            EXPECT_EQ(filesWithBytes(removed), row.stays);
        } else {
            started[row.files > 20] = moved.processes;
        }
        EXPECT_GT(moved.processes, 0);
    }
    EXPECT_EQ(started[1], started[0]) << "processes started by the larger leftover's removal and by the smaller";
}

// Each perl of a leftover's removal is bound by the item's own time: 20 seconds beyond its bytes at
// 4 MiB a second and its names at 1000 a second (here 1,000 names and more: 21), the superuser's
// two each once, hers, which waits for the first one's list, twice. The wrapped timeout notes the
// bound it was given for each. A file's bytes are what it takes on the disk: her sparse file of
// 8 TiB, which takes none, moves no bound; with her perl stopped by her as it starts (its process,
// as her, stops itself), the step ends within those bounds all the same, her part left where it
// stands, and refuses to go on.
TEST_F(RemovalOfParts, EachPerlOfALeftoversRemovalIsBoundByTheItemsTime) {
    const fs::path record = sandbox.root() / "bounds";
    const fs::path left = removed / "Contents" / "Resources";
    WrappedTool timeout(tools, "/usr/bin/timeout", "-s KILL", ":",
                        "case \"$*\" in *' -- hand ./'* | *' -- empty ./'* | *' -- clear ./'*) "
                        "r=${*##* -- }; echo \"${r%% *} $3\" >> '" + record.string() + "';; esac");
    ASSERT_TRUE(timeout.mounted());
    // Should the stop outlast her perl's bound, she sends CONT herself after 120 seconds.
    WrappedTool stopped(sandbox.root() / "stopper", "/usr/bin/perl", "", ":",
                        "case \"$*\" in *' -- empty ./'*) if [ \"$(/usr/bin/id -u)\" = 65534 ]; then "
                        "(sleep 120; kill -CONT $$) & kill -STOP $$; fi;; esac");
    ASSERT_TRUE(stopped.mounted());
    ASSERT_NO_FATAL_FAILURE(fresh());
    Sandbox::makeApp(removed, "com.quorvel.quorvel7", "seven");
    for (int k = 0; k < 1000; ++k) Sandbox::write(left / ("f" + std::to_string(k)), "");
    Sandbox::write(left / "hers" / "a", "a");
    {
        std::ofstream(left / "hers" / "sparse");
        ASSERT_EQ(truncate((left / "hers" / "sparse").c_str(), static_cast<off_t>(8) << 40), 0);
    }
    giveToAnotherAccount(left / "hers");
    Sandbox::write(record, "");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(runInChild(sandbox.root() / "system.log", asHer, [&] { return zipItemWithPrivileges(item, "Quorvel 7.app.zip"); }), 1);
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    EXPECT_TRUE(fs::exists(left / "hers" / "sparse"));
    std::vector<std::string> bounds;
    std::istringstream lines(Sandbox::read(record));
    for (std::string line; std::getline(lines, line);) bounds.push_back(line);
    std::sort(bounds.begin(), bounds.end());
    EXPECT_EQ(bounds, (std::vector<std::string>{"clear 21", "empty 42", "hand 21"}));
    EXPECT_LT(took.count(), 21 + 42 + 21) << "seconds the removal took";
}

// The move's old copy, exchanged out into the staging folder that the move holds, goes there the
// same way when it is not wholly the superuser's: its own entries and her parts go, and what she
// could not remove stays, with the staging folder, for its removal, which goes the same way: what
// stays then is told, with the step that removes it.
TEST_F(RemovalOfParts, TheMovesOldCopyWithPartsOfHersGoesInTheFolderTheMoveHolds) {
    const fs::path destination = sandbox.applications() / "Quorvel.app";
    const fs::path staged = sandbox.root() / "staged" / "Quorvel.app";
    const fs::path old = destination / "Contents" / "Resources";
    ASSERT_NO_FATAL_FAILURE(fresh());
    fs::remove_all(staged.parent_path());
    Sandbox::makeApp(destination, "com.quorvel.quorvel", "old");
    Sandbox::makeApp(staged, "com.quorvel.quorvel", "new");
    Sandbox::write(old / "hers" / "a", "a");
    Sandbox::write(old / "stuck" / "rootdir" / "secret", "secret");
    giveToAnotherAccount(old / "hers");
    giveToAnotherAccount(old / "stuck");
    owned(old / "stuck" / "rootdir" / "secret", 0, 0, 0600);
    owned(old / "stuck" / "rootdir", 0, 0, 0700);
    EXPECT_EQ(runInChild(sandbox.root() / "system.log", asHer, [&] { return moveItemWithPrivileges(staged, destination); }), 0);
    EXPECT_EQ(marker(destination), "new");
    EXPECT_EQ(filesWithBytes(staged.parent_path()),
              (std::map<std::string, std::string>{{"Quorvel.app/Contents/Resources/stuck/rootdir/secret", "secret"}}));
    EXPECT_EQ(runInChild(sandbox.root() / "system.log", asHer,
                         [&] {
                             LogCapture logs;
                             return !removeStagingFolderWithPrivileges(staged.parent_path()) &&
                                    logs.count("INFO", "Part of " + staged.parent_path().string() +
                                                           " stays: the account's next unpacking in that folder removes it") == 1;
                         }),
              0);
    EXPECT_EQ(filesWithBytes(staged.parent_path()),
              (std::map<std::string, std::string>{{"Quorvel.app/Contents/Resources/stuck/rootdir/secret", "secret"}}));
    // Once what stays is hers to remove, the staging folder's removal takes it, and the folder.
    giveToAnotherAccount(staged / "Contents" / "Resources" / "stuck");
    EXPECT_EQ(runInChild(sandbox.root() / "system.log", asHer, [&] { return removeStagingFolderWithPrivileges(staged.parent_path()); }),
              0);
    EXPECT_FALSE(fs::exists(staged.parent_path()));
}

}  // namespace
