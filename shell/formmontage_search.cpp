// The increment searches ("Evaluate Increments" and "Evaluate Increments and all Exposure
// Methods", both behind hidden items) and the seam score they and the method comparison
// rank montages by.
#include "engine/modulepoint.h"
#include "engine/seamscore.h"
#include "output/picturewindows.h"
#include "platform/forms/doevents.h"
#include "platform/forms/menus.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/vbnumber.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/searchrun.h"

#include <QLineEdit>

namespace {

const QString kAllQuestion = QStringLiteral(
    "I am about to examine all the Montage creation Methods, with a range of increments, to "
    "determine which I think looks best.   This may take a considerable time.   Do you want to "
    "continue? ");
const QString kAllQuestionTitle =
    QStringLiteral("It's all automatic, but the time depends on your computer speed.");
const QString kWellDone = QStringLiteral("well done!");

// The largest increment a search tries: a sixth of the montage's width, at most 200.
int largestIncrement(float montageWidth)
{
    return montageWidth >= 1200 ? 200 : cint(static_cast<double>(montageWidth) / 6.0);
}

// The highest checked method item, -1 when none is.
int highestCheckedMethod(const FormMontage& main)
{
    for (int k = 6; k >= 0; --k)
        if (main.isMethodChecked(k))
            return k;
    return -1;
}

struct IncrementLoop
{
    bool completed = true; // false: a run did not complete and the loop stopped there
    int tried = 0;         // increments whose montage was made and scored
};

// Increments 10, 20, ... up to the largest, each montage made and scored; the lowest score
// so far is kept in the best result. On its own the first run reloads the series and the
// later ones (pass 6) reuse it; as a pass of the search over all methods montagePass is the
// pass and stays so.
IncrementLoop searchIncrements(FormMontage& main, bool onItsOwn)
{
    MainModule& mm = mainModule();
    if (mm.montagePass <= 1) {
        mm.bestScore = 32000.0f;
        mm.bestIncrement = 0;
    }
    IncrementLoop loop;
    const int largest = largestIncrement(mm.montageWidth);
    for (int inc = 10; inc <= largest; inc += 10) {
        if (onItsOwn && inc > 10)
            mm.montagePass = 6;
        main.TextIncrement->setText(plainForm(inc));
        doEvents();
        mm.evaluating = true;
        const MontageRunEnd end = main.CommandGo_Click();
        mm.evaluating = false;
        if (end != MontageRunEnd::Completed) {
            loop.completed = false;
            return loop;
        }
        ++loop.tried;
        doEvents();
        const float score = main.evaluateImage(inc);
        if (score < mm.bestScore) {
            mm.bestIncrement = static_cast<std::int16_t>(inc);
            mm.bestScore = score;
            if (const int m = highestCheckedMethod(main); m >= 0)
                mm.bestMethod = static_cast<std::int16_t>(m);
        }
    }
    return loop;
}

QString methodItemCaption(const FormMontage& main, int m)
{
    return m >= 0 && m < 7 ? menuCaption(main.mnusimpleCol[static_cast<std::size_t>(m)])
                           : QString();
}

} // namespace

float FormMontage::evaluateImage(int increment)
{
    const MainModule& mm = mainModule();
    return seamScore(pixelModule().montagePixels(), kMainMontageStoreSlot, mm.montageWidth,
                     mm.montageHeight, increment);
}

void FormMontage::mnuEvaluate_Click()
{
    MainModule& mm = mainModule();
    const bool onItsOwn = mm.montagePass == 0;
    SearchRun run(*this);
    const IncrementLoop loop = searchIncrements(*this, onItsOwn);
    if (!loop.completed) {
        run.restoreChoices();
        return;
    }
    // A single increment is its own best; none tried leaves nothing to report.
    if (!onItsOwn || mm.montagePass != 6)
        return;

    TextIncrement->setText(plainForm(static_cast<int>(mm.bestIncrement)));
    const MontageRunEnd end = CommandGo_Click();
    doEvents();
    mm.montagePass = 0;
    if (end != MontageRunEnd::Completed) {
        run.restoreChoices();
        return;
    }
    msgBox(QStringLiteral("I think the best increment for this '") +
               methodItemCaption(*this, mm.bestMethod) + QStringLiteral("' Montage Method is ") +
               signForm(static_cast<int>(mm.bestIncrement)) + u'.',
           vbExclamation | vbOKOnly, kWellDone);
}

void FormMontage::mnuEvaluateAll_Click()
{
    if (msgBox(kAllQuestion, vbOKCancel | vbQuestion, kAllQuestionTitle) != vbOK)
        return;
    MainModule& mm = mainModule();
    SearchRun run(*this);
    int tried = 0;
    for (int pass = 1; pass <= 7; ++pass) {
        checkOnlyMethod(*this, 7 - pass);
        mm.montagePass = static_cast<std::int16_t>(pass);
        const IncrementLoop loop = searchIncrements(*this, false);
        if (!loop.completed) {
            run.restoreChoices();
            return;
        }
        tried += loop.tried;
    }
    mm.montagePass = 0;
    // No increment fits a montage narrower than 57 pixels: there is no best to make.
    if (tried == 0) {
        run.restoreChoices();
        return;
    }

    TextIncrement->setText(plainForm(static_cast<int>(mm.bestIncrement)));
    checkOnlyMethod(*this, mm.bestMethod);
    const MontageRunEnd end = CommandGo_Click();
    doEvents();
    if (end != MontageRunEnd::Completed) {
        run.restoreChoices();
        return;
    }
    msgBox(QStringLiteral("I think the best Montage Method is  '") +
               methodItemCaption(*this, mm.bestMethod) +
               QStringLiteral("'  used with an increment of ") +
               signForm(static_cast<int>(mm.bestIncrement)) + u'.',
           vbExclamation | vbOKOnly, kWellDone);
    activateWindow();
    setFocus();
}
