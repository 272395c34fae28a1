// Projects: the properties text, saving and loading a project.
#include "shell/formmontage.h"

#include "engine/fileexists.h"
#include "output/offsetmarkers.h"
#include "output/picturewindows.h"
#include "platform/forms/busyguard.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/doevents.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/shape.h"
#include "platform/runtime/stage.h"
#include "platform/runtime/vberror.h"
#include "shell/mainmodule.h"
#include "shell/memorymessages.h"
#include "shell/modulepoint_windows.h"
#include "shell/projectfile.h"
#include "shell/projecttext.h"
#include "shell/projectwriter.h"
#include "shell/recentfiles.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace {

// Shared by two failures of mnuOpenProject_Click: a file that does not exist and one that fails at
// stage 7500.
const QString kReadProblemTitle = QStringLiteral("Do you always have bad luck like this?");

QString readProblemText(const QString& description)
{
    return QStringLiteral("There is a problem in reading that file.   The error message is '") +
           description + QStringLiteral("'.   Try another project file.");
}

// Only a leading slash counts as absolute; the callers put the program folder in front of any
// other name.
bool isAbsoluteName(const QString& name)
{
    return name.startsWith(u'/');
}

// Gives an empty string while the window is not loaded, so the properties text can be built
// without that window.
QString dominantMapText()
{
    return mainUsedWindowLoaded() ? mainUsedWindow().LabelUsed->text() : QString();
}

// Both circles of source window n centred on (x, y), each keeping its size.
void centreTargetCircles(int n, float x, float y)
{
    // move takes the top left corner, so half the size comes off: a circle 20 wide centred on x =
    // 100 starts at 90.
    for (Shape* circle : pictureWindow(n).Shape1)
        circle->move(x - circle->width() / 2, y - circle->height() / 2);
}

// Carries the project's offset settings into the menu ticks, the markers, the status strip and the
// area choice. With offsets off it returns early and leaves the circle positions and the area
// ticks as they were.
void restoreOffsets(FormMontage& fm, const ProjectContent& p)
{
    MainModule& mm = mainModule();
    if (!p.offsetsOn) {
        fm.setChecked(fm.mnuAddOffsets, false);
        if (statusStripLoaded())
            statusStrip().hide();
        // The range starts at 1 because source windows are numbered from 1, and it covers every
        // slot, not only the loaded series.
        setTargetMarkersVisible(false, 1, kPictureWindowSlots - 1);
        return;
    }
    fm.setChecked(fm.mnuAddOffsets, true);
    setTargetMarkersVisible(true, 1, kPictureWindowSlots - 1);
    // Every source window exists after start-up: the markers of all the pictures the project
    // names are placed, whatever series was loaded before. A picture without lines (an
    // ignored one) has its marker at (0, 0).
    int last = qMax<int>(mm.imageCount, p.picturesFound);
    // The highest picture with a centre can lie beyond both counts. With 3 images loaded, 4
    // pictures found and a centre present for number 6, last becomes 6 and circles 1 to 6 are
    // placed.
    for (int n = 1; n < kPictureWindowSlots; ++n)
        if (p.centres[static_cast<std::size_t>(n)].present)
            last = qMax(last, n);
    // Keeps the index inside the window slots and the centres array, whatever counts the project
    // and the series brought.
    last = qMin(last, kPictureWindowSlots - 1);
    for (int n = 1; n <= last; ++n) {
        const ProjectContent::Centre& c = p.centres[static_cast<std::size_t>(n)];
        centreTargetCircles(n, c.x, c.y);
    }
    showTargetStatus();
    dockStatusStrip();

    using Area = ProjectContent::Area;
    // Keep leaves the user's ticks alone. Any other value rewrites all three, so Maximum gives
    // off, on, off and no older choice survives beside it.
    if (p.area != Area::Keep) {
        fm.setChecked(fm.mnuActivateOffsetsMin, p.area == Area::Minimum);
        fm.setChecked(fm.mnuActivateOffsetsMax, p.area == Area::Maximum);
        fm.setChecked(fm.mnuActivateOffsetsSame, p.area == Area::Same);
    }
}

// The originating-image window sized for the map that came with the project; the montage
// run decides whether it shows.
void placeUsedWindow(const FormMontage& fm)
{
    const MainModule& mm = mainModule();
    const double tpp = mm.twipsPerPixel;
    FormUsed& used = mainUsedWindow();
    const QFontMetrics metrics(used.font());
    const int textHeight = used.labelTextHeight();
    // Guards the division below: an increment of zero or less is replaced by 1.
    const double increment = mm.incrementSize > 0 ? mm.incrementSize : 1;
    // The width allows one digit per increment step and one to spare: a montage 600 wide at
    // increment 20 gets 600 / 20 + 1 = 31 digit widths plus four frame heights. The sums are in
    // pixels, hence the factor to twips at the end.
    used.setOuterGeometryTwips(
        0, (mm.captionHeight + mm.menuHeight + fm.textFileName->height()) * tpp,
        ((mm.montageWidth / increment + 1) * metrics.horizontalAdvance(QStringLiteral("3")) +
         4.0 * mm.frameHeight) *
            tpp,
        (mm.menuHeight + mm.frameHeight + textHeight) * tpp);
    // The label covers the whole window.
    used.LabelUsed->setGeometry(mm.frameHeight, mm.dlgFrameHeight, used.width(), used.height());
}

} // namespace

// Takes a snapshot of the menus, the increment box and the module's state and keeps the finished
// text in propertiesString. Saving a project hands out that stored text without building it again,
// so a menu change made after this call is not in it.
void FormMontage::setPropertiesString()
{
    MainModule& mm = mainModule();
    PropertiesInput in;
    in.firstFileName = mm.firstFileName;
    in.imageCount = mm.imageCount;
    for (int k = 0; k < 10; ++k)
        in.ignored[static_cast<std::size_t>(k)] = isIgnoreChecked(k);
    for (int k = 0; k < 7; ++k) {
        in.methods[static_cast<std::size_t>(k)] = isMethodChecked(k);
        in.methodNames[static_cast<std::size_t>(k)] = menuCaption(mnusimpleCol[k]);
    }
    in.incrementText = TextIncrement->text();
    in.autoSmooth = mm.prefs.autoSmooth != 0;
    in.useOffsets = isChecked(mnuAddOffsets);
    in.areaSame = isChecked(mnuActivateOffsetsSame);
    in.areaMinimum = isChecked(mnuActivateOffsetsMin);
    in.areaMaximum = isChecked(mnuActivateOffsetsMax);
    in.offsets = mm.offsets.imageOffsets;
    in.dominantMap = dominantMapText();
    mm.propertiesString = buildPropertiesText(in);
}

void FormMontage::mnuSave_Click()
{
    if (!mainMontageWindowVisible()) {
        msgBox(
            QStringLiteral("You have to have a Montage image visible in order to save a project."),
            vbExclamation, QStringLiteral("Sorry..."));
        return;
    }
    // The request carries functions, not values: the name, the text and the picture are read at
    // the moment each function is called.
    ProjectSaveRequest request;
    request.procName = QStringLiteral("mnuSave");
    // Has a side effect: a relative name in the first-file box is completed with the program
    // folder, and the box keeps the completed name, before the project name is derived from it.
    request.proposedName = [this] {
        if (!isAbsoluteName(textFileName->text()))
            textFileName->setText(mainModule().appFolder + textFileName->text());
        return proposedProjectName(textFileName->text());
    };
    request.propertiesText = [] { return mainModule().propertiesString; };
    request.picture = [] { return mainMontagePictureBox().image(); };
    saveProjectAs(this, request);
}

// Works in two halves: find the file, then apply it. The stage number set along the way decides in
// the catch block whether an error is silent, a reading problem or a general one.
void FormMontage::mnuOpenProject_Click()
{
    const BusyGuard busy;
    MainModule& mm = mainModule();
    Stage stage(QStringLiteral("mnuOpenProject"), 7000);
    try {
        QString path;
        const QString box = textFileName->text();
        // A recent-file entry arrives as box text and skips the dialog. The prefix is eight
        // characters long, so "project /a/trip" becomes "/a/trip.mon".
        if (box.startsWith(QLatin1String("project "))) {
            path = box.mid(8) + QStringLiteral(".mon");
        } else {
            CommonDialog& cd = *CommonDialog1;
            cd.setFilter(projectDialogFilter());
            cd.setFileName(QString());
            cd.setInitDir(box);
            // From here to stage 7400 an error is taken as Cancel and ends the command without a
            // message, so other work should not be moved into this stretch.
            stage = 7300;
            cd.setFlags(cdlOFNHideReadOnly);
            cd.showOpen(this);
            path = cd.fileName().trimmed();
        }

        stage = 7400;
        if (!isAbsoluteName(path))
            path = mm.appFolder + path;
        if (!fileExists(path)) {
            msgBox(QStringLiteral("There is a problem in reading that file.   It appears not to "
                                  "exist.   Try another project file."),
                   vbCritical, kReadProblemTitle);
            // An empty box does not start with the project prefix, so the next attempt goes
            // through the dialog.
            textFileName->setText(QString());
            return;
        }
        addRecentFile(projectRecentEntry(path));

        // The whole file is read and understood, and its bitmap read and decoded, before
        // anything changes: a file that is no project, or one whose montage is missing or
        // broken, leaves the program as it was.
        stage = 7500;
        const ProjectContent project = parseProject(readProjectFile(path));
        const QImage montage = readCompanionBitmap(path);

        textFileName->setText(project.firstFileName);
        // All seven ticks are cleared first so that the project's method is the only one left.
        for (int k = 0; k < 7; ++k)
            setMethodChecked(k, false);
        setMethodChecked(project.method, true);
        TextIncrement->setText(project.increment);
        restoreOffsets(*this, project);
        // Used twice, because the marks have to be set when the run starts and are lost again
        // during it.
        const auto restoreIgnoreMarks = [&] {
            for (int k = 0; k < 10; ++k)
                setIgnoreChecked(k, project.ignored[static_cast<std::size_t>(k)]);
        };
        restoreIgnoreMarks();

        mm.projectLoading = true;
        CommandGo_Click();
        // The run completes a relative first name in the box and puts it back, and each
        // change of the box clears the marks.
        restoreIgnoreMarks();

        // The saved text, map and bitmap replace what the run has just produced, so the user sees
        // the montage as it was saved. Put before the run, they could be overwritten by it.
        mm.propertiesString = project.propertiesText;
        mainUsedWindow().setLabelText(project.dominantMap);
        mainMontagePictureBox().setPicture(montage);
        placeUsedWindow(*this);
    } catch (const ProgramEnding&) {
        // Handled ahead of the general case so that the program's end passes through and is not
        // reported as an error.
        throw;
    } catch (const std::exception& e) {
        if (stage != 7300 && isOutOfMemory(e)) {
            showMemoryMessage(seriesMemoryMessage(1));
            return;
        }
        const VbError error = asVbError(e);
        if (stage == 7300)
            return; // Cancel
        // The stage stays at 7500 to the end of the try block, so a failure while restoring or
        // running is reported with this text too.
        if (stage == 7500)
            msgBox(readProblemText(error.description()), vbCritical, kReadProblemTitle);
        else
            showGenericError(error.number(), error.description(), stage, stage.procName());
    }
}
