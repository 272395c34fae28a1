// "Create Image": reloads the series, places the windows, applies the offsets and display
// area, builds the montage chunk by chunk and wraps up. Every montage of the program is made
// here; the comparison, the searches and the project reader call it too.
#include "shell/createrun.h"

#include "engine/fileexists.h"
#include "engine/focusmeasure.h"
#include "engine/seriesname.h"
#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formused.h"
#include "output/picturewindows.h"
#include "platform/forms/busyguard.h"
#include "platform/forms/doevents.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/pointer.h"
#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"
#include "platform/system/seriesdecoder.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/memorymessages.h"
#include "shell/modulepoint_windows.h"
#include "shell/recentfiles.h"
#include "shell/seriessteps.h"
#include "shell/settingsfile.h"
#include "shell/settingskeys.h"
#include "shell/windowmenus.h"

#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace {

// Titles and texts of the run's own messages that the series rule does not hold.
const QString kInvalidPictureText =
    QStringLiteral("This is not a valid picture file that I can read.");
const QString kInvalidPictureTitle = QStringLiteral("Try a different format");

} // namespace

MontageRunEnd FormMontage::CommandGo_Click()
{
    // Calls from the comparison, the searches and the project reader go through; the
    // user's own starts are filtered where the button and menu item are wired.
    const BusyGuard busy;
    return CreateRun(*this).execute();
}

CreateRun::CreateRun(FormMontage& main)
    : m_main(main), m_mm(mainModule()), m_stage(QStringLiteral("CommandGo"))
{
}

MontageRunEnd CreateRun::execute()
{
    // Every way out, the program's end included, leaves the normal pointer and a cleared
    // project flag, so the next run computes a montage.
    struct Finally
    {
        MainModule& mm;
        ~Finally()
        {
            setPointer(Pointer::Default);
            mm.projectLoading = false;
        }
    } finally{m_mm};

    Flow flow = Flow::Wrap;
    try {
        flow = steps();
    } catch (const ProgramEnding&) {
        throw;
    } catch (const std::exception& e) {
        reportGeneric(e);
        flow = Flow::Wrap;
    }
    if (flow != Flow::Ended)
        finalStage();
    return m_end;
}

void CreateRun::reportGeneric(const std::exception& e)
{
    m_end = MontageRunEnd::Failed;
    if (isOutOfMemory(e)) {
        showMemoryMessage(montageMemoryMessage(m_mm.imageCount));
        return;
    }
    const VbError error = asVbError(e);
    showGenericError(error.number(), error.description(), m_stage, m_stage.procName());
}

void CreateRun::endWithMessage(const QString& text, int flags, const QString& title)
{
    m_end = MontageRunEnd::EndedWithMessage;
    msgBox(text, flags, title);
}

CreateRun::Flow CreateRun::steps()
{
    readIncrement();

    m_stage = 1000;
    setPointer(Pointer::Hourglass);
    mainMontagePictureBox().clearPicture();
    for (int k = 0; k < 7; ++k)
        m_mm.methodFlags[static_cast<std::size_t>(k)] = m_main.isMethodChecked(k);

    if (m_mm.montagePass >= 2) {
        // A later pass keeps the series, the windows and the montage size of the first.
        if (mainUsedWindowLoaded())
            mainUsedWindow().setLabelText(QString());
    } else {
        if (const Flow f = reloadSeries(); f != Flow::Next)
            return f;
        m_stage = 8000;
        placeWindows();
    }

    m_stage = 8100;
    if (const Flow f = displayArea(); f != Flow::Next)
        return f;

    m_stage = 8200;
    doEvents();
    if (m_mm.projectLoading) {
        m_mm.projectLoading = false;
        mainMontageWindow().showModeless(&m_main);
    } else {
        captureAndMontage();
    }

    wrapUp();
    return Flow::Wrap;
}

void CreateRun::readIncrement()
{
    m_stage = 500;
    QLineEdit* box = m_main.TextIncrement;
    try {
        if (cdblStrict(box->text()) < 1)
            box->setText(QStringLiteral("1"));
    } catch (const VbError&) {
        box->setText(QStringLiteral("10"));
    }
    m_stage = 550;
    m_mm.incrementSize = cint(val(box->text()));
}

CreateRun::Flow CreateRun::reloadSeries()
{
    m_mm.imageCount = 0;
    m_mm.firstFileName = m_main.textFileName->text();
    mainMontageWindow().setCaption(QStringLiteral("Montage in focus image from ") +
                                   m_mm.firstFileName);

    m_stage = 2000;
    SeriesSteps::hideSourceWindows(m_main);
    SeriesSteps::closeResultWindows();
    try {
        if (mainMontageWindowLoaded())
            mainMontageWindow().hide();
    } catch (const VbError&) {
    }

    m_stage = 4000;
    const QString completed = completeFirstName(m_main.textFileName->text(), m_mm.appFolder);
    m_main.textFileName->setText(completed);
    const std::optional<SeriesName> name = splitSeriesName(completed);
    if (!name) {
        const MessageText m = namingMessageOfCreate();
        endWithMessage(m.text, vbCritical, m.title);
        return Flow::Ended;
    }
    // A folder, a pipe or a device under that name is no picture that can be found.
    if (!regularFileExists(completed)) {
        const MessageText m = missingFileMessage();
        endWithMessage(m.text, vbExclamation, m.title);
        SeriesSteps::blankRecentEntries(completed);
        return Flow::Ended;
    }

    m_stage = 4200;
    m_mm.seriesBase = seriesBaseOf(*name);

    // Decodes the series on all cores while the loop below shows picture after picture.
    SeriesDecoder decoder(SeriesSteps::seriesFileNames(*name, m_mm.seriesBase),
                          SeriesSteps::shownPictures(), SeriesSteps::heldPictureBytes());
    for (;;) {
        m_stage = 5000;
        ++m_mm.imageCount;
        if (m_mm.imageCount > kMaxSeriesPictures) {
            try {
                if (SeriesSteps::pictureBeyondTheLimitExists(*name, m_mm.seriesBase)) {
                    const MessageText m = pictureLimitMessage();
                    msgBox(m.text, vbCritical, m.title);
                }
            } catch (const VbError&) {
            }
            m_mm.imageCount = kMaxSeriesPictures;
            break;
        }

        m_stage = 5100;
        const int k = m_mm.imageCount;
        try {
            m_mm.imageFileName = pictureFileName(*name, m_mm.seriesBase, k);
            SeriesSteps::loadSourcePicture(decoder, k, m_mm.imageFileName);
            SeriesSteps::restoreSourceWindow(m_main, k);
            doEvents();
        } catch (const ProgramEnding&) {
            throw;
        } catch (const std::exception& e) {
            if (dynamic_cast<const SeriesOverBudget*>(&e) || isOutOfMemory(e)) {
                // Memory that would run out, or ran out: the pictures before it make the
                // series; with none there is no montage.
                const MessageText m = seriesMemoryMessage(k);
                if (k == 1) {
                    endWithMessage(m.text, vbCritical, m.title);
                    return Flow::Wrap;
                }
                try {
                    showMemoryMessage(m);
                } catch (const VbError&) {
                }
            } else if (const auto* vb = dynamic_cast<const VbError*>(&e);
                       vb && vb->number() == kErrInvalidPicture) {
                // No montage from a series with a picture that cannot be read; the
                // windows of the new series stay hidden.
                endWithMessage(kInvalidPictureText, vbCritical, kInvalidPictureTitle);
                return Flow::Wrap;
            }
            --m_mm.imageCount;
            break;
        }
    }
    return Flow::Next;
}

void CreateRun::wrapUp()
{
    m_stage = 10500;
    {
        FormUsed& used = mainUsedWindow();
        const int textHeight = used.labelTextHeight();
        const double tpp = m_mm.twipsPerPixel;
        used.resizeTwips(used.widthTwips(),
                         (m_mm.frameHeight + m_mm.menuHeight + textHeight) * tpp);
    }

    m_stage = 11000;
    SettingsFile().write(QString::fromLatin1(SettingsKeys::kFirstFile),
                         m_main.textFileName->text().trimmed());
    refreshWindowMenus();
    m_main.setPropertiesString();
    if (m_mm.prefs.autoSmooth == 1)
        smoothMontage(&mainMontageWindow(), &mainUsedWindow(), 999, 0);
}

void CreateRun::finalStage()
{
    m_stage = 15000;
    try {
        m_main.textFileName->setText(m_mm.firstFileName);
        setPointer(Pointer::Default);
        mainMontagePictureBox().refresh();
        addRecentFile(m_main.textFileName->text().trimmed());
        m_main.activateWindow();
        m_main.setFocus();
    } catch (const ProgramEnding&) {
        throw;
    } catch (const std::exception& e) {
        reportGeneric(e);
    }
}

void FormMontage::mnuSmooth_Click()
{
    smoothMontage(&mainMontageWindow(), &mainUsedWindow(), 999, -1);
}
