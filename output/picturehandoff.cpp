/*
 * Hands a picture to other programs, through the clipboard or as a temporary bitmap opened on the
 * desktop. openPictureInEditor creates the file, lists it in editorFiles, writes it, starts the
 * opener and waits up to three seconds. The files stay on disk afterwards, because the editor may
 * still be using them; removeEditorBitmaps deletes those listed by this run, and
 * removeLeftoverTemporaryBitmaps clears the folder by name pattern.
 */
#include "output/picturehandoff.h"

#include "output/bmpwriter.h"
#include "platform/forms/doevents.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/clock.h"
#include "platform/system/desktopopen.h"
#include "platform/system/privatetemp.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

QStringList& editorFiles()
{
    static QStringList files;
    return files;
}

} // namespace

bool writeTemporaryBitmap(const QImage& picture, const QString& path)
{
    QFile file(path);
    // ExistingOnly makes the open fail when the file has gone, rather than create a new one under
    // that name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate |
                   QIODevice::Unbuffered))
        return false;
    const bool written = writeBmp24(picture, file);
    file.close();
    // The error is read after closing, so a failure while closing also counts as a failed write.
    return written && file.error() == QFileDevice::NoError;
}

void copyPictureToClipboard(const QImage& picture)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture);
}

QString openPictureInEditor(const QImage& picture)
{
    // A fresh name each time, created exclusively: nothing else is ever written through it.
    const QString path = createTemporaryBitmap();
    if (path.isEmpty())
        return QString();
    // Listed before anything is written, so the file is known to the clean-up from the start; drop
    // undoes both the file and the entry.
    editorFiles().append(path);
    const auto drop = [&path] {
        QFile::remove(path);
        editorFiles().removeAll(path);
    };
    try {
        if (!writeTemporaryBitmap(picture, path)) {
            drop();
            return QString();
        }
    } catch (...) {
        drop(); // out of memory for the rows: no half-written bitmap stays
        throw;
    }
    doEvents();
    DesktopOpen opening(path);
    doEvents();
    // The editor gets its 3 seconds to read the bitmap; an opener that has already said it
    // cannot open it leaves nothing to wait for.
    const auto failed = [&] { return opening.state() == DesktopOpen::State::Failed; };
    // The wait also keeps the local opening object alive while the opener works, since it is
    // destroyed on return.
    waitThreeSeconds(failed);
    if (failed())
        msgBox(noImageProgramText(), vbExclamation, noImageProgramTitle());
    // The path is returned even after the message: an empty result means the bitmap could not be
    // made, not that no program opened it.
    return path;
}

QString noImageProgramText()
{
    return QStringLiteral(
        "There is no image program set up on this computer to open the picture, so I cannot "
        "hand it to an editor.   Set up a program to open BMP pictures, or save the picture "
        "and open it from your image program.");
}

QString noImageProgramTitle()
{
    return QStringLiteral("No wuckas mate");
}

void waitThreeSeconds(const std::function<bool()>& over)
{
    // A monotonic clock keeps the wait at its length when the system time is changed.
    const qint64 start = monotonicMs();
    while (monotonicMs() - start < 3000) {
        // Checked before each pause, so a failure ends the wait within about one round; an empty
        // function means the full time.
        if (over && over())
            return;
        doEvents();
        // The short sleep keeps the loop from using a whole processor core while events are still
        // handled.
        sleepMs(10);
    }
}

QStringList editorBitmaps()
{
    return editorFiles();
}

void removeEditorBitmaps()
{
    for (const QString& path : std::as_const(editorFiles()))
        QFile::remove(path);
    // The list is emptied even if a file could not be deleted, so such a file is not tried again
    // from here.
    editorFiles().clear();
}

int removeLeftoverTemporaryBitmaps()
{
    // Without a hold on the folder nothing is deleted.
    if (!holdPrivateTempFolder())
        return 0;
    const QString folder = privateTempFolder();
    if (folder.isEmpty())
        return 0;
    // Both ends are anchored, so qvdtempabc.bmp matches but qvdtempabcd.bmp and my-qvdtempabc.bmp
    // stay.
    static const QRegularExpression kName(QStringLiteral("^qvdtemp[a-z]{3}\\.bmp$"));
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // A file counts only when its removal succeeded.
    for (const QString& name : names)
        if (kName.match(name).hasMatch() && QFile::remove(folder + u'/' + name))
            ++removed;
    return removed;
}
