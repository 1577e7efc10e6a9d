#include "qv_platform/distributed_notifications.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qv_platform::DistributedNotificationCenter;
using qv_platform::DistributedNotificationObserver;
using namespace std::chrono_literals;

// A datagram socket listening at the path.
int listenAt(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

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
    close(listenAt(folder_ / "99999.0.sock"));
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

// Our own folder proves nothing where another account may rename entries: it may have moved
// one of ours there. A sticky folder, such as /tmp, keeps ours ours.
TEST_F(DistributedNotificationsTest, OurFolderIsUsedOnlyWhereNoOtherAccountCouldHaveMovedIt) {
    const struct {
        mode_t parentMode;
        bool used;
    } cases[] = {{0755, true}, {01777, true}, {0777, false}, {0775, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parentMode);
        const fs::path parent = folder_ / ("parent-" + std::to_string(c.parentMode));
        fs::create_directory(parent);
        ASSERT_EQ(chmod(parent.c_str(), c.parentMode), 0);
        setenv("QV_NOTIFICATIONS_DIR", (parent / "notify").c_str(), 1);
        const auto observer = DistributedNotificationObserver::make();
        EXPECT_EQ(observer != nullptr, c.used);
        EXPECT_EQ(DistributedNotificationCenter::defaultCenter().postNotificationName("name"), c.used ? 1u : 0u);
    }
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

// A listening socket outside the notification folder, such as one of the superuser's that an
// installer run as root could be led to.
class SocketElsewhereTest : public DistributedNotificationsTest {
protected:
    void SetUp() override {
        DistributedNotificationsTest::SetUp();
        notifications_ = folder_ / "notifications";
        elsewhere_ = folder_ / "elsewhere";
        setenv("QV_NOTIFICATIONS_DIR", notifications_.c_str(), 1);
        ASSERT_TRUE(qv_platform::distributedNotificationsDirectory());
        fs::create_directory(elsewhere_);
        listener_ = listenAt(elsewhere_ / "listener.sock");
    }
    void TearDown() override {
        close(listener_);
        DistributedNotificationsTest::TearDown();
    }
    std::size_t receivedElsewhere() const {
        std::size_t count = 0;
        char buffer[64];
        while (recv(listener_, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) ++count;
        return count;
    }
    fs::path notifications_;
    fs::path elsewhere_;
    int listener_ = -1;
};

TEST_F(SocketElsewhereTest, ALinkNamedLikeASocketIsNotFollowed) {
    auto observer = DistributedNotificationObserver::make();
    ASSERT_TRUE(observer);
    fs::create_symlink(elsewhere_ / "listener.sock", notifications_ / "x.sock");
    EXPECT_EQ(DistributedNotificationCenter::defaultCenter().postNotificationName("name"), 1u);
    EXPECT_EQ(observer->next(5s), "name");
    EXPECT_EQ(receivedElsewhere(), 0u);
}

TEST_F(SocketElsewhereTest, SwappingTheFolderForALinkAfterItsCheckLeadsNowhereElse) {
    const fs::path link = folder_ / "link";
    fs::create_directory_symlink(elsewhere_, link);
    const auto exchange = [&] {
        return renameat2(AT_FDCWD, notifications_.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0;
    };
    ASSERT_TRUE(exchange() && exchange());
    std::atomic<bool> posting{true};
    // Ends with the folder back at its name.
    std::thread swapper([&] {
        for (bool swapped = false; posting || swapped;)
            if (exchange()) swapped = !swapped;
    });
    for (int i = 0; i < 2000; ++i) {
        DistributedNotificationCenter::defaultCenter().postNotificationName("name");
        DistributedNotificationObserver::make();  // binds a socket, and removes it at once
    }
    posting = false;
    swapper.join();
    EXPECT_EQ(receivedElsewhere(), 0u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(elsewhere_)) names.push_back(entry.path().filename());
    EXPECT_THAT(names, ::testing::ElementsAre("listener.sock"));
}

}  // namespace
