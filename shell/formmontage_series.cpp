// "Load Image Files": finds the numbered series named in the first-file box, loads it into
// the source windows and cascades them under the main window.
#include "shell/formmontage.h"

#include "engine/fileexists.h"
#include "engine/seriesname.h"
#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formused.h"
#include "output/offsetmarkers.h"
#include "output/picturewindows.h"
#include "platform/forms/busyguard.h"
#include "platform/forms/doevents.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/pointer.h"
#include "platform/runtime/stage.h"
#include "platform/runtime/vberror.h"
#include "platform/system/seriesdecoder.h"
#include "shell/mainmodule.h"
#include "shell/memorymessages.h"
#include "shell/seriessteps.h"
#include "shell/windowmenus.h"

#include <QLineEdit>
#include <exception>
#include <optional>

namespace {

void showMessage(const MessageText& m, int icon)
{
    msgBox(m.text, icon, m.title);
}

} // namespace

void FormMontage::mnuLoad_Click()
{
    const BusyGuard busy;
    MainModule& mm = mainModule();
    Stage stage(QStringLiteral("mnuLoad"));

    // Restores the pointer and ends the silent phase on every way out, the program's end
    // included.
    struct Finally
    {
        MainModule& mm;
        ~Finally()
        {
            setPointer(Pointer::Default);
            mm.silentLoad = false;
        }
    } finally{mm};

    try {
        stage = 0;
        setPointer(Pointer::Hourglass);
        mm.imageCount = 0;
        if (mainMontageWindowLoaded())
            mainMontageWindow().hide();
        if (mainUsedWindowLoaded())
            mainUsedWindow().hide();

        stage = 200;
        SeriesSteps::hideSourceWindows(*this);
        SeriesSteps::closeResultWindows();

        stage = 400;
        const QString completed = completeFirstName(textFileName->text(), mm.appFolder);
        textFileName->setText(completed);
        const std::optional<SeriesName> name = splitSeriesName(completed);
        if (!name) {
            showMessage(namingMessageOfLoad(), vbCritical);
            return;
        }
        // A folder, a pipe or a device under that name is no picture that can be found.
        if (!regularFileExists(completed)) {
            if (mm.silentLoad)
                return;
            showMessage(missingFileMessage(), vbExclamation);
            SeriesSteps::blankRecentEntries(completed);
            return;
        }

        stage = 420;
        mm.seriesBase = seriesBaseOf(*name);

        // Decodes the series on all cores while the loop below shows picture after picture.
        SeriesDecoder decoder(SeriesSteps::seriesFileNames(*name, mm.seriesBase),
                              SeriesSteps::shownPictures(), SeriesSteps::heldPictureBytes());
        for (int k = 1;; ++k) {
            stage = 500;
            mm.imageCount = static_cast<std::int16_t>(k);
            if (k > kMaxSeriesPictures) {
                try {
                    if (SeriesSteps::pictureBeyondTheLimitExists(*name, mm.seriesBase))
                        showMessage(pictureLimitMessage(), vbCritical);
                } catch (const VbError&) {
                    // A failure here goes on with the naming of the next picture, which
                    // the limit stops anyway.
                }
                mm.imageCount = kMaxSeriesPictures;
                break;
            }

            stage = 510;
            try {
                mm.imageFileName = pictureFileName(*name, mm.seriesBase, k);
                SeriesSteps::loadSourcePicture(decoder, k, mm.imageFileName);
                SeriesSteps::restoreSourceWindow(*this, k);
                doEvents();
                if (isChecked(mnuAddOffsets)) {
                    setTargetMarkersVisible(true, k, k);
                    moveStatusStrip();
                }
            } catch (const ProgramEnding&) {
                throw;
            } catch (const std::exception& e) {
                // The first number that cannot be loaded ends the series, a gap included.
                // Memory that would run out, or ran out, is said; the pictures before it
                // stay loaded and make the series.
                if (dynamic_cast<const SeriesOverBudget*>(&e) || isOutOfMemory(e)) {
                    try {
                        showMemoryMessage(seriesMemoryMessage(k));
                    } catch (const VbError&) {
                    }
                }
                mm.imageCount = static_cast<std::int16_t>(k - 1);
                break;
            }
        }

        stage = 800;
        const PictureBox& first = SeriesSteps::sourcePictureBox(1);
        mm.montageWidth = static_cast<float>(first.width());
        mm.montageHeight = static_cast<float>(first.height());
        for (int k = 1; k <= mm.imageCount; ++k)
            SeriesSteps::placeSourceWindow(*this, k, mm.montageWidth, mm.montageHeight);
        SeriesSteps::restoreTargetColour();
        refreshWindowMenus();
    } catch (const ProgramEnding&) {
        throw;
    } catch (const std::exception& e) {
        if (isOutOfMemory(e))
            showMemoryMessage(montageMemoryMessage(mm.imageCount));
        else
            showGenericError(asVbError(e).number(), asVbError(e).description(), stage,
                             stage.procName());
    }
}
