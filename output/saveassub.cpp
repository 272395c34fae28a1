/*
 * Asks for a file name and writes the image of a window's PictureFile box under it as BMP, JPEG or
 * GIF. SaveAsSub proposes a name, repeats the dialog until the format is settled, then hands the
 * target to saveBmp, saveGif or saveJpegFile. Those throw VbError, and the catch at the end of
 * SaveAsSub turns it into one message. The Stage supplies the number in that message, so it must
 * be set before the step it stands for. Scope objects undo the hidden taskbar, the pointer, the
 * temporary bitmap and the GIF window reference on normal and failing exits alike.
 */
#include "output/saveassub.h"

#include "output/bmpwriter.h"
#include "output/formgif.h"
#include "output/picturehandoff.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/doevents.h"
#include "platform/forms/form.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/pointer.h"
#include "platform/runtime/stage.h"
#include "platform/runtime/vberror.h"
#include "platform/system/privatetemp.h"
#include "platform/system/shell.h"
#include "platform/system/taskbar.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/memorymessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

// Splitting at the bars gives seven parts: three pairs of text and pattern, and an empty last part
// that CommonDialog::qtNameFilters drops for want of a partner.
const char* const kFilter = "*.bmp|*.bmp|*.jpg|*.jpg|*.gif|*.gif|";

// A QPointer, so gifForm() gives null and not a dangling pointer if the window is deleted during
// the save.
QPointer<Form>& gifFormRef()
{
    static QPointer<Form> form;
    return form;
}

// Clears gifForm however the GIF save ends.
struct GifFormSet
{
    explicit GifFormSet(Form& window) { gifFormRef() = &window; }
    ~GifFormSet() { gifFormRef() = nullptr; }
    GifFormSet(const GifFormSet&) = delete;
    GifFormSet& operator=(const GifFormSet&) = delete;
};

// Removes the temporary bitmap however the JPEG save ends.
struct TemporaryFile
{
    QString path;
    ~TemporaryFile()
    {
        // The path stays empty when no temporary file could be made.
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

// Why a BMP could not be written, in the runtime's numbers.
VbError bmpFailure(const QString& target)
{
    // Runs after the write has failed and infers the reason from the file system. A missing folder
    // must be tested before permissions, because it would also count as not writable.
    const QFileInfo info(target);
    if (target.isEmpty() || info.isDir())
        return VbError(kErrPathFileAccess);
    if (!info.absoluteDir().exists())
        return VbError(kErrPathNotFound);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable() || (info.exists() && !info.isWritable()))
        return VbError(kErrPermissionDenied);
    // No cause shows in the file system, as with a full disk.
    return VbError(kErrPathFileAccess);
}

void saveBmp(const PictureBox& box, const QString& target)
{
    if (!saveBmpFile(box.image(), target))
        throw bmpFailure(target);
    msgBox(QStringLiteral("File  ") + target + QStringLiteral("  created."), vbInformation,
           QStringLiteral("Quorvix"));
}

void saveGif(Form& window, const QString& target)
{
    // Set before the GIF window is built, so that gifForm() answers while it loads. Being declared
    // first, it is also cleared last, after that window is gone.
    const GifFormSet gifSet(window);
    FormGIF gif(window, target);
    gif.load();
    gif.showModal(&window);
    // The window holds its failure until the modal loop has ended; thrown from here it reaches the
    // handler in SaveAsSub.
    if (gif.failure())
        throw *gif.failure();
}

// Hides the taskbar for as long as it lives; nested holders keep it hidden until the outer
// one ends.
class TaskbarHidden
{
public:
    TaskbarHidden()
    {
        // Only the step from 0 to 1 hides the taskbar. A GIF save of the main montage counts 1 in
        // saveMainMontage and 2 in SaveAsSub; the inner end goes back to 1 and leaves it hidden,
        // the outer end reaches 0 and shows it.
        if (s_depth++ == 0)
            showTaskbar(false);
        try {
            doEvents();
        } catch (...) {
            // A constructor that throws gets no destructor call, so the count is given back here.
            if (--s_depth == 0)
                showTaskbar(true);
            throw;
        }
    }
    ~TaskbarHidden()
    {
        if (--s_depth == 0)
            showTaskbar(true);
        // The yield that follows showing it; not once the program is ending.
        if (!isProgramEnding()) {
            // An exception leaving a destructor would terminate the program, so ProgramEnding
            // stops here.
            try {
                doEvents();
            } catch (const ProgramEnding&) {
            }
        }
    }
    TaskbarHidden(const TaskbarHidden&) = delete;
    TaskbarHidden& operator=(const TaskbarHidden&) = delete;

private:
    static inline int s_depth = 0;
};

} // namespace

// The paths are fixed here, before the first yield: another command running during the
// wait cannot change which files this save reads and writes.
void saveJpegFile(const QImage& picture, const QString& target, Stage& stage)
{
    stage = 8500;
    // Declared outside the try block so that the bitmap lives until the converter has finished
    // with it.
    TemporaryFile bitmap;
    bool bitmapWritten = false;
    bool outOfMemory = false;
    try {
        bitmap.path = createTemporaryBitmap();
        // The converter splits its argument at the first comma.
        bitmapWritten = !bitmap.path.isEmpty() && !bitmap.path.contains(u',') &&
                        writeTemporaryBitmap(picture, bitmap.path);
    } catch (const std::exception& e) {
        // This stage passes failures over; the check below reports them.
        bitmapWritten = false;
        // Noted now because the exception is gone when the check after the yield chooses the error
        // number.
        outOfMemory = isOutOfMemory(e);
    }
    doEvents();

    stage = 8600;
    if (!bitmapWritten)
        throw VbError(outOfMemory ? kErrOutOfMemory : kErrPathFileAccess);
    const QString converter = jpegConverterPath(mainModule().appFolder);
    setPointer(Pointer::Hourglass);
    struct PointerBack
    {
        ~PointerBack() { setPointer(Pointer::Default); }
    } pointerBack;
    // Both paths travel as one argument. With "/tmp/a.bmp" and "/pics/b,c.jpg" it is
    // "/tmp/a.bmp,/pics/b,c.jpg": a comma in the target does no harm, one in the bitmap path would
    // move the split. The callback keeps events flowing during the wait.
    const ProgramRun run = runProgramAndWait(converter, {bitmap.path + u',' + target},
                                             kConverterLimitMs, [] { doEvents(); });
    if (run.outcome == ProgramRun::NotStarted)
        throw VbError(kErrFileNotFound);
    if (!run.succeeded())
        throw VbError(kErrPathFileAccess);
    // A successful run alone does not prove that a file was written.
    if (!QFileInfo(target).isFile())
        throw VbError(kErrFileNotFound);
}

Form* gifForm()
{
    return gifFormRef().data();
}

QString cutAtFirstDotOfName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the search starts at 0. Dots in folder names are
    // passed over: "/run.1/beach.2024.bmp" becomes "/run.1/beach".
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.indexOf(u'.', nameStart);
    return dot < 0 ? path : path.left(dot);
}

QString proposedSaveName(const QString& caption, const QString& suffix)
{
    static const QString kSource = QStringLiteral(" -- ");
    static const QString kMontage = QStringLiteral(" image from ");
    // With the suffix " montage", the caption "A -- /pics/beach.tif" gives "/pics/beach montage".
    // A caption holding both separators is cut at " -- ", which is tested first.
    QString kept = caption;
    if (const qsizetype at = caption.indexOf(kSource); at >= 0)
        kept = caption.mid(at + kSource.size());
    else if (const qsizetype from = caption.indexOf(kMontage); from >= 0)
        kept = caption.mid(from + kMontage.size());
    return cutAtFirstDotOfName(kept) + suffix;
}

SaveFormat saveFormatOf(const QString& fileName)
{
    // No dot is needed: "mapjpg" counts as JPEG, while "map.jpeg" ends in "peg" and becomes a BMP.
    const QString ending = fileName.right(3).toLower();
    if (ending == QLatin1String("jpg"))
        return SaveFormat::Jpeg;
    if (ending == QLatin1String("gif"))
        return SaveFormat::Gif;
    return SaveFormat::Bmp;
}

QString jpegConverterPath(const QString& appFolder)
{
    // No separator is added, so appFolder must already end with one.
    return appFolder + QStringLiteral("Brqjpeg");
}

QString gifPaletteQuestion()
{
    return QStringLiteral(
        "GIF format can only cope with a 256 color palette, ie not as many as your screen.   I "
        "use a 256 half tone palette.   You may find the picture colours skewed because of "
        "this.   Do you really want to make this GIF file?");
}

QString gifPaletteQuestionTitle()
{
    return QStringLiteral("A BMP or JPG format is much better");
}

QString gifSizeQuestion(int w, int h)
{
    return QStringLiteral("The .GIF format will only allow the saving of screen size images.   "
                          "Your image is larger than this  (") +
           QString::number(w) + u'x' + QString::number(h) +
           QStringLiteral(").    The best format is .BMP which allows you to save the whole "
                          "image.   Do you want to change to .BMP?");
}

QString gifSizeQuestionTitle()
{
    return QStringLiteral("You can always save under both formats");
}

void SaveAsSub(Form& window, const QString& suffix)
{
    MainModule& mm = mainModule();
    // Lives outside the try block because the handler below reads the stage reached.
    Stage stage(QStringLiteral("SaveAsSub"));
    try {
        stage = 8000;
        // The montage form's dialog serves whichever window is saved, so filter, name and folder
        // are set again on each call.
        CommonDialog& dialog = *formMontage().CommonDialog1;
        const PictureBox* box = window.controlAs<PictureBox>(QStringLiteral("PictureFile"));
        if (!box)
            throw VbError(kErrInvalidCall);
        dialog.setFilter(QLatin1String(kFilter));
        dialog.setFileName(proposedSaveName(window.caption(), suffix));

        stage = 8300;
        dialog.setInitDir(mm.appFolder);
        QString target;
        SaveFormat format = SaveFormat::Bmp;
        for (;;) {
            // Set again because a second round arrives here with 8600.
            stage = 8300;
            try {
                dialog.setFlags(cdlOFNOverwritePrompt | cdlOFNHideReadOnly);
                // Cancel must arrive as an exception: if the dialog's cancel error were off, this
                // would return normally and the proposed name would be taken as chosen.
                dialog.showSave(&window);
                target = dialog.fileName();
                mm.saveFileName = target;
                format = saveFormatOf(target);
            } catch (const ProgramEnding&) {
                // Caught ahead of the general handler so that the program's end is not mistaken
                // for a cancelled dialog.
                throw;
            } catch (const std::exception&) {
                return; // Cancel, or a dialog that could not be shown
            }
            if (format != SaveFormat::Gif)
                break;

            stage = 8600;
            if (msgBox(gifPaletteQuestion(), vbYesNo | vbInformation, gifPaletteQuestionTitle()) ==
                vbNo)
                return;
            // 15 twips per pixel is the 96 dpi value, used when none is known. A window 9600 twips
            // wide then counts as 640 pixels, and a picture of 641 brings up the size question.
            const double tpp = mm.twipsPerPixel > 0 ? mm.twipsPerPixel : 15;
            const int w = box->width();
            const int h = box->height();
            if (w > window.widthTwips() / tpp || h > window.heightTwips() / tpp) {
                // No keeps GIF and goes on to save; only Yes returns to the dialog.
                if (msgBox(gifSizeQuestion(w, h), vbYesNo | vbQuestion, gifSizeQuestionTitle()) ==
                    vbYes) {
                    // The file dialog clamps 0 to 1, the *.bmp entry. The name loses its ".gif",
                    // since the ending would otherwise choose GIF again.
                    dialog.setFilterIndex(0);
                    dialog.setFileName(cutAtFirstDotOfName(target));
                    continue;
                }
            }
            break;
        }

        switch (format) {
        case SaveFormat::Jpeg:
            saveJpegFile(box->image(), target, stage);
            break;
        case SaveFormat::Gif: {
            stage = 8600;
            // The braces of this case end the guard as soon as the GIF window is done.
            const TaskbarHidden taskbar;
            saveGif(window, target);
            break;
        }
        case SaveFormat::Bmp:
            stage = 8600;
            saveBmp(*box, target);
            break;
        }
    } catch (const ProgramEnding&) {
        throw;
    } catch (const std::exception& e) {
        if (isOutOfMemory(e)) {
            showMemoryMessage(saveMemoryMessage());
            return;
        }
        const VbError error = asVbError(e);
        showGenericError(error.number(), error.description(), stage.value(), stage.procName());
    }
}

// For the main window's command, which keeps the taskbar hidden around the whole save.
void saveMainMontage(Form& window)
{
    const TaskbarHidden taskbar;
    SaveAsSub(window, QStringLiteral(" montage"));
}
