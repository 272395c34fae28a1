#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

// Handing a window's picture on: to the clipboard, and to the desktop's image program
// through a temporary bitmap in the private temporary folder.

// Writes the picture as a 24-bit bitmap into a temporary file that was just created for it
// (createTemporaryBitmap): straight into place, since no reader or older content can be
// harmed, and without waiting for the disk. False on any failure; VbError 7 when the memory
// for its rows cannot be had.
bool writeTemporaryBitmap(const QImage& picture, const QString& path);

// Empties the clipboard and puts the picture on it as a bitmap.
void copyPictureToClipboard(const QImage& picture);

// Writes the picture to a new temporary bitmap and asks the desktop to open it, then waits
// 3 seconds while window events run. When no program on the desktop opens it (no opener, no
// program for bitmaps, the opener failing) the wait ends and noImageProgramText() is shown;
// any other failure is passed over silently. The bitmap stays until the program ends (a
// slow editor still finds it). Returns the bitmap's path, or "" when none could be written.
QString openPictureInEditor(const QImage& picture);

// The message when no program opens the picture, and its title.
QString noImageProgramText();
QString noImageProgramTitle();

// About 3 seconds on the monotonic clock, letting window events run meanwhile; ends early
// once `over` (looked at before every yield) says so.
void waitThreeSeconds(const std::function<bool()>& over = {});

// The editor bitmaps this run has made and not yet removed.
QStringList editorBitmaps();
// Removes them (program end).
void removeEditorBitmaps();
// Removes the temporary bitmaps earlier runs left in the private folder, unless another
// run of the program is still using it (start-up). Returns how many went.
int removeLeftoverTemporaryBitmaps();
