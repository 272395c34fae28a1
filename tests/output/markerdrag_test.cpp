/*
 * Checks a marker drag without any window, from the press that arms it to the moves that follow. A
 * press inside a square around the marker stores its rounded position in dragX and dragY.
 * markerDragStep then gives the distance from there to the pointer, movedBy shifts both circles by
 * it, and recordDragPosition stores the new starting point. kNoDrag in dragX stands for no drag,
 * so dragY means nothing on its own.
 */
#include "output/markerdrag.h"

#include <gtest/gtest.h>

namespace {

// The design marker: outer circle 26 x 26 at (100, 60), inner 10 x 10 at (108, 68).
const ShapeBox kOuter{100, 60, 26, 26};
const ShapeBox kInner{108, 68, 10, 10};

struct ArmCase
{
    const char* what;
    float x, y;
    bool armed;
    std::int16_t dragX, dragY;
};

class MarkerArm : public ::testing::TestWithParam<ArmCase>
{
};

TEST_P(MarkerArm, PressArmsOnlyInsideTheSquare)
{
    const ArmCase& c = GetParam();
    // dragY starts at 7 so that a refused press which still wrote to it would show.
    std::int16_t dragX = kNoDrag, dragY = 7;
    armMarkerDrag(dragX, dragY, c.x, c.y, kOuter, kInner);
    EXPECT_EQ(markerArmHit(c.x, c.y, kOuter, kInner), c.armed) << c.what;
    EXPECT_EQ(dragX, c.armed ? c.dragX : kNoDrag) << c.what;
    EXPECT_EQ(dragY, c.armed ? c.dragY : 7) << c.what;
}

// The rows pin the open range 82 < x < 134, which is the inner circle's left edge 108 plus or
// minus 26, and y < 94. In the refused rows the drag position of 0, 0 is not compared.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkerArm,
    ::testing::Values(ArmCase{"centre of the outer circle", 113, 73, true, 113, 73},
                      ArmCase{"20 px left of the outer edge", 80, 73, false, 0, 0},
                      ArmCase{"18 px margin left is outside (strict)", 82, 73, false, 0, 0},
                      ArmCase{"just inside the left margin", 82.1f, 73, true, 82, 73},
                      ArmCase{"8 px margin right is outside", 134, 73, false, 0, 0},
                      ArmCase{"just inside the bottom margin", 113, 93.9f, true, 113, 94},
                      ArmCase{"below the square", 113, 94, false, 0, 0},
                      ArmCase{"half rounds to even, down", 112.5f, 72.5f, true, 112, 72},
                      ArmCase{"half rounds to even, up", 113.5f, 73.5f, true, 114, 74}));

TEST(MarkerDrag, PressOutsideKeepsARunningDrag)
{
    std::int16_t dragX = 40, dragY = 41;
    armMarkerDrag(dragX, dragY, 0, 0, kOuter, kInner);
    EXPECT_EQ(dragX, 40);
    EXPECT_EQ(dragY, 41);
}

struct StepCase
{
    const char* what;
    std::int16_t dragX, dragY;
    int buttons;
    float x, y;
    bool moves;
    std::int16_t dx, dy;
};

class MarkerStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(MarkerStep, OnlyTheLeftButtonAloneDrags)
{
    const StepCase& c = GetParam();
    const auto step = markerDragStep(c.dragX, c.dragY, c.buttons, c.x, c.y);
    ASSERT_EQ(step.has_value(), c.moves) << c.what;
    if (step) {
        EXPECT_EQ(step->dx, c.dx) << c.what;
        EXPECT_EQ(step->dy, c.dy) << c.what;
    }
}

// Buttons are a bit mask, and just the value 1 moves the marker. In the half-step row the
// difference is rounded, not the pointer: 123.5 - 113 = 10.5 gives 10, while rounding 123.5 first
// would give 11.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkerStep,
    ::testing::Values(StepCase{"left, 10 right 5 down", 113, 73, 1, 123, 78, true, 10, 5},
                      StepCase{"left and right held", 113, 73, 3, 123, 78, false, 0, 0},
                      StepCase{"right alone", 113, 73, 2, 123, 78, false, 0, 0},
                      StepCase{"no button", 113, 73, 0, 123, 78, false, 0, 0},
                      StepCase{"no drag armed", kNoDrag, 73, 1, 123, 78, false, 0, 0},
                      StepCase{"backwards and up", 113, 73, 1, 100, 60, true, -13, -13},
                      StepCase{"half steps to even", 113, 73, 1, 123.5f, 73.5f, true, 10, 0},
                      StepCase{"off the picture", 5, 5, 1, -40, -30, true, -45, -35}));

TEST(MarkerDrag, StepsAddUpToThePointerPath)
{
    // Whatever the fractions of the pointer positions, the marker ends where the pointer
    // went, give or take the rounding of the last position.
    std::int16_t dragX = kNoDrag, dragY = 0;
    ShapeBox outer = kOuter;
    ShapeBox inner = kInner;
    armMarkerDrag(dragX, dragY, 113, 73, outer, inner);
    const float path[][2] = {{114.4f, 73.6f}, {116.5f, 75.5f}, {121.2f, 80.9f}, {133, 70}};
    for (const auto& p : path) {
        const auto step = markerDragStep(dragX, dragY, kLeftButton, p[0], p[1]);
        ASSERT_TRUE(step);
        outer = movedBy(outer, *step);
        inner = movedBy(inner, *step);
        // Recorded after the step, because the next step is measured from here. The horizontal
        // steps 1, 2, 5 and 12 add up to 20, which is 133 - 113.
        recordDragPosition(dragX, dragY, p[0], p[1]);
    }
    EXPECT_FLOAT_EQ(outer.left, 120);
    EXPECT_FLOAT_EQ(outer.top, 57);
    EXPECT_FLOAT_EQ(inner.left - outer.left, 8);
    EXPECT_FLOAT_EQ(outer.width, 26);
}

} // namespace
