/*
 * Moves pictures from the series decoder into the source windows and handles the windows, ignore
 * items and recent entries around them. loadSourcePicture records the path, file identity and
 * pixel key of what it put in a window; shownPictures later compares that record with the window's
 * present picture before offering it back to the decoder. Both use one static table indexed by
 * window number, which shownPictures reads from slot 1 on.
 */
#include "shell/seriessteps.h"

#include "engine/fileexists.h"
#include "engine/modulepoint.h"
#include "engine/seriesname.h"
#include "output/formpicture.h"
#include "output/offsetmarkers.h"
#include "output/picturewindows.h"
#include "platform/forms/menus.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/shape.h"
#include "platform/runtime/vberror.h"
#include "platform/system/picturebuffer.h"
#include "platform/system/seriesdecoder.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/recentfiles.h"
#include "shell/settingsfile.h"
#include "shell/settingskeys.h"

#include <QAction>
#include <QLineEdit>
#include <array>
#include <exception>
#include <set>

namespace SeriesSteps {

namespace {

// A step that may fail is skipped; only the program's end unwinds.
template <typename F> void skipOnFailure(F&& step)
{
    try {
        step();
    } catch (const VbError&) {
    } catch (const std::bad_alloc&) {
    }
}

// The file each source window's picture was decoded from, and that picture's key.
struct ShownPicture
{
    QString path;
    FileIdentity identity;
    // QImage's cacheKey as the box reported it after taking the picture. A different key later
    // means the box holds another image or changed pixels, so the record no longer describes it.
    qint64 key = 0;
};
std::array<ShownPicture, kPictureWindowSlots>& shown()
{
    // Built on first use and kept until the program exits, so a record can outlive the picture it
    // describes; it counts only after the checks in shownPictures.
    static std::array<ShownPicture, kPictureWindowSlots> table;
    return table;
}

} // namespace

IgnoreMarks ignoreMarks(const FormMontage& main)
{
    IgnoreMarks marks{};
    for (int i = 0; i < 10; ++i)
        marks[static_cast<std::size_t>(i)] = main.isIgnoreChecked(i);
    return marks;
}

void setIgnoreItemVisible(FormMontage& main, int k, bool visible)
{
    if (k < 1 || k > 10)
        return;
    // Picture numbers start at 1 and the menu array at 0, so picture 10 is item 9. A null item is
    // passed over.
    if (QAction* item = main.mnuignoreImage[static_cast<std::size_t>(k - 1)])
        setMenuVisible(item, visible);
}

PictureBox& sourcePictureBox(int k)
{
    return *pictureWindow(k).PictureFile;
}

Shape& outerTargetCircle(int k)
{
    return *pictureWindow(k).Shape1[0];
}

void hideSourceWindows(FormMontage& main)
{
    for (int k = 1; k < kPictureWindowSlots; ++k) {
        skipOnFailure([&] {
            if (pictureWindowLoaded(k))
                pictureWindow(k).hide();
        });
        // A step of its own, so a window that fails to hide does not leave its ignore item
        // showing.
        if (k <= 10)
            skipOnFailure([&] { setIgnoreItemVisible(main, k, false); });
    }
}

void closeResultWindows()
{
    for (int w = 0; w < kUsedWindowSlots; ++w) {
        // The two unloads are guarded separately: if the first fails, the second still runs for
        // the same slot.
        skipOnFailure([&] { unloadUsedWindow(w); });
        skipOnFailure([&] { unloadMontageWindow(w); });
    }
    skipOnFailure([] { unloadPreviewWindow(); });
}

QStringList seriesFileNames(const SeriesName& name, int seriesBase)
{
    QStringList names;
    try {
        for (int k = 1; k <= kMaxSeriesPictures; ++k)
            names << pictureFileName(name, seriesBase, k);
    } catch (const VbError&) {
        // A number beyond 16 bits: the loop that takes the pictures meets the same failure.
    }
    return names;
}

bool pictureBeyondTheLimitExists(const SeriesName& name, int seriesBase)
{
    try {
        return regularFileExists(pictureFileName(name, seriesBase, kMaxSeriesPictures + 1));
    } catch (const VbError&) {
        return false; // its number would not fit 16 bits: there is none
    }
}

std::vector<SeriesDecoder::Known> shownPictures()
{
    std::vector<SeriesDecoder::Known> known;
    for (int k = 1; k < kPictureWindowSlots; ++k) {
        SeriesDecoder::Known entry;
        const ShownPicture& s = shown()[static_cast<std::size_t>(k)];
        if (pictureWindowLoaded(k) && s.identity.isValid()) {
            const QImage& picture = sourcePictureBox(k).picture();
            if (!picture.isNull() && picture.cacheKey() == s.key)
                entry = {s.path, s.identity, picture};
        }
        // Pushed even when empty, so that position k - 1 of the result stands for window k.
        known.push_back(std::move(entry));
    }
    return known;
}

qint64 heldPictureBytes()
{
    std::set<const uchar*> seen;
    qint64 total = 0;
    const auto count = [&](const PictureBox& box) {
        // QImages that share pixels return the same constBits address, so the set lets a buffer
        // count only at its first appearance: two boxes sharing a 3,000,000-byte image add
        // 3,000,000, not 6,000,000.
        for (const QImage* image : box.heldImages())
            if (!image->isNull() && seen.insert(image->constBits()).second)
                total += image->sizeInBytes();
    };
    for (int k = 1; k < kPictureWindowSlots; ++k)
        if (pictureWindowLoaded(k))
            count(*pictureWindow(k).PictureFile);
    if (mainMontageWindowLoaded())
        count(*mainMontageWindow().PictureFile);
    for (int w = 0; w < kMontageWindowSlots; ++w)
        if (montageWindowLoaded(w))
            count(*montageWindow(w).PictureFile);
    // The stores' blocks of their own only: a block that reads a window's picture in place
    // is that picture's memory, counted above.
    const ModulePoint& stores = pixelModule();
    total += static_cast<qint64>(stores.sourcePixels().ownBlockBytes() +
                                 stores.montagePixels().ownBlockBytes() +
                                 stores.previewPixels().ownBlockBytes() + idlePictureBufferBytes());
    return total;
}

void loadSourcePicture(SeriesDecoder& decoder, int k, const QString& fileName)
{
    // The decoder raises before the window is touched: a picture that cannot be read leaves
    // it as it was. The box keeps its pictures in blue-green-red order, as decoded, so it
    // shares the decoded pixels instead of copying them.
    FileIdentity identity;
    QImage picture = decoder.take(k, &identity);
    picture.convertTo(PictureBox::kFormat);
    FormPicture& window = pictureWindow(k);
    window.PictureFile->setPicture(picture);
    // Recorded only once the box has taken the picture, and with the key read back from the box,
    // because that is the image shownPictures compares against.
    shown()[static_cast<std::size_t>(k)] = {fileName, identity,
                                            window.PictureFile->picture().cacheKey()};
    window.setCaption(sourceWindowCaption(k, fileName));
}

void restoreSourceWindow(FormMontage& main, int k)
{
    FormPicture& window = pictureWindow(k);
    if (window.windowStateVb() != 0) {
        window.showModeless(&main);
        setIgnoreItemVisible(main, k, true);
    }
    // The reset comes last because the test above needs the state the user left; after it, a
    // minimised window would look like a normal one.
    window.setWindowStateVb(0);
}

void placeSourceWindow(FormMontage& main, int k, float w, float h)
{
    const MainModule& mm = mainModule();
    // The sums below are in pixels and become twips by the factor tpp. With tpp 15, window 3 gets
    // left = 2 * 20 * 15 = 600, and a picture 640 wide with frameHeight 4 gets width = (8 + 640) *
    // 15 = 9720. The top uses k rather than k - 1, so window 1 already sits 20 pixels below the
    // box and bars.
    const double tpp = mm.twipsPerPixel;
    const int boxTop = main.textFileName->y();
    const int boxHeight = main.textFileName->height();
    const double left = (k - 1) * 20.0 * tpp;
    const double top = (boxTop + boxHeight + mm.captionHeight + mm.menuHeight + 20.0 * k) * tpp;
    const double width = (2.0 * mm.frameHeight + w) * tpp;
    const double height = (mm.captionHeight + h + 2.0 * mm.dlgFrameHeight) * tpp;
    FormPicture& window = pictureWindow(k);
    window.setOuterGeometryTwips(left, top, width, height);
    window.showModeless(&main);
    setIgnoreItemVisible(main, k, true);
}

void blankRecentEntries(const QString& completed)
{
    changeRecentList([&completed](const RecentList& list, std::vector<int>* changed) {
        RecentList out = list;
        // The places are worked out from the list passed in, which may differ from the menu when
        // another copy of the program has written the file. A blanked entry keeps its place:
        // nothing moves up, and only the blanked keys are reported for writing.
        for (int j : recentEntriesToBlank(list, completed)) {
            out[static_cast<std::size_t>(j)].clear();
            if (changed)
                changed->push_back(j);
        }
        return out;
    });
}

void restoreTargetColour()
{
    setTargetColor(static_cast<double>(SettingsFile().readTargetColor()));
}

} // namespace SeriesSteps
