#pragma once
// The main queue: work items that must run on the main thread (everything that touches the
// window) are queued here from any thread and run one at a time, in the order queued, by the
// event loop that the main thread runs.

#include <chrono>
#include <functional>

namespace qv_platform {

class MainQueue {
public:
    using WorkItem = std::function<void()>;

    // Queues the item and returns at once; safe from any thread, also from a running item.
    static void async(WorkItem item);

    // Runs queued items on the calling thread until stop() is called; returns stop()'s code.
    // The calling thread becomes the main thread for isMainThread().
    static int run();

    // Ends run() after the item that is running now; items still queued stay queued.
    static void stop(int exitCode = 0);

    // Runs items until the queue is empty or stop() is called; returns the number run.
    // For callers that drive the loop themselves (tests, nested modal loops).
    static std::size_t runUntilIdle();

    // Runs items, waiting for new ones, until the predicate holds (checked after every item and
    // whenever the queue is empty), stop() is called, or the time-out passes. True when the
    // predicate held.
    static bool runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout);

    static bool isMainThread();

    // Drops queued items and clears the stop request; for tests that reuse the loop.
    static void reset();
};

}  // namespace qv_platform
