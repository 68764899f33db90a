// The ordered pool of workers, apart from what the batch gives it to do.

#include "OrderedRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a worker gives for an item: the item, and whether it failed.
struct Done {
    // Lets the test see that the result handed over with an index was really made for that index.
    std::size_t item;
    bool failed;
};

} // namespace

TEST(OrderedRunner, HandsOutEveryResultOnceInOrderWithinItsBound) {
    // Covers no items, more threads than items, a window of one, a window smaller than the number
    // of threads, and one that holds every item.
    const struct {
        std::size_t items;
        unsigned threads;
        std::size_t ahead;
    } cases[] = {{0, 2, 4},   {1, 1, 1},    {1, 8, 1},    {5, 1, 2},      {5, 3, 1},
                 {200, 2, 3}, {200, 8, 16}, {200, 64, 7}, {1000, 4, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.threads) +
                     " threads, " + std::to_string(c.ahead) + " ahead");
        std::atomic<std::size_t> started = 0;
        std::atomic<std::size_t> outstanding = 0; // started and not yet done with
        std::atomic<std::size_t> mostOutstanding = 0;
        std::atomic<std::size_t> workers = 0;
        const auto makeWorker = [&] {
            ++workers;
            return [&](std::size_t item) {
                ++started;
                // An item counts from its start until it is taken, so finished results waiting for
                // their turn count against the window too.
                const std::size_t now = ++outstanding;
                std::size_t most = mostOutstanding;
                // Raises the highest count without a lock. A failed exchange loads the current
                // value into most, so the loop ends once this thread has stored its count or
                // another has stored one at least as high.
                while (now > most && !mostOutstanding.compare_exchange_weak(most, now)) {
                }
                if (item % 3 == 0) {
                    std::this_thread::yield(); // finish out of order now and then
                }
                // Items 4, 11, 18 and so on fail, which is (items + 2) / 7 of them: 1 of 5 items,
                // 28 of 200.
                return Done{item, item % 7 == 4};
            };
        };
        // What each take was handed, checked once the run is over.
        std::vector<std::pair<std::size_t, Done>> taken;
        ordered::runInOrder(
            c.items, c.threads, c.ahead, makeWorker,
            [&](std::size_t index, Done done) {
                // The vector has no lock, so the test relies on results being handed over one at a
                // time.
                taken.emplace_back(index, done);
                --outstanding;
            },
            [](std::size_t) {});
        // Must stop the test on a mismatch, since the loop below indexes up to the number of
        // items.
        ASSERT_EQ(taken.size(), c.items);
        std::size_t failures = 0;
        for (std::size_t i = 0; i < c.items; ++i) {
            EXPECT_EQ(taken[i].first, i);
            EXPECT_EQ(taken[i].second.item, i);
            failures += taken[i].second.failed ? 1 : 0;
        }
        EXPECT_EQ(started, c.items);
        EXPECT_EQ(failures, (c.items + 2) / 7);
        EXPECT_LE(mostOutstanding, std::max<std::size_t>(c.ahead, 1));
        // A single item with 8 threads may make one worker at most, and no items none at all.
        EXPECT_LE(workers, std::min<std::size_t>(c.threads, c.items));
    }
}

TEST(OrderedRunner, ATakeThatThrowsStopsTheWorkersAndLeaves) {
    for (const unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::atomic<std::size_t> started = 0;
        const auto makeWorker = [&] {
            return [&](std::size_t item) {
                ++started;
                return item;
            };
        };
        EXPECT_THROW(ordered::runInOrder(
                         1000, threads, 4, makeWorker,
                         [](std::size_t index, std::size_t) {
                             // Items 0 to 9 are taken normally and item 10 is the first to throw.
                             if (index == 10) {
                                 throw std::runtime_error("stop");
                             }
                         },
                         [](std::size_t) {}),
                     std::runtime_error);
        // When item 10 throws, 10 items are done with and the window of 4 can hold items 10 to 13,
        // so at most 14 have started out of 1000.
        EXPECT_LE(started, 10u + 4u); // none started beyond the window once taking stopped
    }
}
