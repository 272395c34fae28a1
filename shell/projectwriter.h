#pragma once

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

// Saving a project, the steps "Save a Project" (main window) and "Save project" (a montage
// window's popup) share: the save dialog, the recent entry, the project file and the
// companion bitmap beside it.

// The project name proposed for a first file: the name up to and including the first "."
// of its file name, then "mon"; a file name without "." gets ".mon" (/pics/scene01.jpg
// proposes /pics/scene01.mon; a folder's own dots are kept).
QString proposedProjectName(const QString& firstFile);

// What one save needs besides the dialog: the procedure's name for the generic message; the
// proposed name (asked for in the dialog's setup stage, where the main window may complete
// its first-file box) and the initial folder (empty: left as it is); and, once the name is
// chosen, the properties text and the picture to write (read then, so they belong together).
struct ProjectSaveRequest
{
    QString procName;
    std::function<QString()> proposedName;
    QString initDir;
    std::function<QString()> propertiesText;
    std::function<QImage()> picture;
};

// Runs the save with its stages: 8000 (dialog setup: the generic message), 8300 (the
// dialog and the recent entry: Cancel ends silently), 8500 (the files: the writing message).
// Both files are written whole and synced before either replaces its old one (the bitmap
// first, the project right after it), so a failure while writing leaves the previous
// project and its bitmap whole. Memory that runs out is said as such. A name holding a
// line break, or one whose companion would be the project itself, is refused with the
// writing message.
void saveProjectAs(QWidget* parent, const ProjectSaveRequest& request);

// The filter of the project dialogs.
QString projectDialogFilter();
