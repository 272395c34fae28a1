/*
 * Drives the two-circle markers of the source windows and reads the text that the status strip
 * makes from them. showTargetStatus lists the visible picture windows with the centre of
 * Shape1[0], so a test moves that shape first and then asks for the text anew. mnuAddOffsets_Click
 * turns the markers and the strip on together and off together, while the three display area items
 * change one another's check marks. The last test follows the focus between two windows.
 */
#include "output/offsetmarkers.h"
#include "tests/output/windowsfixture.h"

#include <QLabel>

namespace {

class OffsetStatusTest : public WindowsTest
{
};

TEST_F(OffsetStatusTest, StripDesign)
{
    FormStatus& s = statusStrip();
    EXPECT_EQ(s.statusText(), QStringLiteral("Image 1 = "));
    EXPECT_EQ(s.LabelStatus->pos(), QPoint(0, 0));
    EXPECT_EQ(s.LabelStatus->textFormat(), Qt::PlainText);
    EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(s.isVisible());
}

TEST_F(OffsetStatusTest, NoVisibleSourceWindowIsOneBlank)
{
    pictureWindow(1); // loaded, hidden
    showTargetStatus();
    EXPECT_EQ(statusStrip().statusText(), QStringLiteral(" "));
}

TEST_F(OffsetStatusTest, VisibleWindowsListTheirCentres)
{
    // The centre is the corner plus half of the 26 px circle: 107 + 13 = 120 and 72 + 13 = 85.
    showPicture(1).Shape1[0]->move(107, 72);
    showPicture(2).hide(); // hidden windows are left out
    showPicture(3).Shape1[0]->move(100, 60);
    showTargetStatus();
    EXPECT_EQ(statusStrip().statusText(),
              QStringLiteral("     Image 1 = 120 , 85    Image 3 = 113 , 73"));
    // A centre of 12.5 shows as 13, one of -2.5 as -3.
    pictureWindow(1).Shape1[0]->move(-0.5f, -15.5f);
    // The sums are -0.5 + 13 = 12.5 and -15.5 + 13 = -2.5. Halves go away from zero here; rounding
    // to even would show 12 and -2.
    showTargetStatus();
    EXPECT_TRUE(statusStrip().statusText().startsWith(QStringLiteral("     Image 1 = 13 , -3")));
}

TEST_F(OffsetStatusTest, UseImageOffsetsOnAndOff)
{
    FormMontage& fm = formMontage();
    fm.setOuterGeometryTwips(0, 0, 15360, 11520);
    showPicture(2);
    fm.mnuAddOffsets_Click();
    EXPECT_TRUE(fm.isChecked(fm.mnuAddOffsets));
    // The markers are switched in every slot, though window 2 alone was shown and is the one
    // listed.
    for (int s = 0; s < kPictureWindowSlots; ++s) {
        EXPECT_TRUE(pictureWindow(s).Shape1[0]->isVisible()) << s;
        EXPECT_TRUE(pictureWindow(s).Shape1[1]->isVisible()) << s;
    }
    ASSERT_TRUE(statusStripVisible());
    FormStatus& strip = statusStrip();
    EXPECT_EQ(strip.statusText(), QStringLiteral("     Image 2 = 13 , 13"));
    const double labelHeight = strip.labelHeightTwips();
    EXPECT_GT(labelHeight, 0);
    const TwipsRect r = strip.requestedGeometryTwips();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.width, 15360);
    EXPECT_EQ(r.height, labelHeight);
    // The strip's bottom edge thus lies 135 twips above that of the main window, at 11385.
    EXPECT_EQ(r.top, 11520 - labelHeight - 3 * 3 * 15);

    fm.mnuAddOffsets_Click();
    EXPECT_FALSE(fm.isChecked(fm.mnuAddOffsets));
    for (int s = 0; s < kPictureWindowSlots; ++s)
        EXPECT_FALSE(pictureWindow(s).Shape1[0]->isVisible()) << s;
    EXPECT_FALSE(statusStripLoaded());
    EXPECT_FALSE(statusStripVisible());
}

struct AreaClick
{
    void (FormMontage::*handler)();
    bool min, max, same;
};

TEST_F(OffsetStatusTest, DisplayAreaItemsKeepAtMostOneChecked)
{
    FormMontage& fm = formMontage();
    const auto marks = [&] {
        return std::array<bool, 3>{fm.isChecked(fm.mnuActivateOffsetsMin),
                                   fm.isChecked(fm.mnuActivateOffsetsMax),
                                   fm.isChecked(fm.mnuActivateOffsetsSame)};
    };
    EXPECT_EQ(marks(), (std::array<bool, 3>{false, false, true})); // design
    // The rows build on one another: a click on the checked item clears it and leaves none
    // checked, a click on another item moves the mark there.
    const AreaClick clicks[] = {
        {&FormMontage::mnuActivateOffsetsMin_Click, true, false, false},
        {&FormMontage::mnuActivateOffsetsMin_Click, false, false, false},
        {&FormMontage::mnuActivateOffsetsSame_Click, false, false, true},
        {&FormMontage::mnuActivateOffsetsMax_Click, false, true, false},
        {&FormMontage::mnuActivateOffsetsSame_Click, false, false, true},
        {&FormMontage::mnuActivateOffsetsSame_Click, false, false, false},
    };
    int step = 0;
    for (const AreaClick& c : clicks) {
        (fm.*c.handler)();
        EXPECT_EQ(marks(), (std::array<bool, 3>{c.min, c.max, c.same})) << "click " << step;
        ++step;
    }
}

TEST_F(OffsetStatusTest, OriginatingImageWindowHandsTheFocusBack)
{
    FormMontage& fm = formMontage();
    fm.show();
    fm.activateWindow();
    // The main window has to be active first, or the final check would not show that the focus
    // came back.
    processEventsUntil([&] { return QApplication::activeWindow() == &fm; });
    FormUsed& u = mainUsedWindow();
    u.showModeless(&fm);
    u.activateWindow();
    // Let the activation of the originating-image window and what follows it run out.
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(QApplication::activeWindow(), &fm);
}

} // namespace
