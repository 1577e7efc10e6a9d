#pragma once

// A process's priorities, as the superuser's commands take them from the system's first process,
// and the lowest that she may take for her own run.

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace qv_platform_testing {

inline constexpr int kIoPriorityOfAProcess = 1;  // IOPRIO_WHO_PROCESS
inline constexpr int kIdleIoClass = 3 << 13;     // IOPRIO_CLASS_IDLE, in ioprio_set's value

// Its scheduling policy (as the processes it starts take it), nice value, I/O class and
// priority, oom_score_adj and CPUs; "gone" for a process that has ended.
inline std::string prioritiesOf(pid_t pid) {
    std::ifstream adjustment("/proc/" + std::to_string(pid) + "/oom_score_adj");
    std::string oomScoreAdjustment;
    // A process that ends while its file is read fails the read, which the stream's buffer
    // throws: it is gone.
    try {
        oomScoreAdjustment.assign(std::istreambuf_iterator<char>(adjustment), {});
    } catch (const std::ios_base::failure&) {
        return "gone";
    }
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, pid);
    const int policy = sched_getscheduler(pid);
    const long ioPriority = syscall(SYS_ioprio_get, kIoPriorityOfAProcess, pid);
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (errno != 0 || policy < 0 || ioPriority < 0 || oomScoreAdjustment.empty() ||
        sched_getaffinity(pid, sizeof cpus, &cpus) != 0)
        return "gone";
    std::ostringstream out;
    out << "policy " << (policy & ~SCHED_RESET_ON_FORK) << ", nice " << nice << ", I/O " << ioPriority
        << ", oom_score_adj " << oomScoreAdjustment << "CPUs";
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &cpus)) out << ' ' << cpu;
    return out.str();
}

// Her lowest priorities, as she may take them: batch scheduling at nice 19, the idle I/O class,
// first in line for the out-of-memory killer, and one CPU (the last that the system's first
// process may use). For a forked child: it allocates nothing, and ends with 124 when it cannot.
inline void takeHerLowestPriorities() {
    const sched_param none{};
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    sched_getaffinity(1, sizeof cpus, &cpus);
    int last = CPU_SETSIZE - 1;
    while (last > 0 && !CPU_ISSET(last, &cpus)) --last;
    CPU_ZERO(&cpus);
    CPU_SET(last, &cpus);
    const int adjustment = open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
    if (sched_setscheduler(0, SCHED_BATCH, &none) != 0 || setpriority(PRIO_PROCESS, 0, 19) != 0 ||
        syscall(SYS_ioprio_set, kIoPriorityOfAProcess, 0, kIdleIoClass) != 0 || write(adjustment, "1000", 4) != 4 ||
        sched_setaffinity(0, sizeof cpus, &cpus) != 0)
        _exit(124);
    close(adjustment);
}

}  // namespace qv_platform_testing
