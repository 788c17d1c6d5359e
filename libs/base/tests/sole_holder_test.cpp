#include "tarnolite/base/sole_holder.hpp"

#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tarnolite_base::sole_holder;

TEST(SoleHolder, AnswersOnlyForTheOneHolderOfAValue) {
    std::shared_ptr<int> none;
    EXPECT_FALSE(sole_holder(none));
    auto p = std::make_shared<int>(1);
    EXPECT_TRUE(sole_holder(p));
    {
        const auto copy = p;
        EXPECT_FALSE(sole_holder(p));
        EXPECT_FALSE(sole_holder(copy));
        const std::weak_ptr<int> watcher(p);
        EXPECT_FALSE(sole_holder(p));
    }
    EXPECT_TRUE(sole_holder(p));
    const std::weak_ptr<int> watcher(p);
    EXPECT_TRUE(sole_holder(p)) << "a weak pointer does not hold the value";
}

// Readers on other threads read the value through their copies and drop them;
// the owner writes once it is the sole holder. Under ThreadSanitizer this
// reports a race unless the decision orders those reads before the write.
TEST(SoleHolder, OrdersOtherHoldersReadsBeforeTheChange) {
    for (int round = 0; round < 50; ++round) {
        auto p = std::make_shared<std::vector<int>>(64, round);
        std::vector<std::jthread> readers;
        for (int t = 0; t < 3; ++t) {
            readers.emplace_back([copy = p]() mutable {
                volatile long sum = std::accumulate(copy->begin(), copy->end(), 0L);
                (void)sum;
                copy.reset();
            });
        }
        while (!sole_holder(p)) std::this_thread::yield();
        (*p)[0] = -1;
        readers.clear();
        EXPECT_EQ((*p)[0], -1);
    }
}

}  // namespace
