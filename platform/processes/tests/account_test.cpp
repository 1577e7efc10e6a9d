#include "qv_platform/account.hpp"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qv_platform::AccountIdentity;

constexpr uid_t kNobody = 65534;

// The work's result in a child process (0 when it holds), so that an identity taken or a mount
// made stays there; -1 when the child did not end normally.
int inChild(const std::function<int()>& work) {
    const pid_t pid = fork();
    if (pid == 0) _exit(work());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The identity is the account's password entry and group memberships; an account without an
// entry has none, and an empty shell field stands for the standard shell.
TEST(Account, IsLookedUpFromThePasswordAndGroupDatabases) {
    const passwd* nobody = getpwuid(kNobody);
    if (!nobody) GTEST_SKIP() << "no password entry for " << kNobody;
    AccountIdentity identity;
    ASSERT_EQ(qv_platform::lookUpAccount(kNobody, identity), 0);
    EXPECT_EQ(identity.user, kNobody);
    EXPECT_EQ(identity.group, nobody->pw_gid);
    EXPECT_EQ(identity.name, nobody->pw_name);
    EXPECT_EQ(identity.home, nobody->pw_dir);
    EXPECT_NE(std::find(identity.groups.begin(), identity.groups.end(), nobody->pw_gid), identity.groups.end());
    uid_t unused = 54321;
    while (getpwuid(unused)) ++unused;
    EXPECT_EQ(qv_platform::lookUpAccount(unused, identity), ESRCH);

    if (geteuid() != 0) return;
    // A password database that only this child sees, with an entry whose shell field is empty.
    std::string made = (fs::temp_directory_path() / "qv-account-passwd-XXXXXX").string();
    const int file = mkstemp(made.data());
    ASSERT_GE(file, 0);
    close(file);
    const fs::path passwd = made;
    {
        std::ifstream system("/etc/passwd");
        std::ofstream(passwd) << std::string(std::istreambuf_iterator<char>(system), {}) << "noshell:x:" << unused << ":"
                              << unused << "::/home/noshell:\n";
    }
    EXPECT_EQ(inChild([&] {
                  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                      mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0)
                      return 2;
                  AccountIdentity noShell;
                  if (qv_platform::lookUpAccount(unused, noShell) != 0) return 3;
                  return noShell.shell == "/bin/sh" && noShell.home == "/home/noshell" ? 0 : 4;
              }),
              0);
    fs::remove(passwd);
}

// Taken for good: real, effective and saved user and group, the account's groups and no other,
// and no way back to the superuser.
TEST(Account, IsTakenForGood) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can take another account's identity";
    AccountIdentity identity;
    if (qv_platform::lookUpAccount(kNobody, identity) != 0) GTEST_SKIP() << "no password entry for " << kNobody;
    EXPECT_EQ(inChild([&] {
                  if (qv_platform::takeAccountIdentity(identity)) return 2;
                  uid_t r, e, s;
                  gid_t rg, eg, sg;
                  getresuid(&r, &e, &s);
                  getresgid(&rg, &eg, &sg);
                  if (r != kNobody || e != kNobody || s != kNobody) return 3;
                  if (rg != identity.group || eg != identity.group || sg != identity.group) return 4;
                  gid_t groups[256];
                  const int count = getgroups(256, groups);
                  for (int k = 0; k < count; ++k)
                      if (std::find(identity.groups.begin(), identity.groups.end(), groups[k]) == identity.groups.end())
                          return 5;
                  return setuid(0) == 0 || seteuid(0) == 0 ? 6 : 0;
              }),
              0);
    // An identity that cannot be taken says which step failed.
    EXPECT_EQ(inChild([&] {
                  if (setresuid(kNobody, kNobody, kNobody) != 0) return 2;
                  const auto failure = qv_platform::takeAccountIdentity(identity);
                  return failure && std::string(failure->step) == "setgroups" && failure->error == EPERM ? 0 : 3;
              }),
              0);
}

// The supplementary groups afterwards are exactly the account's: none of the superuser's stays,
// none of hers is missing, however many she is in.
TEST(Account, KeepsExactlyItsGroups) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can take another account's identity";
    AccountIdentity nobody;
    if (qv_platform::lookUpAccount(kNobody, nobody) != 0) GTEST_SKIP() << "no password entry for " << kNobody;
    AccountIdentity many = nobody;  // more groups than a small buffer holds
    for (gid_t g = 70000; g < 70300; ++g) many.groups.push_back(g);
    for (const auto& [name, identity] : {std::pair{"looked up", nobody}, std::pair{"in 300 groups", many}}) {
        std::vector<gid_t> expected = identity.groups;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(inChild([&] {
                      if (qv_platform::takeAccountIdentity(identity)) return 2;
                      std::vector<gid_t> held(static_cast<std::size_t>(getgroups(0, nullptr)));
                      held.resize(static_cast<std::size_t>(std::max(getgroups(static_cast<int>(held.size()), held.data()), 0)));
                      std::sort(held.begin(), held.end());
                      return held == expected ? 0 : 3;
                  }),
                  0)
            << name;
    }
}

}  // namespace
