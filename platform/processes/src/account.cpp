#include "qv_platform/account.hpp"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace qv_platform {

int lookUpAccount(uid_t account, AccountIdentity& identity) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    int rc;
    while ((rc = getpwuid_r(account, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (rc != 0) return rc;
    if (!found) return ESRCH;
    std::vector<gid_t> groups(32);
    int count = static_cast<int>(groups.size());
    while (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
        groups.resize(std::max(static_cast<std::size_t>(count), groups.size() * 2));
        count = static_cast<int>(groups.size());
    }
    groups.resize(static_cast<std::size_t>(count));
    // An empty shell field stands for the standard shell.
    const std::string shell = entry.pw_shell && *entry.pw_shell ? entry.pw_shell : "/bin/sh";
    identity = {entry.pw_uid, entry.pw_gid, std::move(groups), entry.pw_name, entry.pw_dir ? entry.pw_dir : "", shell};
    return 0;
}

std::optional<IdentityFailure> takeAccountIdentity(const AccountIdentity& identity) {
    // Groups first: once the user is taken, they can no longer be changed.
    if (setgroups(identity.groups.size(), identity.groups.data()) != 0) return IdentityFailure{"setgroups", errno};
    if (setresgid(identity.group, identity.group, identity.group) != 0) return IdentityFailure{"setresgid", errno};
    if (setresuid(identity.user, identity.user, identity.user) != 0) return IdentityFailure{"setresuid", errno};
    uid_t ruid, euid, suid;
    gid_t rgid, egid, sgid;
    if (getresuid(&ruid, &euid, &suid) != 0 || getresgid(&rgid, &egid, &sgid) != 0)
        return IdentityFailure{"getresuid", errno};
    if (ruid != identity.user || euid != identity.user || suid != identity.user || rgid != identity.group ||
        egid != identity.group || sgid != identity.group)
        return IdentityFailure{"getresuid", EPERM};
    // The superuser's groups must not stay behind among the supplementary ones. Read back whole,
    // however many she is in: the system holds no more than NGROUPS_MAX, and a buffer on the stack
    // needs no allocation in a forked child.
    gid_t held[NGROUPS_MAX];
    const int count = getgroups(NGROUPS_MAX, held);
    if (count < 0) return IdentityFailure{"getgroups", errno};
    for (int i = 0; i < count; ++i)
        if (std::find(identity.groups.begin(), identity.groups.end(), held[i]) == identity.groups.end() &&
            held[i] != identity.group)
            return IdentityFailure{"getgroups", EPERM};
    // And the superuser's rights not at all: they would come back with the saved user.
    if (setuid(0) == 0 && identity.user != 0) return IdentityFailure{"setuid", EPERM};
    return std::nullopt;
}

}  // namespace qv_platform
