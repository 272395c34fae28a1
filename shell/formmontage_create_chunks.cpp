// "Create Image": the capture, the chunk loop with its growing preview, and the painting.
#include "shell/createrun.h"

#include "engine/chunkmontage.h"
#include "engine/modulepoint.h"
#include "output/formmontagepicture.h"
#include "output/formpreview.h"
#include "output/picturewindows.h"
#include "output/pixelcapture.h"
#include "output/previewrepaints.h"
#include "platform/forms/doevents.h"
#include "platform/forms/picturebox.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/modulepoint_windows.h"
#include "shell/seriessteps.h"

void CreateRun::captureAndMontage()
{
    // Preparation: the cleared preview, shown, then both stores captured.
    previewPictureBox().clearPicture();
    previewWindow().showModeless(&m_main);
    doEvents();
    LoadPixelsForMontage();
    LoadPreviewPixels();

    ChunkRun run;
    run.montageWidth = m_mm.montageWidth;
    run.montageHeight = m_mm.montageHeight;
    run.increment = m_mm.incrementSize;
    run.imageCount = m_mm.imageCount;
    run.verticalShift = m_verticalShift;
    run.methodFlags = m_mm.methodFlags;
    run.ignored = SeriesSteps::ignoreMarks(m_main);
    run.offsets = m_mm.offsets;

    m_stage = 8400;
    PreviewRepaints repaints;
    runChunkMontage(pixelModule(), run, [this, &repaints](int) {
        // The preview box is looked up anew after every yield: the user may have closed it.
        // Every row goes into its picture; the screen is shown it once a frame.
        m_stage = 10300;
        drawPreviewPixelsToWindow(false);
        if (repaints.due())
            previewPictureBox().refresh();
        doEvents();
        m_stage = 8500;
    });

    m_stage = 10400;
    DrawMontagePixels();
    DrawPreviewPixels();
    mainMontagePictureBox().refresh();
    previewPictureBox().refresh();
    mainMontageWindow().showModeless(&m_main);
    previewWindow().raise();
}
