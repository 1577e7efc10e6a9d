#pragma once

// The signals a process ignores and blocks, and a start that leaves the ones that would end a
// shell ignored and blocked, as nohup, a shell's trap '' or a background job of a script (INT and
// QUIT) leave them for the program they start.

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace qv_platform_testing {

// The signals of a start that leaves them ignored: those that sudo relays and that would end a
// shell, PIPE aside (which every start of ours resets).
inline constexpr int kStartedIgnoring[] = {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM};

// Realtime signals that such a start may leave ignored too, the first after glibc's own and the
// last: a reset of the signals that stops short of the realtime range would leave them so.
inline std::array<int, 2> realtimeStartedIgnoring() { return {SIGRTMIN + 1, SIGRTMAX}; }

// In this process (a forked child, before it runs its program: it allocates nothing): each of
// kStartedIgnoring and of the realtime ones ignored, as nohup and a shell's trap '' leave them,
// and what it starts then inherits them.
inline void ignoreAsAStartLeavesThem() {
    for (const int signal : kStartedIgnoring) ::signal(signal, SIG_IGN);
    for (const int signal : realtimeStartedIgnoring()) ::signal(signal, SIG_IGN);
}

// The same, and each of them blocked too.
inline void ignoreAndBlockAsAStartLeavesThem() {
    ignoreAsAStartLeavesThem();
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : kStartedIgnoring) sigaddset(&blocked, signal);
    for (const int signal : realtimeStartedIgnoring()) sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

// For the length of a scope, in this thread and what it starts: each of kStartedIgnoring and of
// the realtime ones ignored and blocked, then as it was.
class StartedIgnoring {
public:
    StartedIgnoring() {
        for (std::size_t each = 0; each < std::size(kStartedIgnoring); ++each)
            sigaction(kStartedIgnoring[each], nullptr, &before_[each]);
        for (std::size_t each = 0; each < realtimeBefore_.size(); ++each)
            sigaction(realtimeStartedIgnoring()[each], nullptr, &realtimeBefore_[each]);
        pthread_sigmask(SIG_SETMASK, nullptr, &mask_);
        ignoreAndBlockAsAStartLeavesThem();
    }
    ~StartedIgnoring() {
        for (std::size_t each = 0; each < std::size(kStartedIgnoring); ++each)
            sigaction(kStartedIgnoring[each], &before_[each], nullptr);
        for (std::size_t each = 0; each < realtimeBefore_.size(); ++each)
            sigaction(realtimeStartedIgnoring()[each], &realtimeBefore_[each], nullptr);
        pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    StartedIgnoring(const StartedIgnoring&) = delete;
    StartedIgnoring& operator=(const StartedIgnoring&) = delete;

private:
    struct sigaction before_[std::size(kStartedIgnoring)]{};
    std::array<struct sigaction, 2> realtimeBefore_{};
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

// The signals that the field ("SigBlk:", "SigIgn:" or "SigCgt:") of what signalStateOf gave holds,
// bit n - 1 for signal n; none without the field.
inline std::optional<unsigned long long> signalsIn(const std::string& seen, const char* field) {
    const auto at = seen.find(field);
    if (at == std::string::npos) return std::nullopt;
    return std::stoull(seen.substr(at + 7), nullptr, 16);
}

// Of kStartedIgnoring but those besides, how many the field ("SigBlk:", "SigIgn:" or "SigCgt:") of
// what signalStateOf gave holds; -1 without the field.
inline int howManyOfThemIn(const std::string& seen, const char* field, std::initializer_list<int> besides = {}) {
    const std::optional<unsigned long long> bits = signalsIn(seen, field);
    if (!bits) return -1;
    int held = 0;
    for (const int signal : kStartedIgnoring)
        if (std::find(besides.begin(), besides.end(), signal) == besides.end()) held += (*bits >> (signal - 1)) & 1;
    return held;
}

// Of the realtime ones of such a start, how many the field of what signalStateOf gave holds; -1
// without the field.
inline int howManyOfTheRealtimeIn(const std::string& seen, const char* field) {
    const std::optional<unsigned long long> bits = signalsIn(seen, field);
    if (!bits) return -1;
    int held = 0;
    for (const int signal : realtimeStartedIgnoring()) held += (*bits >> (signal - 1)) & 1;
    return held;
}

// What signalStateOf gives for a process that ignores and blocks no signal that a program
// may take: glibc keeps 32 and 33 for its threads' own use (a program can neither see nor change
// them, and its posix_spawn leaves them ignored in the child).
inline bool ignoresAndBlocksNone(const std::string& seen) {
    constexpr unsigned long long kGlibcsOwn = 3ull << 31;
    for (const char* field : {"SigBlk:", "SigIgn:"}) {
        const std::optional<unsigned long long> bits = signalsIn(seen, field);
        if (!bits || (*bits & ~kGlibcsOwn) != 0) return false;
    }
    return true;
}

}  // namespace qv_platform_testing
