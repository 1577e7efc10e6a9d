// The end-to-end tests' main. An installer quits every running copy of the application that it
// can see, and as the superuser, or as a shared account such as "nobody", it would see those of
// another run of the suite on the same machine. So, as the superuser, the tests run in a process
// namespace of their own with a /proc of its own: a row's installer sees only the processes of
// this run, and the processes of this run are out of reach of another run that does the same.
// Whatever a row leaves running ends with the namespace.

#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>

#include "run_tests.hpp"

namespace {

// The namespace's first process, for the parent's signal handler.
pid_t namespaceInit = -1;

// Ending it ends every process of the namespace.
void endTheNamespace(int signal) {
    if (namespaceInit > 0) kill(namespaceInit, SIGKILL);
    _exit(128 + signal);
}

int statusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// The first process of the namespace: it mounts the namespace's /proc, starts the tests and reaps
// every process that is left to it, as init does, so that a process a row waits to see gone is
// gone and not a zombie. Returns only in the process of the tests.
void beTheNamespacesInit() {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) _exit(1);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        std::perror("cannot mount a /proc of the tests' own");
        _exit(1);
    }
    const pid_t tests = fork();
    if (tests < 0) _exit(1);
    if (tests == 0) return;
    for (;;) {
        int status = 0;
        const pid_t ended = wait(&status);
        if (ended == tests) _exit(statusOf(status));
        if (ended < 0 && errno == ECHILD) _exit(1);
    }
}

// Returns only in the process of the tests; the first process of the namespace ends the namespace
// when it ends, and ends when this one does, or is ended with it. This process ends at once once
// the namespace has ended (_exit): its next process would have to be made in the ended namespace,
// and a sanitizer's check at a normal exit makes one.
void enterOwnProcessNamespace() {
    if (unshare(CLONE_NEWPID) != 0) {
        std::perror("cannot give the tests a process namespace of their own");
        _exit(1);
    }
    namespaceInit = fork();
    if (namespaceInit < 0) _exit(1);
    if (namespaceInit == 0) return beTheNamespacesInit();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, endTheNamespace);
    int status = 0;
    while (waitpid(namespaceInit, &status, 0) < 0)
        if (errno != EINTR) _exit(1);
    _exit(statusOf(status));
}

}  // namespace

int main(int argc, char** argv) {
    if (geteuid() == 0) enterOwnProcessNamespace();
    return qv_testing::runTestsInOwnHome(argc, argv);
}
