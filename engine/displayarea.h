#pragma once

#include "engine/ignoremarks.h"
#include "engine/offsettable.h"
#include "engine/seriesname.h"

#include <QSize>
#include <cstdint>
#include <span>

// The montage area chosen in the offset menu.
enum class DisplayArea {
    None,    // picture 1's size, pictures not aligned
    Minimum, // the area every aligned picture covers
    Maximum, // the area any aligned picture covers
    Same,    // picture 1's size, pictures aligned
};

// "Use Image Offsets" and the three area items; the first checked of minimum, maximum, same
// decides, none when offsets are off or no item is checked.
DisplayArea chooseDisplayArea(bool useOffsets, bool minimum, bool maximum, bool same);

// A source window's outer target circle, in its picture's pixels.
struct MarkerCircle
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The offset point of a circle along one axis: start + extent / 2 rounded halves to even.
// Raises VbError 6 beyond 16 bits.
std::int16_t circleCentre(double start, double extent);

// Refills the table for the pictures that are not ignored (circles[k - 1] is picture k's);
// ignored pictures keep their entries. The extremes start from the first included picture;
// when none is included they are left as they were. Returns how many pictures were included.
int fillOffsetTable(OffsetTable& table, std::span<const MarkerCircle> circles,
                    const IgnoreMarks& ignored);

// Rounds halves to even, then drops to a multiple of 4 toward zero.
int quantize4(double v);

struct AreaInput
{
    DisplayArea area = DisplayArea::None;
    std::span<const MarkerCircle> circles; // pictures 1 to imageCount
    IgnoreMarks ignored{};
    float montageWidth = 0;  // W before the step
    float montageHeight = 0; // H before the step
    QSize picture1;          // picture 1's size
    int montagePass = 0;
};

enum class AreaEnd {
    Go,                 // go on with the capture
    MinimumAreaMessage, // show minimumAreaMessage(), hide the montage window, end the command
    SilentStop,         // end the command without a message
};

struct AreaResult
{
    AreaEnd end = AreaEnd::Go;
    DisplayArea applied = DisplayArea::None; // None also when every picture is ignored
    float montageWidth = 0;                  // W after the step, also on a minimum-area end
    float montageHeight = 0;
    bool placeAgain = false; // place the montage window again (montageWindowPlacementAgain)
    int verticalShift = 0;   // added to every chunk row before scoring
};

// The display-area step: fills the table, resizes the montage on a single run or project pass
// (W and H still picture 1's and montagePass below 2), and sets the origin and vertical shift.
AreaResult applyDisplayArea(const AreaInput& in, OffsetTable& table);

MessageText minimumAreaMessage();

// Window metrics in pixels and the pixel-to-twip factor.
struct PlacementMetrics
{
    int captionHeight = 0;
    int dlgFrameHeight = 0;
    int frameHeight = 0;
    int menuHeight = 0;
    double twipsPerPixel = 15;
};

// An outer window frame in twips.
struct TwipsGeometry
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The main montage window for a W x H montage at the right screen edge, below "Create Image"
// (its top and height in the main window's pixels): the first placement of a run ...
TwipsGeometry montageWindowPlacement(const PlacementMetrics& m, float w, float h,
                                     double screenWidthTwips, int goTop, int goHeight);
// ... and the placement after a minimum or maximum area, 2 x frameHeight pixels further right.
TwipsGeometry montageWindowPlacementAgain(const PlacementMetrics& m, float w, float h,
                                          double screenWidthTwips, int goTop, int goHeight);
