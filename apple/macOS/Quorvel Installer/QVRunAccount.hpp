#pragma once
// Whose run this is. A run as the superuser given another account's home folder (QV_HOME, or a
// HOME that sudo kept) is that account's run: it takes her identity before it opens, makes or
// reads anything in her places, and from then on is exactly her own run, its privileged steps
// through the system's elevation tool included. With the superuser's rights it would act wherever her links and
// folders lead; with hers it cannot be led into anything that is not already hers.

#include <optional>
#include <string>

namespace qv_installer {

// In a superuser run for another account's home (its owner found along the whole way from the
// root folder, see homeDirectoryOwner): takes that account's identity for good (takeAccountIdentity),
// with HOME, USER, LOGNAME and SHELL from its password entry (HOME stays the home folder judged
// hers when the entry names none). Nothing in any other run. When the run must not go on (the
// home's owner cannot be told, has no password entry, or the identity cannot be taken), the line
// for standard error that says why and names the step; nothing has been made then.
std::optional<std::string> becomeTheHomesOwner();

}  // namespace qv_installer
