#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

// Work on many items at once, handed out in the items' order: a pool of threads that knows nothing
// of what the items are.
namespace ordered {

namespace detail {

// The results of the items as the workers finish them, in any order. A worker starts an item
// only within `ahead` items of the first one not yet done with, so that few results wait at once.
template <typename Result> class Slots {
public:
    Slots(std::size_t count, std::size_t ahead) : slots_(count), ahead_(ahead) {}

    // Waits until item `index` may be started; false when the run stopped instead.
    bool waitForRoom(std::size_t index) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stopped_ || index < doneWith_ + ahead_; });
        return !stopped_;
    }
    void put(std::size_t index, Result result) {
        {
            const std::lock_guard lock(mutex_);
            slots_[index] = std::move(result);
            ++finished_;
        }
        changed_.notify_one();
    }
    // Waits until result `index` is there or more than `seen` items have finished; returns the
    // number finished.
    std::size_t waitFor(std::size_t index, std::size_t seen) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slots_[index].has_value() || finished_ > seen; });
        return finished_;
    }
    // Result `index` once it is there, handed over; none before.
    std::optional<Result> take(std::size_t index) {
        const std::lock_guard lock(mutex_);
        return std::exchange(slots_[index], std::nullopt);
    }
    // The results up to `index` are done with: makes room for one more item.
    void release(std::size_t index) {
        {
            const std::lock_guard lock(mutex_);
            doneWith_ = index + 1;
        }
        room_.notify_all();
    }
    // No item is started any more.
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        room_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable room_;
    std::vector<std::optional<Result>> slots_;
    std::size_t ahead_;
    std::size_t finished_ = 0;
    std::size_t doneWith_ = 0;
    bool stopped_ = false;
};

// Stops the workers when taking ends, however it ends, so that they can be joined.
template <typename Result> class StopAtExit {
public:
    explicit StopAtExit(Slots<Result>& slots) : slots_(slots) {}
    ~StopAtExit() { slots_.stop(); }
    StopAtExit(const StopAtExit&) = delete;
    StopAtExit& operator=(const StopAtExit&) = delete;

private:
    Slots<Result>& slots_;
};

} // namespace detail

// Works on items 0 to count - 1 on up to `threads` threads and hands each result to
// `take(index, result)` on the calling thread, in the order of the items, whatever order they
// finish in. Each thread gets its own worker from `makeWorker()` and calls it as `worker(index)`,
// which must not throw; at most `ahead` items (at least 1) are worked on, wait or are being taken
// at once, so memory stays bounded. `finished(count)` tells the calling thread how many items have
// finished, each time it waits. Where the system gives no thread, the calling thread does the work.
// Should `take` throw, no item is started any more and the threads are joined before the exception
// leaves.
template <typename MakeWorker, typename Take, typename Finished>
void runInOrder(std::size_t count, unsigned threads, std::size_t ahead, MakeWorker makeWorker,
                Take take, Finished finished) {
    using Worker = std::invoke_result_t<MakeWorker&>;
    using Result = std::invoke_result_t<Worker&, std::size_t>;
    detail::Slots<Result> slots(count, std::max<std::size_t>(ahead, 1));
    std::atomic<std::size_t> next = 0;
    // Takes the next item and works on it; false once there is none.
    const auto workOnNext = [&](Worker& worker) {
        const std::size_t index = next++;
        if (index >= count || !slots.waitForRoom(index)) {
            return false;
        }
        slots.put(index, worker(index));
        return true;
    };
    // Declared after `slots`, so that the workers are joined before it goes, whatever leaves this
    // function, and stopped before that.
    std::vector<std::jthread> workers;
    const detail::StopAtExit<Result> stopAtExit(slots);
    try {
        for (std::size_t n = 0; n < std::min<std::size_t>(threads, count); ++n) {
            workers.emplace_back([&] {
                Worker worker = makeWorker();
                while (workOnNext(worker)) {
                }
            });
        }
    } catch (const std::system_error&) {
        // The system gives no more threads: those started do the work, or this one.
    }
    std::optional<Worker> own;
    std::size_t done = 0;
    for (std::size_t index = 0; index < count; ++index) {
        for (;;) {
            finished(done);
            if (workers.empty()) {
                if (!own) {
                    own.emplace(makeWorker());
                }
                workOnNext(*own);
            }
            done = slots.waitFor(index, done);
            if (std::optional<Result> result = slots.take(index)) {
                take(index, std::move(*result));
                slots.release(index);
                break;
            }
        }
    }
}

} // namespace ordered
