#pragma once

// The signals a process ignores and blocks, and a start that leaves the ones that would end a
// shell ignored and blocked, as nohup, a shell's trap '' or a background job of a script (INT and
// QUIT) leave them for the program they start.

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <string>

namespace qv_platform_testing {

// The signals of a start that leaves them ignored: those that sudo relays and that would end a
// shell, PIPE aside (which every start of ours resets).
inline constexpr int kStartedIgnoring[] = {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM};

// In this process (a forked child, before it runs its program: it allocates nothing): each of
// kStartedIgnoring ignored, as nohup and a shell's trap '' leave them, and what it starts then
// inherits them.
inline void ignoreAsAStartLeavesThem() {
    for (const int signal : kStartedIgnoring) ::signal(signal, SIG_IGN);
}

// The same, and each of them blocked too.
inline void ignoreAndBlockAsAStartLeavesThem() {
    ignoreAsAStartLeavesThem();
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : kStartedIgnoring) sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

// For the length of a scope, in this thread and what it starts: each of kStartedIgnoring ignored
// and blocked, then as it was.
class StartedIgnoring {
public:
    StartedIgnoring() {
        for (std::size_t each = 0; each < std::size(kStartedIgnoring); ++each)
            sigaction(kStartedIgnoring[each], nullptr, &before_[each]);
        pthread_sigmask(SIG_SETMASK, nullptr, &mask_);
        ignoreAndBlockAsAStartLeavesThem();
    }
    ~StartedIgnoring() {
        for (std::size_t each = 0; each < std::size(kStartedIgnoring); ++each)
            sigaction(kStartedIgnoring[each], &before_[each], nullptr);
        pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    StartedIgnoring(const StartedIgnoring&) = delete;
    StartedIgnoring& operator=(const StartedIgnoring&) = delete;

private:
    struct sigaction before_[std::size(kStartedIgnoring)]{};
    sigset_t mask_{};
};

// A shell's command that prints the shell's own lines of the signals it blocks and ignores, read by
// its builtins alone: a shell blocks every signal for a moment as it starts a tool and waits for
// it, which a tool that read the shell's status could see.
inline constexpr char kShellsOwnSignalState[] =
    "while IFS= read -r line; do case $line in Sig[BI]*) echo \"$line\" ;; esac; done < /proc/$$/status";

// The lines of /proc/<pid>/status that name the signals it blocks and ignores ("SigBlk: …\n"
// "SigIgn: …\n", "SigCgt: …\n" for those it has a handler for), the status's order; "gone" for a
// process that has ended.
inline std::string signalStateOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string out;
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:") || line.starts_with("SigCgt:")) out += line + '\n';
    return out.empty() ? "gone" : out;
}

// Of kStartedIgnoring but those besides, how many the field ("SigBlk:", "SigIgn:" or "SigCgt:") of
// what signalStateOf gave holds; -1 without the field.
inline int howManyOfThemIn(const std::string& seen, const char* field, std::initializer_list<int> besides = {}) {
    const auto at = seen.find(field);
    if (at == std::string::npos) return -1;
    const unsigned long long bits = std::stoull(seen.substr(at + 7), nullptr, 16);
    int held = 0;
    for (const int signal : kStartedIgnoring)
        if (std::find(besides.begin(), besides.end(), signal) == besides.end()) held += (bits >> (signal - 1)) & 1;
    return held;
}

// What signalStateOf gives for a process that ignores and blocks no signal that a program
// may take: glibc keeps 32 and 33 for its threads' own use (a program can neither see nor change
// them, and its posix_spawn leaves them ignored in the child).
inline bool ignoresAndBlocksNone(const std::string& seen) {
    constexpr unsigned long long kGlibcsOwn = 3ull << 31;
    for (const char* field : {"SigBlk:", "SigIgn:"}) {
        const auto at = seen.find(field);
        if (at == std::string::npos || (std::stoull(seen.substr(at + 7), nullptr, 16) & ~kGlibcsOwn) != 0) return false;
    }
    return true;
}

}  // namespace qv_platform_testing
