/*
 * Turns the target circles of the source pictures into an offset table and derives from it the
 * montage size, the origin and the vertical shift, then works out where the montage window goes.
 * The menu marks are first reduced to one area value, which reaches applyDisplayArea inside its
 * input. That step fills the shared table before it reads the extremes, since the spans, the new
 * size and the origin all depend on them. Its result tells the caller whether to go on and whether
 * the window needs a second placement.
 */
#include "engine/displayarea.h"

#include "platform/runtime/vbnumber.h"

#include <cmath>

DisplayArea chooseDisplayArea(bool useOffsets, bool minimum, bool maximum, bool same)
{
    if (!useOffsets)
        return DisplayArea::None;
    if (minimum)
        return DisplayArea::Minimum;
    if (maximum)
        return DisplayArea::Maximum;
    if (same)
        return DisplayArea::Same;
    return DisplayArea::None;
}

std::int16_t circleCentre(double start, double extent)
{
    // A circle at 10 with extent 5 has its centre at 12.5, which becomes 12; one at 11 has 13.5,
    // which becomes 14.
    return cint(start + extent / 2);
}

int fillOffsetTable(OffsetTable& table, std::span<const MarkerCircle> circles,
                    const IgnoreMarks& ignored)
{
    int included = 0;
    // Slot 0 is left out because pictures count from 1, so 30 circles fit into the 31 slots and
    // later ones are not read.
    const int count = std::min<int>(static_cast<int>(circles.size()), OffsetTable::kSlots - 1);
    for (int k = 1; k <= count; ++k) {
        if (isIgnored(ignored, k))
            continue;
        const MarkerCircle& c = circles[static_cast<std::size_t>(k - 1)];
        const std::int16_t x = circleCentre(c.left, c.width);
        const std::int16_t y = circleCentre(c.top, c.height);
        table.imageOffsets[static_cast<std::size_t>(k)] = {x, y};
        // Start from the first included picture: pictures may be wider than 999 pixels and
        // markers may be dragged to negative positions.
        if (included == 0) {
            table.minOffsetX = table.maxOffsetX = x;
            table.minOffsetY = table.maxOffsetY = y;
        } else {
            table.minOffsetX = std::min(table.minOffsetX, x);
            table.maxOffsetX = std::max(table.maxOffsetX, x);
            table.minOffsetY = std::min(table.minOffsetY, y);
            table.maxOffsetY = std::max(table.maxOffsetY, y);
        }
        ++included;
    }
    return included;
}

int quantize4(double v)
{
    const long long rounded = static_cast<long long>(roundHalfEven(v));
    // The integer division drops the remainder toward zero: 638.5 rounds to 638 and becomes 636,
    // while -5 becomes -4.
    return static_cast<int>(rounded / 4 * 4);
}

AreaResult applyDisplayArea(const AreaInput& in, OffsetTable& table)
{
    AreaResult r;
    r.montageWidth = in.montageWidth;
    r.montageHeight = in.montageHeight;

    DisplayArea area = in.area;
    if (area != DisplayArea::None && fillOffsetTable(table, in.circles, in.ignored) == 0)
        area = DisplayArea::None; // every picture ignored: nothing to align on
    r.applied = area;

    // A montage that was already shrunk or grown no longer has picture 1's size, so the spans are
    // not applied to it twice.
    const bool resize = in.montageWidth == static_cast<float>(in.picture1.width()) &&
                        in.montageHeight == static_cast<float>(in.picture1.height()) &&
                        in.montagePass < 2;
    // Read after the fill, which sets the extremes. When no picture was included they may be old
    // values, but then the area is None and the spans are not used.
    const int spanX = table.maxOffsetX - table.minOffsetX;
    const int spanY = table.maxOffsetY - table.minOffsetY;

    switch (area) {
    case DisplayArea::None:
        // With offsets and origin at 0 the scorer reads the same position in each picture.
        for (auto& e : table.imageOffsets)
            e = {0, 0};
        table.originX = table.originY = 0;
        r.verticalShift = 0;
        break;
    case DisplayArea::Same:
        table.originX = table.minOffsetX;
        table.originY = table.minOffsetY;
        r.verticalShift = 0;
        break;
    case DisplayArea::Minimum:
        if (resize) {
            // Dropping to a multiple of 4 keeps the montage inside the common area: 640 with a
            // span of 50 gives 590, then 588.
            r.montageWidth = static_cast<float>(quantize4(double(in.montageWidth) - spanX));
            r.montageHeight = static_cast<float>(quantize4(double(in.montageHeight) - spanY));
        }
        // A montage without a single pixel cannot be made.
        if (r.montageWidth < 1 || r.montageHeight < 1) {
            r.end = AreaEnd::MinimumAreaMessage;
            return r;
        }
        r.placeAgain = true;
        table.originX = table.minOffsetX;
        table.originY = table.minOffsetY;
        // The scorer reads row originY - offsetY + y, which starts as low as -spanY with the
        // smallest offset as origin. The shift lifts that start to 0 or more.
        r.verticalShift = spanY;
        break;
    case DisplayArea::Maximum:
        if (resize) {
            // Adding 3 before the drop rounds up instead, so no covered column is lost: 640 + 50 +
            // 3 = 693 becomes 692.
            r.montageWidth = static_cast<float>(quantize4(double(in.montageWidth) + spanX + 3));
            r.montageHeight = static_cast<float>(quantize4(double(in.montageHeight) + spanY + 3));
        }
        if (r.montageWidth < 1 || r.montageHeight < 1) {
            r.end = AreaEnd::SilentStop;
            return r;
        }
        r.placeAgain = true;
        table.originX = table.maxOffsetX;
        table.originY = table.maxOffsetY;
        // Here originY - offsetY lies between 0 and spanY, so the negative shift makes the montage
        // begin up to spanY rows below a picture's bottom edge.
        r.verticalShift = -spanY;
        break;
    }
    return r;
}

MessageText minimumAreaMessage()
{
    return {QStringLiteral("I cannot continue with this selected 'minimum area' for the offsets, "
                           "as with these offset positions there is no image."),
            QStringLiteral("Change the area from the 'minimum'.")};
}

TwipsGeometry montageWindowPlacement(const PlacementMetrics& m, float w, float h,
                                     double screenWidthTwips, int goTop, int goHeight)
{
    const double tpp = m.twipsPerPixel;
    TwipsGeometry g;
    g.width = (2.0 * m.frameHeight + w) * tpp;
    g.height = (double(m.captionHeight) + h + 2.0 * m.dlgFrameHeight) * tpp;
    g.left = screenWidthTwips - g.width - m.frameHeight * tpp;
    g.top = (double(goTop) + goHeight + m.captionHeight + m.menuHeight) * tpp;
    return g;
}

TwipsGeometry montageWindowPlacementAgain(const PlacementMetrics& m, float w, float h,
                                          double screenWidthTwips, int goTop, int goHeight)
{
    TwipsGeometry g = montageWindowPlacement(m, w, h, screenWidthTwips, goTop, goHeight);
    // For a 640 pixel montage on a 1920 pixel screen with frameHeight 4, left is 1276 pixels here
    // and 1268 in the first placement.
    g.left = (screenWidthTwips / m.twipsPerPixel - w - m.frameHeight) * m.twipsPerPixel;
    return g;
}
