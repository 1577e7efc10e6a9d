#pragma once

// Processes that flood others with a signal, as a test's stand-in for an account's own processes
// (or for an elevation tool that relays what she sends it).

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <vector>

namespace qv_platform_testing {

// Processes that send a signal to each of the targets, at most once in each pause (with none, as
// fast as they can), as the account (hers, from this session, where the system lets her send CONT
// to the superuser's processes) or as the superuser (the elevation tool relaying what she sends
// it), until they go: how many were sent. Each target is held by a pidfd, so that one that ended
// meanwhile gets no more, and nor does a later process of its number.
class Senders {
public:
    Senders(std::vector<pid_t> targets, int signal, uid_t as, int processes, std::chrono::microseconds pause)
        : sent_(static_cast<std::atomic<long>*>(
              mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0))) {
        new (sent_) std::atomic<long>(0);
        for (const pid_t target : targets) held_.push_back(static_cast<int>(syscall(SYS_pidfd_open, target, 0)));
        for (int k = 0; k < processes; ++k) {
            const pid_t pid = fork();
            if (pid == 0) {
                if (setresgid(as, as, as) != 0 || setresuid(as, as, as) != 0) _exit(3);
                for (;;) {
                    for (const int target : held_)
                        if (syscall(SYS_pidfd_send_signal, target, signal, nullptr, 0) == 0)
                            sent_->fetch_add(1, std::memory_order_relaxed);
                    if (pause.count() > 0) usleep(static_cast<useconds_t>(pause.count()));
                }
            }
            senders_.push_back(pid);
        }
    }
    ~Senders() {
        stop();
        for (const int target : held_)
            if (target >= 0) close(target);
        munmap(sent_, sizeof *sent_);
    }
    // Waits until at least that many were sent, within a minute, however slowly a busy machine
    // lets them send: whether they were.
    bool awaitSent(long count) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sent_->load() < count && std::chrono::steady_clock::now() < until) usleep(1000);
        return sent_->load() >= count;
    }
    long stop() {
        for (const pid_t pid : senders_) kill(pid, SIGKILL);
        for (const pid_t pid : senders_) waitpid(pid, nullptr, 0);
        senders_.clear();
        return sent_->load();
    }

private:
    std::atomic<long>* sent_;
    std::vector<int> held_;
    std::vector<pid_t> senders_;
};

}  // namespace qv_platform_testing
