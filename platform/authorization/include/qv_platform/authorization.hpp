#pragma once
// Authorization for running a tool as the superuser, in the shape the installer's privileged
// runner expects: create an authorization for the administrator right with a prompt, start the
// tool with it, free it.
//
// On Linux: a process that already runs as the superuser starts the tool directly, with the
// command variables as its whole environment and the superuser's own resource limits (init's,
// not those of whoever started the run), under a reaper that ends and reaps every process the
// tool left, however the tool ended, before its own end gives the tool's; killed alone, or with
// the process's group, the reaper leaves nothing of the tool running. Otherwise the system's
// own elevation tool asks for the password once for the run: pkexec in a graphical session, else
// sudo (which shows the prompt text), whichever is present, starts the run's privileged helper at
// the run's first authorization, and every later one uses it. The helper runs only the
// installer's own commands (setPrivilegedCommands), each by its name, with those of the command
// variables set that the command takes as its whole environment and the superuser's own limits:
// `/bin/sh -c TEXT`. Its requests and replies go over a socket of the run's only, its standard
// input and output; it serves the process that made the socket and started the elevation tool,
// and ends when that process ends or dies, whoever else holds the socket. Once it has ended, no
// authorization is created again in the run. At the process's end the elevation tool is
// continued, should it be stopped, for up to two seconds while it ends, and the helper continues
// it at its own end.
//
// Setting QV_AUTHORIZATION_REFUSE (any non-empty value) makes every creation fail as a
// cancelled dialog does, for tests.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv_platform {

using OSStatus = std::int32_t;

inline constexpr OSStatus errAuthorizationSuccess = 0;
inline constexpr OSStatus errAuthorizationInvalidSet = -60001;
inline constexpr OSStatus errAuthorizationDenied = -60005;
inline constexpr OSStatus errAuthorizationCanceled = -60006;
inline constexpr OSStatus errAuthorizationToolExecuteFailure = -60031;

inline constexpr std::uint32_t kAuthorizationFlagInteractionAllowed = 1;
inline constexpr std::uint32_t kAuthorizationFlagExtendRights = 2;
inline constexpr std::uint32_t kAuthorizationFlagPreAuthorize = 16;

inline constexpr const char* kAuthorizationRightExecute = "system.privilege.admin";
inline constexpr const char* kAuthorizationEnvironmentPrompt = "prompt";

struct AuthorizationItem {
    const char* name;
    std::size_t valueLength;
    const void* value;
    std::uint32_t flags;
};

struct AuthorizationItemSet {
    std::uint32_t count;
    const AuthorizationItem* items;
};

// What one authorization grants: the one tool it was made for, and how to start it.
struct AuthorizationGrant;
using AuthorizationRef = AuthorizationGrant*;

class AuthorizationServices {
public:
    virtual ~AuthorizationServices() = default;

    static AuthorizationServices& shared();
    // Replaces the shared services (null restores the Linux ones); for tests.
    static void setShared(std::shared_ptr<AuthorizationServices> services);

    // Rights: exactly one item, the administrator right with the tool's path as its value.
    // Environment: the prompt item (UTF-8 bytes, valueLength of them). A non-zero status leaves
    // *authorization untouched. Through the elevation tool, the first creation starts the run's
    // helper (the password is asked for then); a dismissed dialog or a refused password is a
    // cancelled authorization, and once the run's helper has ended, creation is denied.
    virtual OSStatus create(const AuthorizationItemSet* rights, const AuthorizationItemSet* environment,
                            std::uint32_t flags, AuthorizationRef* authorization);
    // Starts the authorized tool with the arguments (null-terminated, argv[0] not included) under
    // a reaper, a child of this process whose process id goes to *child: it ends as the tool ended
    // (its exit status, or its signal) once no process that the tool left runs. Only an
    // authorization of a process that is the superuser starts a tool so: through the elevation
    // tool it is refused.
    virtual OSStatus executeWithPrivileges(AuthorizationRef authorization, const char* tool,
                                           std::uint32_t flags, char* const* arguments, pid_t* child);
    // Runs a command and waits for it; its wait status goes to *status. A process that is the
    // superuser starts the tool with the arguments (executeWithPrivileges), and is a subreaper
    // meanwhile: a reaper killed alone hands it the command's inner reaper, which it waits for
    // too, and nothing of the command runs once the status is given. Through the elevation
    // tool the run's helper runs the command of that name among setPrivilegedCommands, with its
    // own text, not the arguments: a name that is none is refused (errAuthorizationDenied), so
    // are variables too large to start a program with (errAuthorizationInvalidSet), and a helper
    // that is gone fails (errAuthorizationToolExecuteFailure).
    virtual OSStatus executeCommandAndWait(AuthorizationRef authorization, const char* tool, char* const* arguments,
                                           std::string_view name, int* status);
    virtual OSStatus free(AuthorizationRef authorization, std::uint32_t flags);
};

// Variables for the commands started with privileges (their folders, names and identities,
// PATH). They are kept here, not in the process environment: other threads, and the C library on
// their behalf, read the environment at any moment, and changing it under them crashes the
// process. A set value reaches every child started above; nothing of the process environment
// reaches a command.
void setCommandVariable(const std::string& name, const std::string& value);
void unsetCommandVariable(const std::string& name);
// Unsets them all: a step sets what its command takes, and nothing of an earlier one stays.
void clearCommandVariables();

// One of the installer's own commands: its name, its text for /bin/sh -c, and the names of the
// variables it takes. A request to the run's helper holds those of them that are set, and the
// helper refuses any other.
struct HelperCommand {
    std::string name;
    std::string text;
    std::vector<std::string> variables;
};

// The installer's own commands: all that the run's helper may run. They are handed to it when it
// starts, from this process's memory; later changes do not reach it.
void setPrivilegedCommands(std::vector<HelperCommand> commands);

// Makes this process untraceable by the account's other processes: none may read its memory or
// take its descriptors (ptrace, pidfd_getfd, /proc/<pid>/mem and fd), the run's helper's socket
// among them. Called once the process runs as the account it will run as, before it holds
// anything: changing its ids may make it traceable again.
void keepOutTheAccountsOtherProcesses();

// One line in the system log (syslog, facility user).
void systemLog(std::string_view line);
// Sends system-log lines to a function instead (null restores syslog); for tests.
void setSystemLogSink(std::function<void(std::string_view)> sink);

}  // namespace qv_platform
