/*
 * Builds the preferences window in code and moves settings between its controls, the settings file
 * and the preferences the running program shares. Loading fills the controls, partly from the file
 * and partly from the shared preferences; activation rereads the load-images tick. Most edits stay
 * in the controls until OK writes them out and unloads the window, but a new target colour and a
 * smoothing reset take effect at once. Hidden controls take part in loading and saving like the
 * shown ones. Boxes and scroll bars are paired by change handlers, and most load and save steps
 * are isolated so that one failure does not stop the rest.
 */
#include "shell/formpreferences.h"

#include "output/offsetmarkers.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/eventhandler.h"
#include "platform/forms/fonts.h"
#include "platform/forms/menus.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/screeninfo.h"
#include "platform/forms/windowslot.h"
#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"
#include "shell/desktopentries.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/settingsfile.h"
#include "shell/settingskeys.h"
#include "shell/startupseams.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>
#include <optional>

namespace {

const char* const kBoxFont = "Arial Unicode MS";
const char* const kButtonFont = "Times New Roman";
const QString kMethodTip = QStringLiteral("Set the default method for making the Montage");
const QString kIncrementTip = QStringLiteral("Set the default increment size");
const QString kUsedTip =
    QStringLiteral("When you create a Montages do you want want to see which pictures the final "
                   "picture was created from?");

// A function-local static, so the slot comes into being on first use. The three free functions at
// the end of the file all go through it and thus share one window.
WindowSlot<FormPreferences>& preferencesSlot()
{
    static WindowSlot<FormPreferences> slot;
    return slot;
}

// Load and OK go on with their next step whatever one step meets.
template <class F> void attempt(F&& step)
{
    // A throw abandons the rest of that step only. What the step did before the throw stays done,
    // so the order of statements inside each step matters.
    try {
        step();
    } catch (const VbError&) {
    } catch (const std::exception&) {
    }
}

QString read(const char* key)
{
    return SettingsFile().read(QLatin1String(key));
}

// Drops the result of the write. CommandColor_Click calls SettingsFile itself because it has to
// know whether the write succeeded.
void writeNumber(const char* key, double value)
{
    SettingsFile().writeNumber(QLatin1String(key), value);
}

// A box and its scroll bar follow each other. The box moves the bar only to a value inside
// the bar's range; the bar rewrites the box only when they differ, so neither handler runs
// the other more than once per change.
void boxChanged(const QLineEdit* box, QScrollBar* bar)
{
    // The box may hold a hand-edited "1e309": it reads as an infinity, outside every range.
    const double v = StoredValue::number(box->text());
    // The range is tested on the double, before the cast, because casting an infinity or a huge
    // value to int is undefined. With the bar at 100, a box text of "20.5" moves it to 20,
    // barChanged rewrites the box as "20", and the next call finds both equal and stops. With the
    // bar already at 20, Qt emits no change and the box keeps "20.5".
    if (v >= bar->minimum() && v <= bar->maximum() && v != bar->value())
        bar->setValue(static_cast<int>(std::nearbyint(v)));
}

void barChanged(const QScrollBar* bar, QLineEdit* box)
{
    // Compares numbers, not texts, so a box that reads as the same value in another spelling is
    // left as it is.
    if (bar->value() != StoredValue::number(box->text()))
        box->setText(plainForm(bar->value()));
}

QCheckBox* checkBox(QWidget* parent, const QString& text, bool ticked, const QString& tip)
{
    auto* box = new QCheckBox(text, parent);
    setDesignFont(box, QLatin1String(kBoxFont), 9);
    box->setChecked(ticked);
    box->setToolTip(tip);
    return box;
}

QLineEdit* numberBox(QWidget* parent, const QString& tip)
{
    // No length limit: a box filled from the settings keeps every digit it is given, so OK
    // writes back what was read. These boxes never take typing.
    auto* box = new QLineEdit(QStringLiteral("20"), parent);
    setDesignFont(box, QLatin1String(kBoxFont), 9);
    box->setToolTip(tip);
    return box;
}

QScrollBar* scrollBar(QWidget* parent, int minimum, int maximum, int value)
{
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    // The range has to come first: a new scroll bar runs from 0 to 99 and would cut a larger
    // starting value down to 99.
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    return bar;
}

} // namespace

// The order matters: the size is set before the window is centred, and the controls get their
// first values before the handlers are connected, so building the window triggers none of them.
FormPreferences::FormPreferences() : Form(QStringLiteral("FormPreferences"))
{
    setCaption(designCaption());
    setBorderStyle(BorderStyle::Sizable);
    setFont(designFont(QLatin1String(kBoxFont), 9));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);
    setClientSizeTwips(10020, 7020);
    const ScreenInfo& screen = screenInfo();
    // Centres by the outer size, frame included: on a screen 28800 twips wide a window of 10080
    // starts at (28800 - 10080) / 2 = 9360.
    moveTwips((screen.widthTwips() - widthTwips()) / 2, (screen.heightTwips() - heightTwips()) / 2);
    buildShownControls();
    buildHiddenControls();
    connectHandlers();
    finishDesign();
}

// The controls are deleted by their Qt parents, so nothing is left to release here.
FormPreferences::~FormPreferences() = default;

QString FormPreferences::designCaption()
{
    return QStringLiteral("Preferences");
}

// Places the visible controls, in twips relative to the parent of each. The ticks, captions and
// colour given here last only until formLoad and formActivate fill in the real ones.
void FormPreferences::buildShownControls()
{
    QWidget* area = client();
    CheckLoadImages = addControl(
        checkBox(area, QStringLiteral("Load images on start up"), false,
                 QStringLiteral("When Brisquel starts up, do you want it to automatically load "
                                "the last images opened?")),
        QStringLiteral("CheckLoadImages"));
    placeTwips(CheckLoadImages, 480, 480, 6975, 375);
    CheckShortcut =
        addControl(checkBox(area,
                            QStringLiteral("Add a shortcut to 'Quorvix' on to the "
                                           "Desktop"),
                            true, QStringLiteral("Easy start Brisquel from a Desktop icon")),
                   QStringLiteral("CheckShortcut"));
    placeTwips(CheckShortcut, 480, 840, 6975, 375);
    CheckRight = addControl(
        checkBox(area,
                 QStringLiteral("Add  'Quorvix' to the Windows Explorer Right Mouse Click menu"),
                 true,
                 QStringLiteral("You can find an image file with Windows Explorer and right click "
                                "it to start Brisquel.    Older Windows versions have been known "
                                "to have problems with MS Office toolbar with this option")),
        QStringLiteral("CheckRight"));
    placeTwips(CheckRight, 480, 1200, 7455, 375);

    Frame1 = addControl(new QGroupBox(QStringLiteral("Default Exposure Method"), area),
                        QStringLiteral("Frame1"));
    setDesignFont(Frame1, QLatin1String(kBoxFont), 9);
    Frame1->setToolTip(kMethodTip);
    placeTwips(Frame1, 480, 2040, 3375, 3135);
    // Sharing the parent Frame1 makes the seven buttons exclude one another. The index k is also
    // the number OK stores as the method, so the order must match the method menu. The last button
    // starts at 360 + 360 * 6 = 2520 and ends at 2895, inside the frame's 3135.
    for (int k = 0; k < 7; ++k) {
        auto* option = new QRadioButton(QStringLiteral("Option"), Frame1);
        setDesignFont(option, QLatin1String(kBoxFont), 9);
        option->setToolTip(kMethodTip);
        OptionMontageMethod[k] =
            addControl(option, controlArrayName(QStringLiteral("OptionMontageMethod"), k));
        placeTwips(option, 240, 360 + 360 * k, 2800, 375);
    }

    PictureColor = addControl(new PictureBox(area), QStringLiteral("PictureColor"));
    PictureColor->setBackColor(0xC0C0C0);
    PictureColor->setToolTip(QStringLiteral("Current Offset color"));
    placeTwips(PictureColor, 600, 5940, 495, 255);

    CommandColor = addControl(new QPushButton(QStringLiteral("Change Target Color"), area),
                              QStringLiteral("CommandColor"));
    setDesignFont(CommandColor, QLatin1String(kButtonFont), 9);
    CommandColor->setToolTip(QStringLiteral("Set the default color for the Offset Targets"));
    placeTwips(CommandColor, 1440, 5880, 1815, 375);

    CommandOK =
        addControl(new QPushButton(QStringLiteral("OK"), area), QStringLiteral("CommandOK"));
    CommandOK->setToolTip(QStringLiteral("Press here to save changes and return to Brisquel"));
    placeTwips(CommandOK, 8400, 6240, 975, 375);
}

// These controls are out of sight but not idle: formLoad puts settings into them and OK writes
// back what they hold. Removing one means finding another carrier for its setting.
void FormPreferences::buildHiddenControls()
{
    QWidget* area = client();
    CheckUsed = addControl(
        checkBox(area,
                 QStringLiteral("Show the \"originating image\" window on creating a Montage"),
                 false, kUsedTip),
        QStringLiteral("CheckUsed"));
    placeTwips(CheckUsed, 480, 120, 6975, 375);
    CheckUsed->hide();

    // Its right edge lies beyond the client area, as designed.
    Frame2 = addControl(new QGroupBox(QStringLiteral("Smoothing Method"), area),
                        QStringLiteral("Frame2"));
    setDesignFont(Frame2, QLatin1String(kBoxFont), 9);
    Frame2->setToolTip(kMethodTip);
    placeTwips(Frame2, 5520, 2040, 5655, 3735);
    // Hiding the group box hides everything inside it, so the smoothing rows need no hide calls of
    // their own.
    Frame2->hide();

    CommandSmoothReset =
        addControl(new QPushButton(QStringLiteral("Reset Smoothing defaults"), Frame2),
                   QStringLiteral("CommandSmoothReset"));
    setDesignFont(CommandSmoothReset, QLatin1String(kButtonFont), 9);
    CommandSmoothReset->setToolTip(
        QStringLiteral("Press here to restore the original Smoothing sensitivity parameters"));
    placeTwips(CommandSmoothReset, 2760, 240, 2175, 375);

    CheckAutoSmooth =
        addControl(checkBox(Frame2, QStringLiteral("Automatically smooth the Montage when created"),
                            true, kUsedTip),
                   QStringLiteral("CheckAutoSmooth"));
    placeTwips(CheckAutoSmooth, 120, 840, 4935, 375);
    // Hidden in its own right as well, so showing Frame2 alone would not bring it back.
    CheckAutoSmooth->hide();

    static const char* const kLabels[4] = {
        "Sensitivity to swap based on improved smoothness",
        "Emphasis put on smoothness vs exposure",
        "Look at detailed areas vs background areas",
        "Sensitivity to replace regardless of exposure",
    };
    static const int kLabelWidths[4] = {4185, 3465, 3570, 3600};
    // Each row is a bar, a box and a label with the same index, 600 twips below the row before.
    // The fourth bar starts at 1200 + 1800 = 3000 and ends at 3495, within the frame.
    for (int k = 0; k < 4; ++k) {
        // The range of 1 to 100 limits the bar only: a box value of 0 or 150 stays in the box and
        // leaves the bar where it was.
        VScrollSmooth[k] = addControl(scrollBar(Frame2, 1, 100, k == 3 ? 10 : 100),
                                      controlArrayName(QStringLiteral("VScrollSmooth"), k));
        placeTwips(VScrollSmooth[k], 720, 1200 + 600 * k, 255, 495);
        TextSmooth[k] = addControl(numberBox(Frame2, kIncrementTip),
                                   controlArrayName(QStringLiteral("TextSmooth"), k));
        placeTwips(TextSmooth[k], 120, 1320 + 600 * k, 615, 285);
        auto* label = new QLabel(QString::fromLatin1(kLabels[k]), Frame2);
        setDesignFont(label, QLatin1String(kBoxFont), 9);
        LabelSmooth[k] = addControl(label, controlArrayName(QStringLiteral("LabelSmooth"), k));
        placeTwips(label, 1200, 1365 + 600 * k, kLabelWidths[k], 240);
    }

    Text1 = addControl(numberBox(area, kIncrementTip), QStringLiteral("Text1"));
    placeTwips(Text1, 480, 5160, 615, 285);
    Text1->hide();
    VScroll1 = addControl(scrollBar(area, 0, 32767, 16383), QStringLiteral("VScroll1"));
    placeTwips(VScroll1, 1080, 5040, 255, 495);
    VScroll1->hide();
    Label1 = addControl(new QLabel(QStringLiteral("Default Increment size"), area),
                        QStringLiteral("Label1"));
    setDesignFont(Label1, QLatin1String(kBoxFont), 9);
    placeTwips(Label1, 1560, 5205, 1830, 240);
    Label1->hide();
}

// Must run after both build methods, since it connects the controls they create.
void FormPreferences::connectHandlers()
{
    connect(CommandColor, &QPushButton::clicked, this,
            handlerSlot("CommandColor_Click", [this] { CommandColor_Click(); }));
    connect(CommandSmoothReset, &QPushButton::clicked, this,
            handlerSlot("CommandSmoothReset_Click", [this] { CommandSmoothReset_Click(); }));
    connect(CommandOK, &QPushButton::clicked, this,
            handlerSlot("CommandOK_Click", [this] { CommandOK_Click(); }));
    connect(Text1, &QLineEdit::textChanged, this,
            handlerSlot("Text1_Change", [this] { Text1_Change(); }));
    connect(VScroll1, &QScrollBar::valueChanged, this,
            handlerSlot("VScroll1_Change", [this] { VScroll1_Change(); }));
    // k is captured by value because the handlers run long after the loop variable is gone. It
    // tells the shared handler which row changed.
    for (int k = 0; k < 4; ++k) {
        connect(TextSmooth[k], &QLineEdit::textChanged, this,
                handlerSlot("TextSmooth_Change", [this, k] { TextSmooth_Change(k); }));
        connect(VScrollSmooth[k], &QScrollBar::valueChanged, this,
                handlerSlot("VScrollSmooth_Change", [this, k] { VScrollSmooth_Change(k); }));
    }
}

int FormPreferences::checkValue(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}

// Takes any nonzero value as a tick, while checkValue gives back only 0 or 1: a stored 2 shows as
// ticked and is written as 1 on OK.
void FormPreferences::setCheckValue(QCheckBox* box, int value)
{
    box->setChecked(value != 0);
}

// Method, originating image, increment and colour are read from the settings file; the other ticks
// and the smoothing values come from the preferences in memory. The load-images tick is left to
// formActivate.
void FormPreferences::formLoad()
{
    FormMontage& fm = formMontage();
    const PreferenceSettings& prefs = mainModule().prefs;
    for (int k = 0; k < 7; ++k)
        attempt([&] { OptionMontageMethod.at(k)->setText(menuCaption(fm.mnusimpleCol.at(k))); });
    attempt([&] {
        // A stored index outside the methods selects none; OK then leaves the key alone.
        const double index = std::nearbyint(val(read(SettingsKeys::kMontageMethod)));
        // Tested after rounding and before the cast to an index: 6.4 becomes 6 and is accepted,
        // 6.6 becomes 7 and is refused.
        if (index < 0 || index > 6)
            throw VbError(kErrSubscript);
        OptionMontageMethod.at(static_cast<size_t>(index))->setChecked(true);
    });
    attempt([&] {
        setCheckValue(CheckUsed, StoredValue::toInt16(read(SettingsKeys::kOriginatingImage)));
    });
    attempt([&] {
        // The box is filled before the strict conversion, so a stored text that fails to convert
        // or lies outside the bar's range still shows in the box, and OK works from it. Setting
        // the text already runs Text1_Change, so for an ordinary value the bar has moved by the
        // time setValue is reached.
        Text1->setText(read(SettingsKeys::kIncrement));
        const int v = cint(cdblStrict(Text1->text()));
        if (v < VScroll1->minimum() || v > VScroll1->maximum())
            throw VbError(kErrInvalidProperty);
        VScroll1->setValue(v);
    });
    attempt([&] {
        PictureColor->setBackColor(static_cast<std::int32_t>(
            StoredValue::toTargetColor(read(SettingsKeys::kTargetColor))));
    });
    setCheckValue(CheckShortcut, prefs.makeShortcut);
    setCheckValue(CheckRight, prefs.explorerMenu);
    setCheckValue(CheckAutoSmooth, prefs.autoSmooth);
    fillSmoothingBoxes();
}

// The hidden boxes show the sensitivities as the user set them: 100 - 100 x edgeFactor,
// 100 x focusFactor, diffFactor / 100 and 100 - 10 x edgefactor2.
void FormPreferences::fillSmoothingBoxes()
{
    // With the values of CommandSmoothReset_Click the boxes show 100 - 10 = 90, 10, 100 / 100 = 1
    // and 100 - 40 = 60. Each setText also runs the change handler, which brings the bar along.
    // CommandOK_Click holds the inverse formulas, and the two have to be changed together.
    const PreferenceSettings& p = mainModule().prefs;
    attempt([&] { TextSmooth[0]->setText(plainForm(100.0f - p.edgeFactor * 100.0f)); });
    attempt([&] { TextSmooth[1]->setText(plainForm(p.focusFactor * 100.0f)); });
    attempt([&] { TextSmooth[2]->setText(plainForm(p.diffFactor / 100.0)); });
    attempt([&] { TextSmooth[3]->setText(plainForm(100.0f - p.edgefactor2 * 10.0f)); });
}

void FormPreferences::formActivate()
{
    // Every return to the window reads the file again, undoing an unsaved tick.
    attempt([&] {
        setCheckValue(CheckLoadImages, StoredValue::toInt16(read(SettingsKeys::kLoadImages)));
    });
}

void FormPreferences::Text1_Change()
{
    boxChanged(Text1, VScroll1);
}

void FormPreferences::VScroll1_Change()
{
    barChanged(VScroll1, Text1);
}

void FormPreferences::TextSmooth_Change(int index)
{
    boxChanged(TextSmooth.at(index), VScrollSmooth.at(index));
}

void FormPreferences::VScrollSmooth_Change(int index)
{
    barChanged(VScrollSmooth.at(index), TextSmooth.at(index));
}

// Takes effect without waiting for OK. The file is written first, and only a successful write
// changes the sample and the targets, so what is on screen matches what is stored.
void FormPreferences::CommandColor_Click()
{
    try {
        CommonDialog& dialog = *formMontage().CommonDialog1;
        // The dialog object belongs to the main window, which also opens projects with it, so the
        // flags are set anew for each use. This flag makes the dialog start from the colour set on
        // the next line.
        dialog.setFlags(cdlCCRGBInit);
        dialog.setColor(PictureColor->backColor());
        dialog.showColor(this);
        const std::int32_t colour = dialog.color();
        if (!SettingsFile().writeNumber(QLatin1String(SettingsKeys::kTargetColor), colour))
            return;
        PictureColor->setBackColor(colour);
        setTargetColor(colour);
    } catch (const VbError&) {
        // Cancel, or a failed step: nothing more changes.
    }
}

// Changes the preferences in memory at once but writes no key. The settings file follows only when
// OK reads the refilled boxes, so closing without OK leaves the old values stored.
void FormPreferences::CommandSmoothReset_Click()
{
    PreferenceSettings& p = mainModule().prefs;
    p.autoSmooth = 1;
    p.focusFactor = 0.1f;
    p.edgeFactor = 0.1f;
    p.diffFactor = 100;
    p.edgefactor2 = 4.0f;
    setCheckValue(CheckAutoSmooth, p.autoSmooth);
    fillSmoothingBoxes();
}

// Saves step by step, each on its own, so a key that cannot be written does not cost the user the
// others. The window closes at the end either way.
void FormPreferences::CommandOK_Click()
{
    using namespace SettingsKeys;
    PreferenceSettings& p = mainModule().prefs;
    for (int k = 0; k < 7; ++k)
        if (OptionMontageMethod[k]->isChecked())
            attempt([&] { writeNumber(kMontageMethod, k); });
    attempt([&] { writeNumber(kOriginatingImage, checkValue(CheckUsed)); });
    attempt([&] { writeNumber(kLoadImages, checkValue(CheckLoadImages)); });
    attempt([&] { writeNumber(kIncrement, val(Text1->text())); });
    attempt([&] {
        // Memory is updated before the file, so the running program follows the new choice even
        // when the write fails.
        p.makeShortcut = static_cast<std::int16_t>(checkValue(CheckShortcut));
        writeNumber(kShortcut, p.makeShortcut);
    });
    // Runs on each OK with the box ticked, not only on a new tick; the menu entry below is touched
    // only when its state changes.
    if (p.makeShortcut == 1)
        attempt([&] { renewDesktopShortcut(); });

    // The entry counts as there only when it was really added.
    std::int16_t entry = checkValue(CheckRight) ? 1 : 0;
    // p.explorerMenu still holds the old state here and must not be updated earlier. Old 0 and new
    // 1 adds the entry, old 1 and new 0 removes it, and equal values do neither.
    if (entry == 1 && p.explorerMenu == 0) {
        // Stays false when addExplorerEntry throws as well as when it returns false; either way
        // the user is told and 0 is recorded, so a later OK with the box ticked tries again.
        bool added = false;
        attempt([&] { added = addExplorerEntry(); });
        if (!added) {
            reportExplorerEntryNotAdded();
            entry = 0;
        }
    } else if (entry == 0 && p.explorerMenu == 1) {
        attempt([&] { removeExplorerEntry(); });
    }
    attempt([&] {
        p.explorerMenu = entry;
        writeNumber(kRightMouse, entry);
    });
    attempt([&] { p.showOriginatingImage = static_cast<std::int16_t>(checkValue(CheckUsed)); });
    attempt([&] {
        p.autoSmooth = static_cast<std::int16_t>(checkValue(CheckAutoSmooth));
        writeNumber(kAutoSmooth, p.autoSmooth);
    });

    // Each sensitivity and its key change together or not at all.
    attempt([&] {
        // A box of 90 gives 1 - 0.9 = 0.1 in memory and 10 in the file. The key holds whole
        // hundredths, so 89.6 is used as 0.104 but stored as 10. Both conversions stand before the
        // assignment because either may throw.
        const float v = csng(1.0 - val(TextSmooth[0]->text()) / 100.0);
        const std::int32_t stored = clng(v * 100.0);
        p.edgeFactor = v;
        writeNumber(kEdgeFactor, stored);
    });
    attempt([&] {
        // The same scale without the reversal: a box of 10 gives 0.1 in memory and 10 in the file.
        const float v = csng(val(TextSmooth[1]->text()) / 100.0);
        const std::int32_t stored = clng(v * 100.0);
        p.focusFactor = v;
        writeNumber(kFocusFactor, stored);
    });
    attempt([&] {
        // Here memory and file hold the same whole number: a box of 1 gives 100, and 0.5 gives 50.
        p.diffFactor = cint(100.0 * val(TextSmooth[2]->text()));
        writeNumber(kDiffFactor, p.diffFactor);
    });
    attempt([&] {
        // This one is stored in tenths: a box of 60 gives 10 - 6 = 4 in memory and 40 in the file.
        const float v = csng(10.0 - val(TextSmooth[3]->text()) / 10.0);
        const std::int32_t stored = clng(v * 10.0);
        p.edgefactor2 = v;
        writeNumber(kEdgeFactor2, stored);
    });
    // Comes last because the steps above still read the controls.
    unload();
}

FormPreferences& formPreferences()
{
    return preferencesSlot().get();
}

// Returns a pointer, unlike formPreferences, so a caller has to allow for null.
FormPreferences* formPreferencesIfLoaded()
{
    return preferencesSlot().ifLoaded();
}

void destroyFormPreferences()
{
    preferencesSlot().destroy();
}
