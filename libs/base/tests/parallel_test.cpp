#include "tarnolite/base/parallel.hpp"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tarnolite_base::parallel_for;

TEST(Parallel, HelperThreadsAreTheProcessorsMinusOneAtMostFour) {
    const std::pair<unsigned, std::size_t> rows[] = {{0, 0}, {1, 0}, {2, 1}, {4, 3}, {5, 4}, {64, 4}};
    for (const auto& [processors, helpers] : rows) {
        SCOPED_TRACE(processors);
        EXPECT_EQ(tarnolite_base::helper_threads(processors), helpers);
    }
}

TEST(Parallel, EveryPieceRunsOnceOnAWorkerBelowTheThreadCount) {
    const std::pair<std::size_t, std::size_t> rows[] = {{0, 4}, {1, 4}, {7, 1}, {7, 0}, {100, 3}, {3, 8}};
    for (const auto& [count, threads] : rows) {
        SCOPED_TRACE(std::to_string(count) + " pieces on " + std::to_string(threads) + " threads");
        std::vector<std::atomic<int>> runs(count);
        std::atomic<bool> worker_in_range{true};
        parallel_for(count, threads, [&](std::size_t i, std::size_t worker) {
            ++runs[i];
            if (worker >= std::max<std::size_t>(threads, 1)) worker_in_range = false;
        });
        for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
        EXPECT_TRUE(worker_in_range.load());
    }
}

TEST(Parallel, AFailureStopsWhatHasNotStartedAndReachesTheCaller) {
    for (std::size_t threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::atomic<std::size_t> started{0};
        try {
            parallel_for(10000, threads, [&](std::size_t i, std::size_t) {
                ++started;
                if (i == 3) throw std::runtime_error("piece 3 failed");
                // Pieces take a while, so the other threads cannot run through
                // all of them while the failing one waits for a processor.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "piece 3 failed");
        }
        EXPECT_LT(started.load(), 10000u);
    }
}

TEST(Parallel, TaskGroupRunsBesideTheCallerAndRethrowsOnWait) {
    std::vector<int> filled;
    tarnolite_base::TaskGroup group;
    group.run([&] { filled.assign(1000, 7); });
    group.wait();
    EXPECT_EQ(filled, std::vector<int>(1000, 7));

    group.run([] { throw std::runtime_error("no room"); });
    group.run([] {});
    EXPECT_THROW(group.wait(), std::runtime_error);
    EXPECT_NO_THROW(group.wait()) << "a failure is answered once";
}

}  // namespace
