#include "platform/runtime/fakeclock.h"
#include "platform/runtime/random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class RandomTest : public testing::Test
{
protected:
    void SetUp() override { resetRandom(); }
    void TearDown() override { resetRandom(); }
};

} // namespace

TEST_F(RandomTest, UnseededSequenceIsTheOriginals)
{
    const float expected[] = {0.7055475f, 0.5334240f, 0.5795186f};
    for (float e : expected)
        EXPECT_NEAR(rnd(), e, 5e-8);
}

TEST_F(RandomTest, ValuesStayInUnitRangeAndRepeatAfterReset)
{
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) {
        const float r = rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        first.push_back(r);
    }
    resetRandom();
    for (float r : first)
        ASSERT_EQ(rnd(), r);
}

TEST_F(RandomTest, RandomizeMixesTheClockIntoTheState)
{
    // The low byte of the state survives; the clock's bits give the middle 16.
    setRandomState(0x123456);
    randomizeFrom(0.0f);
    EXPECT_EQ(randomState(), 0x000056u);
    randomizeFrom(1.0f); // bits 0x3F800000: (0x0000 ^ 0x3F80) << 8
    EXPECT_EQ(randomState(), 0x3F8056u);

    // Different times give different sequences; the same time the same one.
    std::set<float> firstDraws;
    for (float t : {100.25f, 100.5f, 43200.0f, 86399.5f}) {
        resetRandom();
        FakeClock clock(t);
        randomize();
        const float a = rnd();
        resetRandom();
        randomizeFrom(t);
        EXPECT_EQ(rnd(), a);
        firstDraws.insert(a);
    }
    EXPECT_EQ(firstDraws.size(), 4u);
}
