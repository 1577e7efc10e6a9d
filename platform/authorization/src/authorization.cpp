#include "qv_platform/authorization.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "qv_platform/user_unix_task.hpp"

extern char** environ;

namespace qv_platform {

struct AuthorizationGrant {
    enum class Elevation { Direct, Pkexec, Sudo };
    std::string tool;
    std::string prompt;
    Elevation elevation = Elevation::Direct;
    std::string elevationTool;
};

namespace {

using Elevation = AuthorizationGrant::Elevation;

std::shared_ptr<AuthorizationServices>& currentServices() {
    static std::shared_ptr<AuthorizationServices> services = std::make_shared<AuthorizationServices>();
    return services;
}

std::optional<std::string> findTool(const char* name) {
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}) {
        std::string path = std::string(dir) + name;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return std::nullopt;
}

bool graphicalSession() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// sudo expands %-sequences in its prompt; the installer's text is shown as it is.
std::string sudoPrompt(const std::string& prompt) {
    std::string out;
    for (const char c : prompt) {
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\nPassword: ";
}

std::mutex& variablesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::string>& variables() {
    static std::map<std::string, std::string> set;
    return set;
}

// The environment of a child, built before forking (the child of a threaded process must not
// allocate): for the elevation tool, the process environment with the command variables on top
// (the tool clears it; the variables reach the command as arguments of /usr/bin/env); for a tool
// started directly with the superuser's rights, the command variables alone, so that nothing of
// the caller's environment (her TMPDIR, her loader's variables) reaches a command that did not
// ask for it.
std::vector<std::string> childEnvironment(bool variablesOnly) {
    std::lock_guard lock(variablesMutex());
    std::vector<std::string> entries;
    for (char** e = environ; !variablesOnly && e && *e; ++e) {
        const std::string_view entry(*e);
        const std::string name(entry.substr(0, entry.find('=')));
        if (!variables().contains(name)) entries.emplace_back(entry);
    }
    for (const auto& [name, value] : variables()) entries.push_back(name + "=" + value);
    return entries;
}

// Starts the tool with childEnvironment and, with asSuperuser, as the superuser in full (the shell
// would otherwise drop back to the real id of a process that holds only the effective one).
OSStatus startTool(const std::vector<std::string>& argv, bool asSuperuser, pid_t* child, int input = kInheritedStream,
                   bool variablesOnly = false) {
    int error = 0;
    const pid_t pid = startChild({.arguments = argv,
                                  .environment = childEnvironment(variablesOnly),
                                  .streams = {input, kInheritedStream, kInheritedStream},
                                  .asSuperuser = asSuperuser},
                                 error);
    if (pid < 0) return errAuthorizationToolExecuteFailure;
    *child = pid;
    return errAuthorizationSuccess;
}

// pkexec asks for the password only when it starts the tool, and ends with 126 when the dialog
// was dismissed (127 when not authorized) without starting it. The tool is started through a
// shell that first writes one byte to a pipe given as its standard input, so that a dismissed
// dialog is reported as the cancelled authorization it is, not as a command that failed.
OSStatus startThroughPkexec(std::vector<std::string> argv, const char* tool, char* const* arguments, pid_t* child) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errAuthorizationToolExecuteFailure;
    argv.insert(argv.end(), {"/bin/sh", "-c", "printf . >&0 && exec 0</dev/null && exec \"$0\" \"$@\"", tool});
    for (char* const* a = arguments; a && *a; ++a) argv.push_back(*a);
    pid_t pid = -1;
    const OSStatus started = startTool(argv, false, &pid, report[1]);
    close(report[1]);
    if (started != errAuthorizationSuccess) {
        close(report[0]);
        return started;
    }
    char byte = 0;
    ssize_t n;
    while ((n = read(report[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (n == 1) {
        *child = pid;
        return errAuthorizationSuccess;
    }
    const int status = waitForChild(pid);
    if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 126) return errAuthorizationCanceled;
    return errAuthorizationDenied;
}

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::string_view)>& sink() {
    static std::function<void(std::string_view)> current;
    return current;
}

}  // namespace

AuthorizationServices& AuthorizationServices::shared() { return *currentServices(); }

void AuthorizationServices::setShared(std::shared_ptr<AuthorizationServices> services) {
    currentServices() = services ? std::move(services) : std::make_shared<AuthorizationServices>();
}

OSStatus AuthorizationServices::create(const AuthorizationItemSet* rights,
                                       const AuthorizationItemSet* environment, std::uint32_t flags,
                                       AuthorizationRef* authorization) {
    if (!authorization || !rights || rights->count != 1 || !rights->items ||
        !rights->items[0].name || std::strcmp(rights->items[0].name, kAuthorizationRightExecute) != 0 ||
        !rights->items[0].value || rights->items[0].valueLength == 0)
        return errAuthorizationInvalidSet;
    auto grant = std::make_unique<AuthorizationGrant>();
    grant->tool.assign(static_cast<const char*>(rights->items[0].value), rights->items[0].valueLength);
    if (environment) {
        for (std::uint32_t i = 0; i < environment->count; ++i) {
            const auto& item = environment->items[i];
            if (item.name && item.value && std::strcmp(item.name, kAuthorizationEnvironmentPrompt) == 0)
                grant->prompt.assign(static_cast<const char*>(item.value), item.valueLength);
        }
    }
    if (const char* refuse = std::getenv("QV_AUTHORIZATION_REFUSE"); refuse && *refuse)
        return errAuthorizationCanceled;

    if (geteuid() == 0) {
        grant->elevation = Elevation::Direct;
    } else {
        const auto pkexec = findTool("pkexec");
        const auto sudo = findTool("sudo");
        if (pkexec && (graphicalSession() || !sudo)) {
            grant->elevation = Elevation::Pkexec;
            grant->elevationTool = *pkexec;
        } else if (sudo) {
            grant->elevation = Elevation::Sudo;
            grant->elevationTool = *sudo;
            // Ask for the password now, as the dialog would; the start then uses sudo's
            // remembered authentication.
            if (flags & kAuthorizationFlagPreAuthorize) {
                pid_t pid = -1;
                if (startTool({*sudo, "-v", "-p", sudoPrompt(grant->prompt)}, false, &pid) != 0)
                    return errAuthorizationDenied;
                const int status = waitForChild(pid);
                if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    return errAuthorizationCanceled;
            }
        } else {
            return errAuthorizationDenied;
        }
    }
    *authorization = grant.release();
    return errAuthorizationSuccess;
}

OSStatus AuthorizationServices::executeWithPrivileges(AuthorizationRef authorization, const char* tool,
                                                      std::uint32_t, char* const* arguments, pid_t* child) {
    if (!authorization || !tool || !child) return errAuthorizationInvalidSet;
    // The authorization covers the one tool it was created for.
    if (authorization->tool != tool) return errAuthorizationDenied;

    std::vector<std::string> argv;
    if (authorization->elevation != Elevation::Direct) {
        argv.push_back(authorization->elevationTool);
        if (authorization->elevation == Elevation::Sudo) {
            argv.insert(argv.end(), {"-p", sudoPrompt(authorization->prompt), "--"});
        }
        // Exactly the variables set for the command cross: env -i drops what the elevation tool
        // keeps or sets of its own (its user, home, terminal and display variables).
        argv.insert(argv.end(), {"/usr/bin/env", "-i"});
        {
            std::lock_guard lock(variablesMutex());
            for (const auto& [name, value] : variables()) argv.push_back(name + "=" + value);
        }
    }
    if (authorization->elevation == Elevation::Pkexec) return startThroughPkexec(argv, tool, arguments, child);
    argv.push_back(tool);
    for (char* const* a = arguments; a && *a; ++a) argv.push_back(*a);
    const bool direct = authorization->elevation == Elevation::Direct;
    return startTool(argv, direct, child, kInheritedStream, direct);
}

OSStatus AuthorizationServices::free(AuthorizationRef authorization, std::uint32_t) {
    delete authorization;
    return errAuthorizationSuccess;
}

void setCommandVariable(const std::string& name, const std::string& value) {
    std::lock_guard lock(variablesMutex());
    variables()[name] = value;
}

void unsetCommandVariable(const std::string& name) {
    std::lock_guard lock(variablesMutex());
    variables().erase(name);
}

void clearCommandVariables() {
    std::lock_guard lock(variablesMutex());
    variables().clear();
}

std::optional<std::string> commandVariable(const std::string& name) {
    std::lock_guard lock(variablesMutex());
    if (const auto it = variables().find(name); it != variables().end()) return it->second;
    return std::nullopt;
}

void systemLog(std::string_view line) {
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    static const bool opened = [] {
        openlog("Quorvel Installer", LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    syslog(LOG_NOTICE, "%.*s", static_cast<int>(line.size()), line.data());
}

void setSystemLogSink(std::function<void(std::string_view)> sink_) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(sink_);
}

}  // namespace qv_platform
