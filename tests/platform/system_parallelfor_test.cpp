/*
 * Checks that parallelFor calls its function once for each index, none for a count of 0, and still
 * finishes the other items when one throws.
 */
#include "platform/runtime/vberror.h"
#include "platform/system/parallelfor.h"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

TEST(ParallelFor, RunsEveryItemOnceAndRaisesAFailureAfterAll)
{
    for (int count : {0, 1, 7, 100}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        parallelFor(count, [&](int i) { ++runs[static_cast<std::size_t>(i)]; });
        for (const auto& r : runs)
            EXPECT_EQ(r.load(), 1);
    }

    std::atomic<int> done{0};
    EXPECT_THROW(parallelFor(50,
                             [&](int i) {
                                 ++done;
                                 if (i == 3)
                                     throw VbError(kErrSubscript);
                             }),
                 VbError);
    // Item 3 counts itself before throwing, so 50 means that the failure cancelled none of the
    // others.
    EXPECT_EQ(done.load(), 50);
}
