/*
 * Runs the file, colour and print dialogs on settings kept in the object. Each show method takes
 * the settings through request(), gets an Answer from the hook if one is set or else from a Qt
 * dialog, and passes both to finish(). There an answer is written back, or a Cancel becomes an
 * error if the object asks for that. Both request() and finish() check for the program's end,
 * because the dialog runs its own event loop between them.
 */
#include "platform/forms/commondialog.h"

#include "platform/forms/doevents.h"
#include "platform/forms/vbcolor.h"
#include "platform/runtime/vberror.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {
// One hook serves all CommonDialog objects. Being a local static, it is built on first use,
// whatever the start-up order.
CommonDialog::Hook& hook()
{
    static CommonDialog::Hook h;
    return h;
}

QWidget* dialogParent(QWidget* parent)
{
    // The result can still be null when no window is active; the dialog then has no parent.
    return parent ? parent : QApplication::activeWindow();
}

// Qt's file dialog adds its default suffix only to a name without any ".", and asks about
// overwriting the name as typed: "beach.2024" would be checked while "beach.2024.mon" is
// written. This one makes the final name first and asks about that.
class FileDialog : public QFileDialog
{
public:
    FileDialog(QWidget* parent, const QString& defaultExt)
        : QFileDialog(parent), m_defaultExt(defaultExt)
    {
    }

    // The name chosen, with the default extension where the dialog added it.
    QString chosenFile() const { return m_chosen.isEmpty() ? selectedFiles().value(0) : m_chosen; }

    void accept() override
    {
        const QStringList files = selectedFiles();
        // Opening, a selection of several names and a folder need no extension, so Qt's own
        // handling applies.
        if (acceptMode() != AcceptSave || files.size() != 1 || QFileInfo(files[0]).isDir()) {
            QFileDialog::accept();
            return;
        }
        const QString withExt = CommonDialog::withDefaultExt(files[0], m_defaultExt);
        // The name already has the extension, or none is set, so Qt checks the very name that will
        // be written.
        if (withExt == files[0]) {
            QFileDialog::accept(); // Qt's own checks, its overwrite question included
            return;
        }
        const QFileInfo info(withExt);
        if (info.isDir()) {
            setDirectory(info.absoluteFilePath()); // as Qt does with a folder's name
            return;
        }
        if (info.exists() && !testOption(DontConfirmOverwrite) &&
            QMessageBox::warning(this, windowTitle(),
                                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(info.fileName()),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes)
            return; // the dialog stays open for another name
        // Kept apart because selectedFiles() would still give the name as typed.
        m_chosen = withExt;
        // Skips QFileDialog::accept(), which would check the typed name again and could ask about
        // the wrong file.
        QDialog::accept();
    }

private:
    QString m_defaultExt;
    QString m_chosen;
};
} // namespace

CommonDialog::CommonDialog() = default;
CommonDialog::~CommonDialog() = default;

QPrinter& CommonDialog::printer()
{
    // Made on first use and then kept, so settings made in one print dialog are still there for
    // the next.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CommonDialog::setHook(Hook h)
{
    // An empty hook brings the real dialogs back.
    hook() = std::move(h);
}

QString CommonDialog::fileTitle() const
{
    return QFileInfo(m_fileName).fileName();
}

QStringList CommonDialog::qtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Takes the parts in pairs, so an unpaired last one is ignored. "Pictures|*.bmp;*.jpg" becomes
    // "Pictures (*.bmp *.jpg)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // Qt takes the patterns from the last parentheses; the description is shown alone
        // (HideNameFilterDetails), as the original shows it.
        result.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')'));
    }
    return result;
}

QString CommonDialog::withDefaultExt(const QString& name, const QString& ext)
{
    // An empty name or one ending in a slash names no file to extend.
    if (ext.isEmpty() || name.isEmpty() || name.endsWith(u'/'))
        return name;
    const QString ending = u'.' + ext;
    // Makes a second call harmless: "a.MON" with "mon" stays as it is. A save name from the real
    // dialog does pass through here twice, in accept() and in finish().
    if (name.endsWith(ending, Qt::CaseInsensitive))
        return name;
    return name + ending;
}

QString CommonDialog::startFolder() const
{
    const QFileInfo file(m_fileName);
    // The folder of the current file name comes first, if absolute and existing: "/pics/beach"
    // starts in "/pics" even when an initial folder is set.
    if (!m_fileName.isEmpty() && file.isAbsolute() && file.dir().exists())
        return file.isDir() ? file.absoluteFilePath() : file.absolutePath();
    if (!m_initDir.isEmpty()) {
        const QFileInfo init(m_initDir);
        if (init.isDir())
            return init.absoluteFilePath();
        // An initial folder that does not exist falls back to its parent: "/data/new" starts in
        // "/data".
        if (init.dir().exists())
            return init.absolutePath();
    }
    return QDir::currentPath();
}

CommonDialog::Request CommonDialog::request(Kind kind) const
{
    // A dialog is a yield: none appears once the main window has gone.
    if (isProgramEnding())
        throw ProgramEnding();
    // Filled by position, so the order must match the members of Request.
    return Request{kind,    m_fileName, m_filter,      m_filterIndex, m_initDir,
                   m_flags, m_color,    m_dialogTitle, m_defaultExt};
}

void CommonDialog::finish(const Request& req, const Answer& answer)
{
    // The program may have ended while the dialog was open; nothing is stored in that case.
    if (isProgramEnding())
        throw ProgramEnding();
    if (!answer.accepted) {
        // Without the cancel error a Cancel returns quietly and leaves the settings unchanged, so
        // the caller cannot tell it from acceptance of the same name.
        if (m_cancelError)
            throw VbError(kErrCancel);
        return;
    }
    switch (req.kind) {
    case Kind::Open:
    case Kind::Save:
        // A hook's answer has not been through FileDialog::accept(), so the extension is added
        // here as well.
        m_fileName = req.kind == Kind::Save ? withDefaultExt(answer.fileName, req.defaultExt)
                                            : answer.fileName;
        // 0 means that no filter was recognised, and the earlier index stays.
        if (answer.filterIndex > 0)
            m_filterIndex = answer.filterIndex;
        break;
    case Kind::Color:
        // Keeps the low 24 bits, one byte for each colour component.
        m_color = answer.color & 0xFFFFFF;
        break;
    case Kind::Printer:
        // The choice is held by the QPrinter the dialog worked on, so there is nothing to copy.
        break;
    }
}

CommonDialog::Answer CommonDialog::runFileDialog(const Request& req, QWidget* parent)
{
    FileDialog dialog(dialogParent(parent), req.defaultExt);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const bool save = req.kind == Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Turns off both overwrite questions, Qt's and the one in accept(), which tests the same
    // option.
    if (save && !(req.flags & cdlOFNOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!req.dialogTitle.isEmpty())
        dialog.setWindowTitle(req.dialogTitle);
    else
        dialog.setWindowTitle(save ? QStringLiteral("Save As") : QStringLiteral("Open"));
    const QStringList filters = qtNameFilters(req.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Filter indexes count from 1. With three filters, 0 becomes 1 and 7 becomes 3.
        const int index = std::clamp(req.filterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    dialog.setDirectory(startFolder());
    const QFileInfo file(req.fileName);
    // Only the bare name is selected, because the folder has just been set; a folder's own name is
    // not offered as a file.
    if (!req.fileName.isEmpty() && !file.isDir())
        dialog.selectFile(file.fileName());
    // Acceptance without a name counts as Cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFile().isEmpty())
        return Answer::cancel();
    // With the details hidden, Qt may report the filter as shown rather than as given.
    const QString selected = dialog.selectedNameFilter().simplified();
    int chosenFilter = 0;
    for (qsizetype i = 0; i < filters.size() && chosenFilter == 0; ++i) {
        // The text before the last " (" is what the dialog displays: "*.bmp (*.bmp)" is shown as
        // "*.bmp". Both forms are compared, and the first match gives the index, counted from 1.
        const QString shown =
            filters[i].left(filters[i].lastIndexOf(QLatin1String(" ("))).simplified();
        if (selected == filters[i].simplified() || selected == shown)
            chosenFilter = static_cast<int>(i) + 1;
    }
    return Answer::file(QDir::toNativeSeparators(dialog.chosenFile()), std::max(chosenFilter, 0));
}

void CommonDialog::showOpen(QWidget* parent)
{
    const Request req = request(Kind::Open);
    finish(req, hook() ? hook()(req) : runFileDialog(req, parent));
}

void CommonDialog::showSave(QWidget* parent)
{
    const Request req = request(Kind::Save);
    finish(req, hook() ? hook()(req) : runFileDialog(req, parent));
}

void CommonDialog::showColor(QWidget* parent)
{
    const Request req = request(Kind::Color);
    // Stays as constructed when the dialog is rejected, so a default Answer must count as not
    // accepted.
    Answer answer;
    if (hook()) {
        answer = hook()(req);
    } else {
        // Opens on the stored colour, which a Cancel leaves in place.
        QColorDialog dialog(toQColor(m_color), dialogParent(parent));
        dialog.setOption(QColorDialog::DontUseNativeDialog, true);
        if (!m_dialogTitle.isEmpty())
            dialog.setWindowTitle(m_dialogTitle);
        if (dialog.exec() == QDialog::Accepted)
            answer = Answer::colour(fromQColor(dialog.selectedColor()));
    }
    finish(req, answer);
}

void CommonDialog::showPrinter(QWidget* parent, QPrinter* printer)
{
    const Request req = request(Kind::Printer);
    Answer answer;
    if (hook()) {
        answer = hook()(req);
    } else {
        // A printer passed by the caller receives the settings; otherwise the object's own is used
        // and, if need be, created here.
        QPrintDialog dialog(printer ? printer : &this->printer(), dialogParent(parent));
        if (dialog.exec() == QDialog::Accepted)
            answer = Answer::ok();
    }
    finish(req, answer);
}
