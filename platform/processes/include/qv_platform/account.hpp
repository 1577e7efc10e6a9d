#pragma once
// Another account's identity, taken for good: what a superuser run becomes when it acts for
// that account, so that it has her rights and no more wherever she could lead it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace qv_platform {

// An account's user, primary group and supplementary groups, and what its password entry says
// of it.
struct AccountIdentity {
    uid_t user = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
    std::string name;
    std::string home;
    std::string shell;  // the standard shell when the entry's field is empty
};

// The account's identity from the password and group databases; the errno when it has no
// password entry (ESRCH) or the databases cannot be read.
int lookUpAccount(uid_t account, AccountIdentity& identity);

// Why the identity could not be taken: the step that failed and its errno.
struct IdentityFailure {
    const char* step;
    int error;
};

// Takes the identity for this process: supplementary groups, then group and user (real,
// effective and saved), and checks afterwards that nothing of the old one is left (EPERM
// otherwise). Only async-signal-safe calls, so a forked child may use it.
std::optional<IdentityFailure> takeAccountIdentity(const AccountIdentity& identity);

}  // namespace qv_platform
