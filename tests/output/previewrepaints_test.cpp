/*
 * Moves a fake clock by hand to check that a 50 Hz repaint limiter grants the first call at once
 * and the next one after a full 20 ms.
 */
#include "output/previewrepaints.h"
#include "platform/runtime/fakeclock.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewRepaints, OncePerRefreshOfTheScreen)
{
    FakeClock clock;
    PreviewRepaints repaints(50); // 20 ms a frame
    EXPECT_TRUE(repaints.due());  // the first row at once
    for (int row = 0; row < 30; ++row)
        EXPECT_FALSE(repaints.due()) << row;
    clock.advanceMs(19);
    EXPECT_FALSE(repaints.due());
    clock.advanceMs(1);
    EXPECT_TRUE(repaints.due());
    EXPECT_FALSE(repaints.due());
    clock.advanceMs(500);
    EXPECT_TRUE(repaints.due());
}

} // namespace
