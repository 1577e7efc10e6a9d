#include "qv_platform/distributed_notifications.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qv_platform::DistributedNotificationCenter;
using qv_platform::DistributedNotificationObserver;
using namespace std::chrono_literals;

class DistributedNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qv-notify-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        setenv("QV_NOTIFICATIONS_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QV_NOTIFICATIONS_DIR");
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(DistributedNotificationsTest, EveryListeningObserverGetsEveryNameInOrder) {
    auto first = DistributedNotificationObserver::make();
    auto second = DistributedNotificationObserver::make();
    ASSERT_TRUE(first && second);
    const std::vector<std::string> names = {"com.morvane.quorvel.QuitAppForUpdate",
                                            "com.morvane.QuitNativeMessageHostApp"};
    for (const auto& name : names)
        EXPECT_EQ(DistributedNotificationCenter::defaultCenter().postNotificationName(name), 2u);
    for (auto* observer : {first.get(), second.get()}) {
        for (const auto& name : names) EXPECT_EQ(observer->next(5s), name);
        EXPECT_EQ(observer->next(50ms), std::nullopt);
    }
    const auto path = first->socketPath();
    first.reset();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(DistributedNotificationCenter::defaultCenter().postNotificationName("x"), 1u);
}

TEST_F(DistributedNotificationsTest, AnObserverThatDiedWithoutCleaningUpIsSkipped) {
    // A socket file whose process has gone: sending to it is refused.
    const fs::path stale = folder_ / "99999.0.sock";
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, stale.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    auto live = DistributedNotificationObserver::make();
    ASSERT_TRUE(live);
    EXPECT_EQ(DistributedNotificationCenter::defaultCenter().postNotificationName("name"), 1u);
    EXPECT_EQ(live->next(5s), "name");
}

TEST_F(DistributedNotificationsTest, AFolderOthersMayWriteIsRefused) {
    ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);
    EXPECT_EQ(DistributedNotificationObserver::make(), nullptr);
    EXPECT_EQ(DistributedNotificationCenter::defaultCenter().postNotificationName("name"), 0u);
}

// A link is followed only where no other account could have put it, whoever owns it: the
// superuser's own link in another account's folder may have been moved there by that account.
TEST_F(DistributedNotificationsTest, AFolderBehindALinkInAnotherAccountsFolderIsRefusedAndOneInOurOwnIsUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to give a folder to another account";
    fs::create_directories(folder_ / "elsewhere");
    fs::create_directories(folder_ / "theirs");
    fs::create_directory_symlink(folder_ / "elsewhere", folder_ / "theirs" / "link");
    setenv("QV_NOTIFICATIONS_DIR", (folder_ / "theirs" / "link" / "notify").c_str(), 1);
    EXPECT_NE(DistributedNotificationObserver::make(), nullptr);  // in the superuser's own folder
    fs::remove(folder_ / "elsewhere" / "notify");
    ASSERT_EQ(chown((folder_ / "theirs").c_str(), 4242, 4242), 0);
    EXPECT_EQ(DistributedNotificationObserver::make(), nullptr);
    EXPECT_EQ(DistributedNotificationCenter::defaultCenter().postNotificationName("name"), 0u);
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere" / "notify"));
}

}  // namespace
