// The offset menu: "Use Image Offsets" and the three display areas.
#include "shell/formmontage.h"

#include "output/offsetmarkers.h"
#include "output/picturewindows.h"
#include "output/targetstatus.h"

#include <QAction>

namespace {

// Copies the three ticks into an array, lets toggleDisplayArea settle them, then writes all three
// back, so one click can change more than the item clicked. The order minimum, maximum, same ties
// each mark to its area and has to stay.
void clickDisplayArea(FormMontage& fm, int item)
{
    QAction* const items[3] = {fm.mnuActivateOffsetsMin, fm.mnuActivateOffsetsMax,
                               fm.mnuActivateOffsetsSame};
    std::array<bool, 3> marks{};
    for (std::size_t i = 0; i < 3; ++i)
        marks[i] = fm.isChecked(items[i]);
    toggleDisplayArea(marks, item);
    for (std::size_t i = 0; i < 3; ++i)
        fm.setChecked(items[i], marks[i]);
}

} // namespace

void FormMontage::mnuAddOffsets_Click()
{
    // The menu tick is itself the on/off state; setPropertiesString reads the same tick.
    if (isChecked(mnuAddOffsets)) {
        setChecked(mnuAddOffsets, false);
        setTargetMarkersVisible(false);
        unloadStatusStrip();
    } else {
        setChecked(mnuAddOffsets, true);
        setTargetMarkersVisible(true);
        // The strip is shown before it is docked, as in restoreOffsets.
        showTargetStatus();
        dockStatusStrip();
    }
}

void FormMontage::mnuActivateOffsetsMin_Click()
{
    clickDisplayArea(*this, kAreaMinimum);
}

void FormMontage::mnuActivateOffsetsMax_Click()
{
    clickDisplayArea(*this, kAreaMaximum);
}

void FormMontage::mnuActivateOffsetsSame_Click()
{
    clickDisplayArea(*this, kAreaSame);
}
