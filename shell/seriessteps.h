#pragma once

#include "engine/ignoremarks.h"
#include "engine/seriesname.h"
#include "platform/system/seriesdecoder.h"

#include <QString>
#include <QStringList>
#include <vector>

class FormMontage;
class PictureBox;
class Shape;

// The steps that "Load Image Files" and "Create Image" share: what they read from the main
// window and what they do to the source windows.
namespace SeriesSteps {

// The ignore marks of pictures 1 to 10, and showing or hiding picture k's item (k <= 10).
IgnoreMarks ignoreMarks(const FormMontage& main);
void setIgnoreItemVisible(FormMontage& main, int k, bool visible);

// The picture box of source window k and its outer target circle.
PictureBox& sourcePictureBox(int k);
Shape& outerTargetCircle(int k);

// Hides source windows 1 to 30 and the ten ignore items; each step that fails is skipped.
void hideSourceWindows(FormMontage& main);
// Closes the extra originating-image and montage windows and the preview window; each
// step that fails is skipped.
void closeResultWindows();

// The files of pictures 1 to 30 of a series, as far as their names can be built: what the
// series decoder works through ahead of the loop that takes the pictures.
QStringList seriesFileNames(const SeriesName& name, int seriesBase);

// Whether the series goes on past its 30th picture: the limit message is for a series that
// has a 31st file, not for one of exactly 30.
bool pictureBeyondTheLimitExists(const SeriesName& name, int seriesBase);

// What source windows 1 to 30 show, for the decoder to give back undecoded while its file
// is unchanged: the pictures that loadSourcePicture put there and that are still there.
std::vector<SeriesDecoder::Known> shownPictures();

// The bytes the program's own pictures hold now: the pictures of the source and montage
// windows (each buffer once, however many boxes share it), the pixel stores and the picture
// buffers kept for reuse. A new series takes them over as it loads.
qint64 heldPictureBytes();

// Puts picture k of the series, taken from the decoder, into its source window and captions
// the window "Image k -- path". Raises what the picture loader raises (53, 70, 75, 481, 7) and
// SeriesOverBudget; a picture that cannot be had leaves the window as it was.
void loadSourcePicture(SeriesDecoder& decoder, int k, const QString& fileName);

// A source window the user minimised or maximised comes back visible and normal, with its
// ignore item; any other is set to normal without being shown.
void restoreSourceWindow(FormMontage& main, int k);

// Moves source window k to its cascade place (20 pixels right of and below window k - 1,
// under the first-file box) with the outer size of a w x h picture, and shows it owned by the
// main window with its ignore item.
void placeSourceWindow(FormMontage& main, int k, float w, float h);

// Blanks the recent-file entries that are the completed first name, in the list as stored
// (changeRecentList) and in the menu.
void blankRecentEntries(const QString& completed);

// The colour stored under "Target color" (missing: 0) onto every target marker.
void restoreTargetColour();

} // namespace SeriesSteps
