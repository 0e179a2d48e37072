/*
 * Checks that a BaseManager type is not constructed before its first GetInstance call, and that
 * later calls return that same object without constructing another.
 */
#include <gtest/gtest.h>

#include "framework/BaseManager.h"

namespace {

struct CountedService : BaseManager<CountedService> {
    static inline int constructed = 0;
    CountedService() { ++constructed; }
};

TEST(BaseManagerTest, CreatesItsObjectOnFirstUseAndKeepsIt) {
    EXPECT_EQ(CountedService::constructed, 0);
    CountedService& first = CountedService::GetInstance();
    CountedService& second = CountedService::GetInstance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(CountedService::constructed, 1);
}

}  // namespace
