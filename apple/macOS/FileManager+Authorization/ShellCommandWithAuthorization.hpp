#pragma once
// The one place where the installer gains administrator rights: a shell command line run as
// the superuser by /bin/sh -c, after the system has asked for an administrator's password with
// the caller's prompt. Messages go to the system log.
//
// Not reentrant: for the length of the call it sets SIGCHLD to its default action and the command
// variable PATH (qv_platform::setCommandVariable) to /bin:/usr/bin; afterwards SIGCHLD is put back
// and PATH unset. Calls must not overlap each other or other code that uses either. The process
// environment is never changed.

#include <optional>
#include <string_view>

// Runs the command and gives its exit status when the authorization was granted and the shell was
// started (none otherwise), as a shell gives it: 128 and the signal's number for a shell that a
// signal ended. 0 is success, and a step that stops on a check of its own tells the caller which one. Blocks while the password is asked for and the command
// runs. The command is one of the installer's own, whose text is a whole file: it is logged by its
// name, and the run's helper runs it by that name.
std::optional<int> runShellCommandWithAuthorizationForExitStatus(const char* prompt, const char* command,
                                                                 std::string_view name);
