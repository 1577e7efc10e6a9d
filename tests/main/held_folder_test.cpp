// A held folder as the check of the test homes and sandboxes (no-homes-left.cmake) meets it: held
// while it stands, whoever looks, and at no moment of its making taken for one that a program
// left.
#include "held_folder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// A scratch folder of this program's home for sandboxes named qv-held-*, and no test homes.
fs::path makeScratch() {
    const fs::path scratch = fs::path(std::getenv("HOME")) / "held-folders";
    fs::remove_all(scratch);
    fs::create_directories(scratch / "homes");
    return scratch;
}

// Runs the check's start over the scratch folder's sandboxes, as the suite's first row runs it
// over /var/cache, in a process of its own; what it said.
std::string runTheChecksStart(const fs::path& scratch) {
    const fs::path said = scratch / "said";
    const std::string homes = "-DHOMES=" + (scratch / "homes").string();
    const std::string stood = "-DSTOOD=" + (scratch / "stood").string();
    const std::string sandboxes = "-DSANDBOXES=" + (scratch / "qv-held-*").string();
    const pid_t check = fork();
    if (check == 0) {
        const int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
        execl(QV_CMAKE_COMMAND, QV_CMAKE_COMMAND, homes.c_str(), stood.c_str(), "-DWHEN=start", sandboxes.c_str(),
              "-P", QV_HOMES_CHECK, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(check, &status, 0);
    std::ifstream in(said);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "\n(the check ended with " + std::to_string(status) + ")";
    return text;
}

constexpr char kRemoved[] = "removed the sandbox that a test program of an earlier run left";

// While it stands, another process cannot take its lock: the check passes over it and names
// nothing. Once its program lets go without removing it, as a killed one does, the check takes it.
TEST(HeldFolder, ItsLockCannotBeTakenWhileItStands) {
    const fs::path scratch = makeScratch();
    std::optional<qv_testing::HeldFolder> held(std::in_place, (scratch / "qv-held-XXXXXX").string());
    const fs::path folder = held->path();
    ASSERT_FALSE(folder.empty());
    const std::string said = runTheChecksStart(scratch);
    EXPECT_TRUE(fs::is_directory(folder)) << said;
    EXPECT_EQ(said, "");
    held.reset();
    const std::string after = runTheChecksStart(scratch);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_NE(after.find(std::string(kRemoved) + ": " + folder.string()), std::string::npos) << after;
    fs::remove_all(scratch);
}

// The check run at every moment of its making, before and after each system call of the program
// that makes it (traced), takes it at none: the lock file bears the name that the check reads only
// once it is held.
TEST(HeldFolder, ACheckAtAnyMomentOfItsMakingLeavesIt) {
    const fs::path scratch = makeScratch();
    const pid_t maker = fork();
    if (maker == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
        raise(SIGSTOP);
        const qv_testing::HeldFolder held((scratch / "qv-held-XXXXXX").string());
        raise(SIGSTOP);
        _exit(held.path().empty() ? 1 : 0);
    }
    // Whatever ends the row, the maker does not stay stopped.
    struct Ends {
        pid_t pid;
        bool reaped = false;
        ~Ends() {
            if (reaped) return;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } ends{maker};
    int status = 0;
    ASSERT_EQ(waitpid(maker, &status, 0), maker);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
        ends.reaped = true;
        GTEST_SKIP() << "this process may not be traced";
    }
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    ASSERT_EQ(ptrace(PTRACE_SETOPTIONS, maker, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL), 0);
    int moments = 0;
    std::string taken;
    for (;;) {
        ASSERT_EQ(ptrace(PTRACE_SYSCALL, maker, nullptr, nullptr), 0);
        ASSERT_EQ(waitpid(maker, &status, 0), maker);
        ASSERT_TRUE(WIFSTOPPED(status)) << status;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) break;  // its second stop: made
        ++moments;
        if (const std::string said = runTheChecksStart(scratch); said.find(kRemoved) != std::string::npos) {
            taken = "at moment " + std::to_string(moments) + ": " + said;
            break;
        }
    }
    ASSERT_EQ(taken, "");
    EXPECT_GT(moments, 4);
    const std::string made = runTheChecksStart(scratch);
    EXPECT_EQ(made.find(kRemoved), std::string::npos) << made;
    ASSERT_EQ(ptrace(PTRACE_DETACH, maker, nullptr, nullptr), 0);
    ASSERT_EQ(waitpid(maker, &status, 0), maker);
    ends.reaped = true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fs::remove_all(scratch);
}

}  // namespace
