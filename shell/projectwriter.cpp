#include "shell/projectwriter.h"

#include "output/bmpwriter.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/doevents.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/stage.h"
#include "platform/runtime/vberror.h"
#include "platform/system/atomicfile.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/memorymessages.h"
#include "shell/projectfile.h"
#include "shell/projecttext.h"
#include "shell/recentfiles.h"

#include <QFileInfo>

namespace {

constexpr int kErrBadFileName = 52;

const QString kWriteProblemTitle = QStringLiteral("Do you always have bad luck like this?");

QString writeProblemText(const QString& description)
{
    return QStringLiteral("There is a problem in writing to that file.   The error message is '") +
           description +
           QStringLiteral("'.   Try another name and make sure the file and disk are not write "
                          "protected or full.");
}

VbError writeFailure(const QString& reason)
{
    return VbError(kErrPathFileAccess,
                   reason.isEmpty() ? vbErrorDescription(kErrPathFileAccess) : reason);
}

// The dialog's default extension is shared with every other file dialog: set for this one
// only.
class DefaultExtension
{
public:
    DefaultExtension(CommonDialog& cd, const QString& ext) : m_cd(cd), m_old(cd.defaultExt())
    {
        cd.setDefaultExt(ext);
    }
    ~DefaultExtension() { m_cd.setDefaultExt(m_old); }
    DefaultExtension(const DefaultExtension&) = delete;
    DefaultExtension& operator=(const DefaultExtension&) = delete;

private:
    CommonDialog& m_cd;
    QString m_old;
};

// Names that cannot be saved under: one with a line break would break the project's and
// the settings file's lines, one ending in "qvd" would have its bitmap written over it.
void refuseBadName(const QString& path)
{
    const bool lineBreak = path.contains(u'\r') || path.contains(u'\n') ||
                           mainModule().firstFileName.contains(u'\r') ||
                           mainModule().firstFileName.contains(u'\n');
    if (lineBreak || companionName(path) == path)
        throw VbError(kErrBadFileName, QStringLiteral("Bad file name or number"));
}

// Both files are written whole and synced under names of their own before either is
// renamed; then the bitmap and the project go into place one right after the other. A
// failure before the renames leaves the previous project and its bitmap as they were.
void writeProjectFiles(const QString& path, const QString& text, const QImage& picture)
{
    const QString companion = companionName(path);
    mainModule().saveFileName = companion;
    AtomicFile project(path);
    if (!project.open() || !project.write(projectFileBytes(text)))
        throw writeFailure(project.errorString());
    AtomicFile bitmap(companion);
    if (!bitmap.open())
        throw writeFailure(bitmap.errorString());
    if (!writeBmp24(picture, bitmap))
        throw writeFailure(
            bitmap.errorString().isEmpty()
                ? QStringLiteral("no picture to save, or too large for a bitmap file")
                : bitmap.errorString());
    if (!commitTogether(bitmap, project))
        throw writeFailure(bitmap.errorString().isEmpty() ? project.errorString()
                                                          : bitmap.errorString());
}

} // namespace

QString projectDialogFilter()
{
    return QStringLiteral("Project files  (*.mon)|*.mon|All files  (*.*)|*.*|");
}

QString proposedProjectName(const QString& firstFile)
{
    const qsizetype nameStart = firstFile.lastIndexOf(u'/') + 1;
    const qsizetype dot = firstFile.indexOf(u'.', nameStart);
    if (dot < 0)
        return firstFile + QStringLiteral(".mon");
    return firstFile.left(dot + 1) + QStringLiteral("mon");
}

void saveProjectAs(QWidget* parent, const ProjectSaveRequest& request)
{
    Stage stage(request.procName, 8000);
    try {
        CommonDialog& cd = *formMontage().CommonDialog1;
        cd.setFilter(projectDialogFilter());
        cd.setFileName(request.proposedName());
        if (!request.initDir.isEmpty())
            cd.setInitDir(request.initDir);

        stage = 8300;
        cd.setFlags(cdlOFNOverwritePrompt | cdlOFNHideReadOnly);
        {
            const DefaultExtension ext(cd, QStringLiteral("mon"));
            cd.showSave(parent);
        }
        // The dialog has put ".mon" on a name without it, so the recent entry and the
        // companion, which drop the last four and three characters, name this project.
        const QString path = cd.fileName();
        stage = 8500;
        refuseBadName(path);
        stage = 8300;
        addRecentFile(projectRecentEntry(path));
        const QString text = request.propertiesText();
        const QImage picture = request.picture();

        stage = 8500;
        writeProjectFiles(path, text, picture);
    } catch (const ProgramEnding&) {
        throw;
    } catch (const std::exception& e) {
        if (isOutOfMemory(e)) {
            showMemoryMessage(saveMemoryMessage());
            return;
        }
        const VbError error = asVbError(e);
        if (stage == 8300)
            return; // Cancel in the dialog: nothing to report
        if (stage == 8500)
            msgBox(writeProblemText(error.description()), vbCritical, kWriteProblemTitle);
        else
            showGenericError(error.number(), error.description(), stage, stage.procName());
    }
}
