// "Compare All Exposure Methods": one montage per method, each kept in its own pair of
// windows with its properties text, scored by its seams; the smoothest is copied into the
// main montage window and named.
#include "output/picturewindows.h"
#include "platform/forms/doevents.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/pointer.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/searchrun.h"
#include "shell/windowmenus.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The increment the comparison scores every montage with, whatever it was made with.
constexpr int kCompareIncrement = 10;

// A block copy of a picture box's picture into another's at its top-left corner, as wide
// and high as the source box. The copy shares the pixels until either side draws again.
void copyPictureBlock(const PictureBox& from, PictureBox& to)
{
    to.setPicture(from.image());
}

// Originating-image window w and montage window w of pass w: captioned with the method,
// each pair 80 pixels right of and one caption bar and two dialog frames below the last, the
// montage window that much below its originating-image window and in front of it.
// `last` is where pass w - 1 put its originating-image window, for when the user has closed
// that window since.
void placeMethodWindows(FormMontage& main, int w, const QString& caption, TwipsRect& last)
{
    const MainModule& mm = mainModule();
    const double tpp = mm.twipsPerPixel;
    const double step = (mm.captionHeight + 2.0 * mm.dlgFrameHeight) * tpp;

    const FormUsed& mainUsed = mainUsedWindow();
    FormUsed& used = usedWindow(w);
    QFont labelFont = used.LabelUsed->font();
    labelFont.setPointSizeF(mainUsed.LabelUsed->font().pointSizeF());
    used.LabelUsed->setFont(labelFont);
    used.setLabelText(mainUsed.LabelUsed->text());
    if (w == 0) {
        used.setOuterGeometryTwips(mainUsed.leftTwips() + 80 * tpp, mainUsed.topTwips(),
                                   mainUsed.widthTwips(), mainUsed.heightTwips());
    } else {
        const TwipsRect before = usedWindowLoaded(w - 1) ? usedWindow(w - 1).geometryTwips() : last;
        used.setOuterGeometryTwips(before.left + 80 * tpp, before.top + step, mainUsed.widthTwips(),
                                   mainUsed.heightTwips());
    }
    last = used.geometryTwips();
    used.setCaption(caption);
    if (mm.prefs.showOriginatingImage != 0)
        used.showModeless(&main);
    else
        used.hide();

    const FormMontagePicture& mainMontage = mainMontageWindow();
    FormMontagePicture& montage = montageWindow(w);
    montage.setOuterGeometryTwips(used.leftTwips(), used.topTwips() + step,
                                  mainMontage.widthTwips(), mainMontage.heightTwips());
    montage.PictureFile->setGeometry(mainMontage.PictureFile->geometry());
    montage.setCaption(used.caption());
    // The block copy goes in before the window is shown, with nothing to see in between:
    // shown first, the box would make and fill a montage-sized image of its own for the new
    // size only to drop it for the copy.
    copyPictureBlock(*mainMontage.PictureFile, *montage.PictureFile);
    montage.showModeless(&main);
    montage.raise();

    used.LabelUsed->move(mm.frameHeight, mm.dlgFrameHeight);
}

// The end both ways out share: the Window menus, the method mark, the first-file box and the
// focus. The best montage is raised after the focus moves: a window manager that raises the
// window it focuses would otherwise put the main window, which covers the screen, over it.
void finishComparison(FormMontage& main, int method, bool showBest)
{
    MainModule& mm = mainModule();
    refreshWindowMenus();
    if (method >= 0)
        main.setMethodChecked(method, true);
    mm.montagePass = 0;
    main.textFileName->setText(mm.firstFileName);
    main.activateWindow();
    main.setFocus();
    if (showBest && mainMontageWindowLoaded())
        mainMontageWindow().raise();
}

} // namespace

void FormMontage::mnuAllMethods_Click()
{
    MainModule& mm = mainModule();
    SearchRun run(*this);
    mm.bestScore = 32000.0f;
    const int remembered = run.firstCheckedMethod();
    checkOnlyMethod(*this, -1);

    TwipsRect lastUsed;
    for (int pass = 1; pass <= 7; ++pass) {
        const int m = 7 - pass;
        const int w = pass - 1;
        mm.montagePass = static_cast<std::int16_t>(pass);
        setMethodChecked(m, true);
        const MontageRunEnd end = CommandGo_Click();
        setPointer(Pointer::Hourglass);
        setMethodChecked(m, false);
        if (end != MontageRunEnd::Completed) {
            // The run has shown why; the windows of the passes before it stay.
            run.restoreChoices();
            finishComparison(*this, -1, false);
            return;
        }

        placeMethodWindows(*this, w,
                           menuCaption(mnusimpleCol[static_cast<std::size_t>(m)]) +
                               QStringLiteral(" used."),
                           lastUsed);
        mm.propertiesStrings[static_cast<std::size_t>(w)] = mm.propertiesString;
        if (previewWindowLoaded())
            previewWindow().raise();
        doEvents();

        const float score = evaluateImage(kCompareIncrement);
        if (score < mm.bestScore) {
            mm.bestScore = score;
            mm.bestMethod = static_cast<std::int16_t>(m);
        }
    }
    setPointer(Pointer::Default);

    // The main montage window shows the best montage and describes it, so a project saved
    // from it matches its picture.
    const int best = 6 - mm.bestMethod;
    copyPictureBlock(*montageWindow(best).PictureFile, *mainMontageWindow().PictureFile);
    mm.propertiesString = mm.propertiesStrings[static_cast<std::size_t>(best)];

    msgBox(QStringLiteral("I think the best Montage Method is '") +
               menuCaption(mnusimpleCol[static_cast<std::size_t>(mm.bestMethod)]) +
               QStringLiteral("'."),
           vbExclamation | vbOKOnly, QStringLiteral("You can also compare the images visually"));

    finishComparison(*this, remembered, true);
}
