// "Create Image": where the run puts its windows, and the offsets and display area that may
// resize the montage and place its window again.
#include "shell/createrun.h"

#include "engine/displayarea.h"
#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formused.h"
#include "output/picturewindows.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/screeninfo.h"
#include "platform/forms/shape.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/modulepoint_windows.h"
#include "shell/seriessteps.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace {

// Sizes and places the windows of a montage run, then lets the offset choices change the montage
// size. placeWindows runs first, in a single run or the first pass of a comparison, and takes the
// montage size from picture 1. displayArea runs in later passes too and starts from the size then
// held in the main module. It stores the new size and the vertical shift, which captureAndMontage
// reads afterwards. Window geometry is in twips and picture boxes are in pixels, with
// twipsPerPixel converting between them.
PlacementMetrics placementMetrics(const MainModule& mm)
{
    PlacementMetrics m;
    m.captionHeight = mm.captionHeight;
    m.dlgFrameHeight = mm.dlgFrameHeight;
    m.frameHeight = mm.frameHeight;
    m.menuHeight = mm.menuHeight;
    m.twipsPerPixel = mm.twipsPerPixel;
    return m;
}

// The geometry g is in twips and covers the whole window, while w and h are the picture's size in
// pixels. Fractions of a pixel are cut off, so a width of 640.7 gives a box 640 wide.
void placeMontageWindow(const TwipsGeometry& g, float w, float h)
{
    FormMontagePicture& window = mainMontageWindow();
    window.setOuterGeometryTwips(g.left, g.top, g.width, g.height);
    PictureBox& box = mainMontagePictureBox();
    box.move(0, 0);
    box.resize(static_cast<int>(w), static_cast<int>(h));
}

} // namespace

void CreateRun::placeWindows()
{
    const PlacementMetrics metrics = placementMetrics(m_mm);
    const double tpp = metrics.twipsPerPixel;
    // Source pictures count from 1. The series has to be loaded by now, because the size of the
    // first picture's box becomes the montage size.
    const PictureBox& first = SeriesSteps::sourcePictureBox(1);
    m_mm.montageWidth = static_cast<float>(first.width());
    m_mm.montageHeight = static_cast<float>(first.height());
    const float w = m_mm.montageWidth;
    const float h = m_mm.montageHeight;

    FormMontagePicture& montage = mainMontageWindow();
    // A minimized or maximized window returns to the normal state first, so the geometry set below
    // applies to a normal window.
    if (montage.windowStateVb() != 0) {
        montage.setWindowStateVb(0);
        montage.showModeless(&m_main);
    }
    TwipsGeometry g = montageWindowPlacement(metrics, w, h, screenInfo().widthTwips(),
                                             m_main.CommandGo->y(), m_main.CommandGo->height());
    // The left edge follows the window's width as it reads back, within the largest size a
    // window takes: a montage wider than the screen hangs just past its left edge instead of
    // lying wholly beyond it.
    g.left += g.width - std::min(g.width, Form::maximumWidthTwips());
    placeMontageWindow(g, w, h);

    // One character cell of the map per chunk.
    FormUsed& used = mainUsedWindow();
    // Even when hidden, this window gets its size and an empty label below: wrapUp resizes it and
    // the comparison copies its width and height.
    if (m_mm.prefs.showOriginatingImage != 0) {
        used.showModeless(&m_main);
        if (used.windowStateVb() != 0)
            used.setWindowStateVb(0);
        used.raise();
    } else {
        used.hide();
    }
    const QFontMetrics fm(used.font());
    const double w3 = fm.horizontalAdvance(QStringLiteral("3"));
    const double h3 = fm.height();
    // The increment is a divisor here, so readIncrement must have run before. With a montage 800
    // pixels wide and an increment of 10, the window gets room for 800 / 10 + 1 = 81 characters,
    // plus four frame widths.
    const double inc = m_mm.incrementSize;
    used.setOuterGeometryTwips(
        0, (m_mm.captionHeight + m_mm.menuHeight + m_main.textFileName->height()) * tpp,
        ((w / inc + 1) * w3 + 4.0 * m_mm.frameHeight) * tpp,
        ((h / inc + 1) * h3 + m_mm.menuHeight + 2.0 * m_mm.dlgFrameHeight) * tpp);
    used.LabelUsed->move(m_mm.frameHeight, m_mm.dlgFrameHeight);
    used.setLabelText(QString());

    for (int j = 1; j <= m_mm.imageCount; ++j)
        SeriesSteps::placeSourceWindow(m_main, j, w, h);

    // This comes last because the originating-image window may have been raised above; the montage
    // window has to end up in front of it.
    mainMontageWindow().raise();
}

// Returns Next when the montage can go on and Ended when the run must stop. On Ended, execute
// skips finalStage, so no recent-file entry is added and the focus is not moved.
CreateRun::Flow CreateRun::displayArea()
{
    AreaInput in;
    in.area = chooseDisplayArea(m_main.isChecked(m_main.mnuAddOffsets),
                                m_main.isChecked(m_main.mnuActivateOffsetsMin),
                                m_main.isChecked(m_main.mnuActivateOffsetsMax),
                                m_main.isChecked(m_main.mnuActivateOffsetsSame));
    std::vector<MarkerCircle> circles;
    // The circles are collected just when an area was chosen. They are stored from 0, so
    // circles[0] belongs to picture 1.
    if (in.area != DisplayArea::None) {
        circles.reserve(static_cast<std::size_t>(m_mm.imageCount));
        for (int k = 1; k <= m_mm.imageCount; ++k) {
            const Shape& c = SeriesSteps::outerTargetCircle(k);
            circles.push_back({c.left(), c.top(), c.width(), c.height()});
        }
    }
    in.circles = circles;
    // captureAndMontage reads the same marks again for the chunk run, so the display area and the
    // montage leave out the same pictures.
    in.ignored = SeriesSteps::ignoreMarks(m_main);
    in.montageWidth = m_mm.montageWidth;
    in.montageHeight = m_mm.montageHeight;
    // The count can be 0 here: reloadSeries goes on after some load errors on the first picture.
    // picture1 then keeps its default.
    if (m_mm.imageCount >= 1)
        in.picture1 = SeriesSteps::sourcePictureBox(1).size();
    // The comparison numbers its passes 1 to 7 and sets this back to 0 when it finishes.
    in.montagePass = m_mm.montagePass;

    const AreaResult r = applyDisplayArea(in, m_mm.offsets);
    m_mm.montageWidth = r.montageWidth;
    m_mm.montageHeight = r.montageHeight;
    m_verticalShift = r.verticalShift;

    // The new size and shift are already stored at this point, also for the two ends that stop the
    // run.
    switch (r.end) {
    case AreaEnd::MinimumAreaMessage: {
        const MessageText m = minimumAreaMessage();
        endWithMessage(m.text, vbCritical, m.title);
        if (mainMontageWindowLoaded())
            mainMontageWindow().hide();
        return Flow::Ended;
    }
    case AreaEnd::SilentStop:
        // No message appears, yet the end must differ from Completed: the comparison checks for
        // that and would otherwise score a montage that was not made.
        m_end = MontageRunEnd::EndedWithMessage;
        return Flow::Ended;
    case AreaEnd::Go:
        break;
    }
    // placeWindows sized the window for the earlier montage size, or was skipped in a later pass,
    // so window and box are fitted to the new size.
    if (r.placeAgain)
        placeMontageWindow(montageWindowPlacementAgain(placementMetrics(m_mm), r.montageWidth,
                                                       r.montageHeight, screenInfo().widthTwips(),
                                                       m_main.CommandGo->y(),
                                                       m_main.CommandGo->height()),
                           r.montageWidth, r.montageHeight);
    return Flow::Next;
}
