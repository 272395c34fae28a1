// The offset menu: "Use Image Offsets" and the three display areas.
#include "shell/formmontage.h"

#include "output/offsetmarkers.h"
#include "output/picturewindows.h"

#include <QAction>

namespace {

// At most one display area is checked; clicking the checked one clears it.
void toggleDisplayArea(FormMontage& fm, QAction* item)
{
    fm.setChecked(item, !fm.isChecked(item));
    if (!fm.isChecked(item))
        return;
    for (QAction* other :
         {fm.mnuActivateOffsetsMin, fm.mnuActivateOffsetsMax, fm.mnuActivateOffsetsSame})
        if (other != item)
            fm.setChecked(other, false);
}

} // namespace

void FormMontage::mnuAddOffsets_Click()
{
    if (isChecked(mnuAddOffsets)) {
        setChecked(mnuAddOffsets, false);
        setTargetMarkersVisible(false);
        unloadStatusStrip();
    } else {
        setChecked(mnuAddOffsets, true);
        setTargetMarkersVisible(true);
        showTargetStatus();
        dockStatusStrip();
    }
}

void FormMontage::mnuActivateOffsetsMin_Click()
{
    toggleDisplayArea(*this, mnuActivateOffsetsMin);
}

void FormMontage::mnuActivateOffsetsMax_Click()
{
    toggleDisplayArea(*this, mnuActivateOffsetsMax);
}

void FormMontage::mnuActivateOffsetsSame_Click()
{
    toggleDisplayArea(*this, mnuActivateOffsetsSame);
}
