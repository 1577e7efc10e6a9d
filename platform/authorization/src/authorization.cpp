#include "qv_platform/authorization.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "privileged_helper.hpp"
#include "qv_platform/user_unix_task.hpp"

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

// Starts the tool as the superuser in full (the shell would otherwise drop back to the real id of
// a process that holds only the effective one), with the command variables as its whole
// environment, so that nothing of the caller's (her TMPDIR, her loader's variables) reaches a
// command that did not ask for it. The environment is built before forking: the child of a
// threaded process must not allocate.
OSStatus startDirectly(const std::vector<std::string>& argv, pid_t* child) {
    std::vector<std::string> environment;
    {
        std::lock_guard lock(variablesMutex());
        for (const auto& [name, value] : variables()) environment.push_back(name + "=" + value);
    }
    int error = 0;
    const pid_t pid = startChild({.arguments = argv, .environment = environment, .asSuperuser = true}, error);
    if (pid < 0) return errAuthorizationToolExecuteFailure;
    *child = pid;
    return errAuthorizationSuccess;
}

// Waits for the elevation tool to end, continuing it while it does not: one that she stopped
// would otherwise stay, stopped, with the superuser's rights, after the run. Its wait status,
// or -1 when it did not end within the wait (none without a limit).
int endElevationTool(pid_t pid, std::optional<std::chrono::milliseconds> limit = std::nullopt) {
    const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0 && errno != EINTR) return -1;
        if (limit && std::chrono::steady_clock::now() > deadline) return -1;
        kill(pid, SIGCONT);
        usleep(2000);
    }
}

// The run's privileged helper, started by the elevation tool at the run's first authorization
// through it. It ends when this process ends (or dies), whoever else holds its socket; the mutex
// keeps one request at a time. Once it has ended, the run asks for no password again: the
// elevation tool that ended it, or she through it, ended the run's authorization.
struct Helper {
    std::mutex mutex;
    pid_t pid = -1;
    int socket = -1;
    bool ended = false;
    std::vector<HelperCommand> commands;
    ~Helper() {
        if (socket < 0) return;
        // At the process's end a command may still run, which the helper ends with; the wait is
        // for a tool that she stopped, not for that.
        close(socket);
        endElevationTool(pid, std::chrono::milliseconds(2000));
    }
};

Helper& helper() {
    static Helper running;
    return running;
}

bool sendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// One line of the helper's, without its newline; none at the end of its output.
std::optional<std::string> readLine(int socket) {
    std::string line;
    for (;;) {
        char byte = 0;
        const ssize_t n = read(socket, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        if (byte == '\n') return line;
        line += byte;
    }
}

// Between requests the helper writes nothing: its socket has something to read only once it has
// ended or is ending ("ended").
bool helperHasEnded(int socket) {
    pollfd ready{socket, POLLIN, 0};
    return poll(&ready, 1, 0) != 0;
}

// Called with the helper's mutex held: the helper is gone, or must go. Its wait status.
int endHelper(Helper& running) {
    close(running.socket);
    running.socket = -1;
    const int status = endElevationTool(running.pid);
    running.pid = -1;
    return status;
}

// Starts the helper through the elevation tool, which asks for the password first. The helper
// writes "ready" before it reads anything: without it, the tool did not start the helper, and
// pkexec's 126 tells a dismissed dialog (127 a refusal), sudo's failure a refused password.
OSStatus startHelper(const AuthorizationGrant& grant, Helper& running) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return errAuthorizationToolExecuteFailure;
    std::vector<std::string> argv{grant.elevationTool};
    if (grant.elevation == Elevation::Sudo) argv.insert(argv.end(), {"-p", sudoPrompt(grant.prompt), "--"});
    argv.insert(argv.end(), {"/usr/bin/perl", "-T", "-e", std::string(kPrivilegedHelperProgram)});
    int error = 0;
    const pid_t pid = startChild({.arguments = argv, .streams = {ends[1], ends[1], kInheritedStream}}, error);
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return errAuthorizationToolExecuteFailure;
    }
    running.pid = pid;
    running.socket = ends[0];
    if (readLine(running.socket) != "ready") {
        const int status = endHelper(running);
        const bool dismissed = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 126;
        return grant.elevation == Elevation::Pkexec && !dismissed ? errAuthorizationDenied : errAuthorizationCanceled;
    }
    std::string table;
    for (const auto& command : running.commands) {
        table += command.name + '\0' + command.text + '\0';
        for (const auto& variable : command.variables) table += variable + ' ';
        table += '\0';
    }
    if (!sendAll(running.socket, table + '\0')) {
        endHelper(running);
        running.ended = true;
        return errAuthorizationToolExecuteFailure;
    }
    return errAuthorizationSuccess;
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

OSStatus AuthorizationServices::create(const AuthorizationItemSet* rights, const AuthorizationItemSet* environment,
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
        } else {
            return errAuthorizationDenied;
        }
        Helper& running = helper();
        std::lock_guard lock(running.mutex);
        if (running.socket >= 0 && helperHasEnded(running.socket)) {
            endHelper(running);
            running.ended = true;
        }
        if (running.ended) return errAuthorizationDenied;
        if (running.socket < 0)
            if (const OSStatus started = startHelper(*grant, running); started != errAuthorizationSuccess) return started;
    }
    *authorization = grant.release();
    return errAuthorizationSuccess;
}

OSStatus AuthorizationServices::executeWithPrivileges(AuthorizationRef authorization, const char* tool,
                                                      char* const* arguments, pid_t* child) {
    if (!authorization || !tool || !child) return errAuthorizationInvalidSet;
    // The authorization covers the one tool it was created for, and through the elevation tool
    // only the helper's commands.
    if (authorization->tool != tool || authorization->elevation != Elevation::Direct) return errAuthorizationDenied;
    std::vector<std::string> argv{tool};
    for (char* const* a = arguments; a && *a; ++a) argv.push_back(*a);
    return startDirectly(argv, child);
}

OSStatus AuthorizationServices::executeCommandAndWait(AuthorizationRef authorization, const char* tool,
                                                      char* const* arguments, std::string_view name, int* status) {
    if (!authorization || !tool || !status) return errAuthorizationInvalidSet;
    if (authorization->elevation == Elevation::Direct) {
        pid_t child = -1;
        const OSStatus started = executeWithPrivileges(authorization, tool, arguments, &child);
        if (started == errAuthorizationSuccess) *status = waitForChild(child);
        return started;
    }
    if (authorization->tool != tool) return errAuthorizationDenied;
    Helper& running = helper();
    std::lock_guard lock(running.mutex);
    if (running.socket < 0) return errAuthorizationToolExecuteFailure;
    // The request holds the variables that the command takes, of those set: the helper refuses
    // any other.
    std::string request(name);
    request += '\0';
    {
        const HelperCommand* command = nullptr;
        for (const auto& each : running.commands)
            if (each.name == name) command = &each;
        std::lock_guard variablesLock(variablesMutex());
        for (const auto& [variable, value] : variables()) {
            if (command && std::find(command->variables.begin(), command->variables.end(), variable) ==
                               command->variables.end())
                continue;
            if (value.find('\0') != std::string::npos) return errAuthorizationInvalidSet;
            request += variable + '=' + value + '\0';
        }
    }
    request += '\0';
    const auto reply = sendAll(running.socket, request) ? readLine(running.socket) : std::nullopt;
    if (!reply || *reply == "ended") {
        endHelper(running);
        running.ended = true;
        return errAuthorizationToolExecuteFailure;
    }
    if (*reply == "refused") return errAuthorizationDenied;
    if (*reply == "too large") return errAuthorizationInvalidSet;
    // A wait status, as waitpid would give it for the helper's child.
    if (reply->starts_with("exit ")) {
        *status = (std::atoi(reply->c_str() + 5) & 0xff) << 8;
    } else if (reply->starts_with("signal ")) {
        *status = std::atoi(reply->c_str() + 7) & 0x7f;
    } else {
        return errAuthorizationToolExecuteFailure;
    }
    return errAuthorizationSuccess;
}

OSStatus AuthorizationServices::free(AuthorizationRef authorization) {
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

void setPrivilegedCommands(std::vector<HelperCommand> commands) {
    Helper& running = helper();
    std::lock_guard lock(running.mutex);
    running.commands = std::move(commands);
}

void keepOutTheAccountsOtherProcesses() { prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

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
