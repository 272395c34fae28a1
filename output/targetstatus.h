#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>

// Pure pieces of the offset status strip and the marker colour.

// One visible source window's outer-circle centre, in picture pixels.
struct TargetCentre
{
    int slot = 0;
    float cx = 0.0f;
    float cy = 0.0f;
};

// "###0": rounded to an integer with halves away from zero, no separators, "-" when the
// value is negative (so -0.4 shows as "-0", as the original format did).
QString formatHashZero(float v);

// The strip's text: one blank, then "    Image n = cx , cy" for each centre in order.
QString targetStatusText(std::span<const TargetCentre> centres);

// A colour value for the circles: rounded to an integer (halves to even) and wrapped into
// 0..16777215, so a hand-edited setting out of range still gives a colour.
std::uint32_t targetColorValue(double colour);

// The three display-area items (minimum, maximum, same): a click inverts its own mark and,
// when that mark is now set, clears the two others; all three may end up clear.
enum DisplayAreaItem { kAreaMinimum = 0, kAreaMaximum = 1, kAreaSame = 2 };
void toggleDisplayArea(std::array<bool, 3>& marks, int item);

// Where the status strip goes along the bottom of the main window, in twips: left 0, its
// bottom lifted by `lift` above the main window's bottom edge, the main window's width and the
// label's height. The docking places it twice: once with no lift and the strip's old height,
// then with the new height and a lift of three dialog frames.
struct StripPlacement
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
StripPlacement statusStripPlacement(int mainWidth, int mainHeight, int stripHeight, int labelHeight,
                                    int lift);
