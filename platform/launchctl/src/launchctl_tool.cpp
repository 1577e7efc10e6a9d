// qv-launchctl: the launch-control tool's answers on a system without launchd. No job is ever
// loaded here, so every job that is named is unknown and gets the answer the system's tool
// gives for an unknown label; listing all jobs lists none.
//
//   qv-launchctl remove <label>   "Could not find specified service" on stderr, status 3
//   qv-launchctl list [<label>]   the header line only / as remove, status 113

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "remove") == 0 && argc == 3) {
        std::fputs("Could not find specified service\n", stderr);
        return 3;
    }
    if (argc >= 2 && std::strcmp(argv[1], "list") == 0 && argc <= 3) {
        if (argc == 2) {
            std::fputs("PID\tStatus\tLabel\n", stdout);
            return 0;
        }
        std::fprintf(stderr, "Could not find service \"%s\" in domain for port\n", argv[2]);
        return 113;
    }
    std::fputs("Usage: launchctl <subcommand> ... | help [subcommand]\n", stderr);
    return 64;
}
