/*
 * Keeps one process-wide queue, a stop code and the id of the loop's thread behind a single mutex.
 * async and stop change that state and wake a waiting loop; the loops take items from the front
 * and call them with the mutex released, so an item may itself queue, stop or ask isMainThread. A
 * stop code stays set until reset, so a loop entered after a stop runs no items.
 */
#include "qv_platform/main_queue.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace qv_platform {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<MainQueue::WorkItem> items;
    std::optional<int> stopCode;
    // Until a loop or reset claims the role, the thread whose call first creates the State counts
    // as main.
    std::thread::id mainThread = std::this_thread::get_id();
};

State& state() {
    static State* instance = new State;  // never destroyed: other threads may still queue at exit
    return *instance;
}

// Takes the next item; waits up to `wait` for one. Empty when stopped or nothing arrived.
std::optional<MainQueue::WorkItem> next(std::unique_lock<std::mutex>& lock,
                                        std::chrono::steady_clock::time_point until) {
    // The caller must hold the lock; the wait gives it up while blocked and has it again on
    // return. A stop wins over waiting items, which stay in the deque.
    State& s = state();
    s.wake.wait_until(lock, until, [&] { return s.stopCode || !s.items.empty(); });
    if (s.stopCode || s.items.empty()) return std::nullopt;
    MainQueue::WorkItem item = std::move(s.items.front());
    s.items.pop_front();
    return item;
}

}  // namespace

void MainQueue::async(WorkItem item) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.items.push_back(std::move(item));
    }
    s.wake.notify_all();
}

int MainQueue::run() {
    State& s = state();
    std::unique_lock lock(s.mutex);
    s.mainThread = std::this_thread::get_id();
    while (!s.stopCode) {
        auto item = next(lock, std::chrono::steady_clock::time_point::max());
        if (!item) continue;
        lock.unlock();
        (*item)();
        lock.lock();
    }
    return *s.stopCode;
}

void MainQueue::stop(int exitCode) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        // The first stop wins: after stop(7), a stop(0) changes nothing and run returns 7.
        if (!s.stopCode) s.stopCode = exitCode;
    }
    s.wake.notify_all();
}

std::size_t MainQueue::runUntilIdle() {
    State& s = state();
    std::unique_lock lock(s.mutex);
    s.mainThread = std::this_thread::get_id();
    std::size_t ran = 0;
    // The deque is looked at afresh after each item, so items queued by a running one are run and
    // counted too; one that always queues itself again keeps this loop going.
    while (!s.stopCode && !s.items.empty()) {
        auto item = std::move(s.items.front());
        s.items.pop_front();
        lock.unlock();
        item();
        ++ran;
        lock.lock();
    }
    return ran;
}

bool MainQueue::runUntil(const std::function<bool()>& predicate,
                         std::chrono::milliseconds timeout) {
    State& s = state();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(s.mutex);
    s.mainThread = std::this_thread::get_id();
    for (;;) {
        lock.unlock();
        // Asked without the mutex, so the predicate may use the queue, and ahead of the stop and
        // deadline checks, so a condition met by an item that overran the deadline still gives
        // true.
        if (predicate()) return true;
        lock.lock();
        if (s.stopCode || std::chrono::steady_clock::now() >= deadline) return false;
        // Wake at least every few milliseconds: the predicate may watch other threads' work.
        const auto until =
            std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        // With a 50 ms time-out and nothing queued, the waits are about 20, 20 and 10 ms before
        // the deadline check returns false.
        auto item = next(lock, until);
        if (!item) continue;
        lock.unlock();
        (*item)();
        lock.lock();
    }
}

bool MainQueue::isMainThread() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.mainThread == std::this_thread::get_id();
}

void MainQueue::reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.items.clear();
    s.stopCode.reset();
    s.mainThread = std::this_thread::get_id();
}

}  // namespace qv_platform
