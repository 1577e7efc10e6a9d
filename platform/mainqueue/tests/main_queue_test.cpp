/*
 * Exercises the order, stop and time-out behaviour of MainQueue through its public calls, with
 * real threads where work must cross them. The queue is shared by the whole process, so the
 * fixture resets it around each test; otherwise a leftover stop code or item would carry over into
 * the next one.
 */
#include "qv_platform/main_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using qv_platform::MainQueue;

class MainQueueTest : public ::testing::Test {
protected:
    void SetUp() override { MainQueue::reset(); }
    void TearDown() override { MainQueue::reset(); }
};

TEST_F(MainQueueTest, ItemsFromOtherThreadsRunOnTheLoopThreadInTheOrderQueued) {
    std::vector<int> seen;
    std::atomic<bool> allOnMain{true};
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i)
            MainQueue::async([&, i] {
                // Needs no lock: the pushes happen on the loop's thread, which is also the one
                // that reads the vector after run returns.
                seen.push_back(i);
                if (!MainQueue::isMainThread()) allOnMain = false;
            });
        // Queued last, so the 100 items before it have run when the loop ends with 7.
        MainQueue::async([] { MainQueue::stop(7); });
    });
    EXPECT_EQ(MainQueue::run(), 7);
    producer.join();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(allOnMain);
}

TEST_F(MainQueueTest, StopLeavesLaterItemsUnrunAndAnItemQueuedByAnItemRunsAfterIt) {
    std::vector<std::string> order;
    MainQueue::async([&] {
        order.push_back("first");
        MainQueue::async([&] { order.push_back("nested"); });
    });
    MainQueue::async([&] { order.push_back("second"); });
    // "nested" joins at the back, behind the already queued "second", and still counts towards the
    // three.
    EXPECT_EQ(MainQueue::runUntilIdle(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "nested"}));

    MainQueue::async([] { MainQueue::stop(0); });
    // Stays queued with a reference to a local of this test; TearDown drops it unrun.
    MainQueue::async([&] { order.push_back("after stop"); });
    EXPECT_EQ(MainQueue::run(), 0);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(MainQueueTest, RunUntilWaitsForWorkOfAnotherThreadAndTimesOut) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Longer than the 20 ms that runUntil waits at a time, so it normally wakes to an empty
        // queue before the item arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        MainQueue::async([&] { done = true; });
    });
    EXPECT_TRUE(MainQueue::runUntil([&] { return done.load(); }, std::chrono::seconds(10)));
    worker.join();
    EXPECT_FALSE(MainQueue::runUntil([] { return false; }, std::chrono::milliseconds(50)));
}
