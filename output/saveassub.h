#pragma once

#include <QImage>
#include <QString>

class Form;
class Stage;

// Saving the picture of a source or montage window to a file the user names in the save
// dialog. The last three characters of the name decide the format: "jpg" (any case) a JPEG
// file made by the converter program from a temporary bitmap, "gif" a GIF file written by
// the GIF save window, anything else a BMP file under exactly the name chosen.
//
// Handles every failure itself: Cancel ends it silently, a failed save shows the generic
// message, and an existing file of that name is left whole by a save that failed.
void SaveAsSub(Form& window, const QString& suffix);

// The main window's "Save Montage As": SaveAsSub with the taskbar hidden from before the
// dialog until the save has ended, whatever the format.
void saveMainMontage(Form& window);

// The JPEG way: the picture to a new temporary bitmap, the converter of the program folder
// run on it (waited for, at most kConverterLimitMs), the bitmap removed. Throws VbError when
// no JPEG file came of it; the stage tells how far it got (8500 up to the converter's start).
void saveJpegFile(const QImage& picture, const QString& target, Stage& stage);

// The window whose picture the GIF save window is writing; none outside such a save.
Form* gifForm();

// The name the save dialog proposes: the caption's part after " -- " (source windows) or
// after " image from " (the main montage window), else the whole caption; cut before the
// first "." of its last path component; then the suffix.
QString proposedSaveName(const QString& caption, const QString& suffix);

// The path cut just before the first "." of its last component; unchanged without one.
QString cutAtFirstDotOfName(const QString& path);

enum class SaveFormat { Bmp, Jpeg, Gif };
SaveFormat saveFormatOf(const QString& fileName);

// The converter program in the program folder.
QString jpegConverterPath(const QString& appFolder);

// How long a JPEG save waits for the converter before it gives up.
inline constexpr int kConverterLimitMs = 60000;

// The texts of the GIF questions, for a picture of w x h pixels.
QString gifPaletteQuestion();
QString gifPaletteQuestionTitle();
QString gifSizeQuestion(int w, int h);
QString gifSizeQuestionTitle();
