/*
 * Builds the main window in code and routes its input to the handler methods. The constructor
 * creates the controls, then the menus, and then connects both, so every signal has its sender
 * ready. Clicks travel through handlerSlot, and those that load or build a series also pass a busy
 * guard; Enter is turned into a click on CommandGo and so takes the same path. Check marks are
 * kept in a store keyed by object name, which the small accessors near the end read and write. One
 * shared slot holds the window for the free functions that fetch, unload or destroy it.
 */
#include "shell/formmontage.h"

#include "platform/forms/busyguard.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/eventhandler.h"
#include "platform/forms/fonts.h"
#include "platform/forms/menus.h"
#include "platform/forms/windowslot.h"
#include "shell/mainmodule.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

const char* const kSansSerif = "MS Sans Serif";

const QStringList& methodCaptions()
{
    // The position is the method's index everywhere in this class: 0 is "3D Color Space Focus", 2
    // is "Average Color Difference". The loops in buildMenus and connectHandlers count to seven,
    // so adding or removing a caption means changing them too, and reordering changes which method
    // an index selects.
    static const QStringList captions = {
        QStringLiteral("3D Color Space Focus"),     QStringLiteral("Absolute Color Difference"),
        QStringLiteral("Average Color Difference"), QStringLiteral("Linear Color Focus"),
        QStringLiteral("Preference Red Focus"),     QStringLiteral("Preference Green Focus"),
        QStringLiteral("Preference Blue Focus"),
    };
    return captions;
}

WindowSlot<FormMontage>& mainWindowSlot()
{
    // A local static is constructed at the first call, so the slot does not depend on the order in
    // which global objects are initialised.
    static WindowSlot<FormMontage> slot;
    return slot;
}

} // namespace

FormMontage::FormMontage()
    : Form(QStringLiteral("FormMontage")), CommonDialog1(std::make_unique<CommonDialog>())
{
    // Resources linked in from a static library are not registered until this runs. It has to come
    // before buildControls, which loads the folder icon and the background picture from ":/"
    // paths.
    Q_INIT_RESOURCE(resources);
    setCaption(designCaption());
    setDesignFont(this, QStringLiteral("Arial Unicode MS"), 9);
    // Sizes and positions are in twips, 1440 to the inch. At 96 dots per inch 15 twips make one
    // pixel, so this client area is 12810 / 15 = 854 by 8070 / 15 = 538 pixels.
    setClientSizeTwips(12810, 8070);
    buildControls();
    buildMenus();
    // Has to follow both build steps, since it uses the controls and actions they create;
    // TextIncrement, for one, is dereferenced there.
    connectHandlers();
    finishDesign();
}

// Defined here, where CommonDialog is a complete type, because the unique_ptr needs that to delete
// it.
FormMontage::~FormMontage() = default;

QString FormMontage::designCaption()
{
    return QStringLiteral("Quorvix  -  from Veltmark");
}

void FormMontage::buildControls()
{
    QWidget* area = client();

    textFileName = addControl(new QLineEdit(area), QStringLiteral("textFileName"));
    placeTwips(textFileName, 120, 0, 7335, 375);
    setDesignFont(textFileName, QLatin1String(kSansSerif), 8.25);
    textFileName->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFFC0; }"));
    // A first start loads the bundled sample series silently.
    textFileName->setText(mainModule().appFolder + QStringLiteral("samples/scene1.jpg"));
    textFileName->setToolTip(QStringLiteral("Type in the path and name of the first file here, "
                                            "or use the Browse icon to the right"));

    CommandBrowse = addControl(new QPushButton(area), QStringLiteral("CommandBrowse"));
    // 375 twips are 25 pixels at 96 dots per inch, which leaves a small margin around the 16-pixel
    // icon.
    placeTwips(CommandBrowse, 7440, 0, 375, 375);
    CommandBrowse->setIcon(QIcon(QStringLiteral(":/folder.png")));
    CommandBrowse->setIconSize(QSize(16, 16));
    CommandBrowse->setAutoDefault(true); // Enter on the focused button presses it
    CommandBrowse->setToolTip(QStringLiteral("Browse to find the name of the first file here, or "
                                             "type in the path and name to the left"));

    Label1 = addControl(new QLabel(QStringLiteral("Increment"), area), QStringLiteral("Label1"));
    placeTwips(Label1, 8280, 60, 1020, 240);
    setDesignFont(Label1, QLatin1String(kSansSerif), 9.75, true);
    // The caption and its field TextIncrement both start hidden. The field holds "1" from the
    // beginning, so there is a number to read even if it has never been shown.
    Label1->hide();

    // No length limit: the increment searches and the command line may set longer texts.
    TextIncrement =
        addControl(new QLineEdit(QStringLiteral("1"), area), QStringLiteral("TextIncrement"));
    placeTwips(TextIncrement, 9480, 15, 615, 360);
    setDesignFont(TextIncrement, QLatin1String(kSansSerif), 9.75, true);
    TextIncrement->setMaxLength(32767);
    TextIncrement->setToolTip(QStringLiteral(
        "Enter how large a chunk you want the software to examine to determine which picture "
        "has the best focus, usually an increment of about 20 works best"));
    TextIncrement->hide();

    CommandGo = addControl(new QPushButton(QStringLiteral("Create Image"), area),
                           QStringLiteral("CommandGo"));
    placeTwips(CommandGo, 11400, 0, 1815, 375);
    setDesignFont(CommandGo, QLatin1String(kSansSerif), 8.25);
    CommandGo->setDefault(true);
    CommandGo->setToolTip(QStringLiteral(
        "Press here to make a correct exposure image with the method you have chosen"));

    Image1 = addControl(new QLabel(area), QStringLiteral("Image1"));
    placeTwips(Image1, 6600, 2040, 1800, 1500);
    Image1->setPixmap(QPixmap(QStringLiteral(":/background.bmp")));
    Image1->hide();
}

void FormMontage::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Being added first and titled with blanks only, this menu takes up space at the left end of
    // the bar and pushes File to the right. It is given no items here.
    mnublank = addMenu(bar, QStringLiteral("mnublank"), QStringLiteral("    "));

    mnuFile = addMenu(bar, QStringLiteral("mnuFile"), QStringLiteral(" File "));
    mnuOpen =
        addMenuItem(mnuFile, QStringLiteral("mnuOpen"), QStringLiteral("Browse for Image File"),
                    QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuLoad = addMenuItem(mnuFile, QStringLiteral("mnuLoad"), QStringLiteral("Load Image Files"));
    mnuOpenProject =
        addMenuItem(mnuFile, QStringLiteral("mnuOpenProject"), QStringLiteral("Load a Project"));
    mnuSave = addMenuItem(mnuFile, QStringLiteral("mnuSave"), QStringLiteral("Save a Project"));
    mnuMakeMontage =
        addMenuItem(mnuFile, QStringLiteral("mnuMakeMontage"), QStringLiteral("Make the Montage"));
    mnuseparator0 = addMenuItem(mnuFile, controlArrayName(QStringLiteral("mnuseparator"), 0),
                                QStringLiteral("-"));
    mnuJPG = addMenuItem(mnuFile, QStringLiteral("mnuJPG"), QStringLiteral("Save Montage As"));
    mnuCopy = addMenuItem(mnuFile, QStringLiteral("mnuCopy"),
                          QStringLiteral("Copy Montage to Clipboard"));
    mnuEditor =
        addMenuItem(mnuFile, QStringLiteral("mnuEditor"), QStringLiteral("Open Montage in Editor"));
    mnuPrint100 =
        addMenuItem(mnuFile, QStringLiteral("mnuPrint100"), QStringLiteral("Print Montage"));
    mnuPrint = addMenuItem(mnuFile, QStringLiteral("mnuPrint"),
                           QStringLiteral("Print Montage Fit to Page"),
                           QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuPrintHalf = addMenuItem(mnuFile, QStringLiteral("mnuPrintHalf"),
                               QStringLiteral("Print Montage Fit to Half Page"));
    mnuSelect = addMenuItem(mnuFile, QStringLiteral("mnuSelect"), QStringLiteral("Select Printer"));
    // Hidden items are still created and connected like the others, so showing one later needs no
    // further wiring.
    setMenuVisible(mnuSelect, false);
    mnuseparator10 = addMenuItem(mnuFile, controlArrayName(QStringLiteral("mnuseparator1"), 0),
                                 QStringLiteral("-"));
    mnuPreferences =
        addMenuItem(mnuFile, QStringLiteral("mnuPreferences"), QStringLiteral("Preferences"));
    mnuseparator5 = addMenuItem(mnuFile, QStringLiteral("mnuseparator5"), QStringLiteral("-"));
    // Twelve items with indexes 0 to 11 and no caption yet; setRecentFileCaption fills them in.
    // The list is in index order, so recent[k] is the item whose click later passes k to
    // mnuRecentFile_Click.
    const QList<QAction*> recent =
        addMenuItemArray(mnuFile, QStringLiteral("mnuRecentFile"), 0, 11, QString());
    for (int k = 0; k < 12; ++k)
        mnuRecentFile[k] = recent[k];
    mnuseparator4 = addMenuItem(mnuFile, QStringLiteral("mnuseparator4"), QStringLiteral("-"));
    mnuExit = addMenuItem(mnuFile, QStringLiteral("mnuExit"), QStringLiteral("Exit"));

    mnuMontage = addMenu(bar, QStringLiteral("mnuMontage"), QStringLiteral("Exposure Method "));
    const QList<QAction*> methods =
        addMenuItemArray(mnuMontage, QStringLiteral("mnusimpleCol"), 0, methodCaptions());
    for (int k = 0; k < 7; ++k) {
        mnusimpleCol[k] = methods[k];
        // Ties the action to its object name in the check store. isChecked and setChecked pass
        // only that name, so each checkable item needs this step and must keep its name
        // afterwards.
        checks().bind(methods[k]->objectName(), methods[k]);
    }
    mnuseparator7 = addMenuItem(mnuMontage, QStringLiteral("mnuseparator7"), QStringLiteral("-"));
    mnuAllMethods = addMenuItem(mnuMontage, QStringLiteral("mnuAllMethods"),
                                QStringLiteral("Compare All Exposure Methods"));
    mnuEvaluate = addMenuItem(mnuMontage, QStringLiteral("mnuEvaluate"),
                              QStringLiteral("Evaluate Increments"));
    setMenuVisible(mnuEvaluate, false);
    mnuEvaluateAll = addMenuItem(mnuMontage, QStringLiteral("mnuEvaluateAll"),
                                 QStringLiteral("Evaluate Increments and all Exposure Methods"));
    setMenuVisible(mnuEvaluateAll, false);
    mnuseparate6 = addMenuItem(mnuMontage, QStringLiteral("mnuseparate6"), QStringLiteral("-"));
    mnuSmooth = addMenuItem(mnuMontage, QStringLiteral("mnuSmooth"),
                            QStringLiteral("Smooth Montage Image"));
    setMenuVisible(mnuSmooth, false);

    mnuignore = addMenu(bar, QStringLiteral("mnuignore"), QStringLiteral(" Ignore Image "));
    // The index is one less than the number the user sees: k = 0 is captioned "Ignore Image 1" and
    // k = 9 "Ignore Image 10". All ten start hidden.
    for (int k = 0; k < 10; ++k) {
        mnuignoreImage[k] =
            addMenuItem(mnuignore, controlArrayName(QStringLiteral("mnuignoreImage"), k),
                        QStringLiteral("Ignore Image %1").arg(k + 1));
        checks().bind(mnuignoreImage[k]->objectName(), mnuignoreImage[k]);
        setMenuVisible(mnuignoreImage[k], false);
    }
    mnuseparator6 = addMenuItem(mnuignore, QStringLiteral("mnuseparator6"), QStringLiteral("-"));

    mnuOffset = addMenu(bar, QStringLiteral("mnuOffset"), QStringLiteral(" Set Image Offsets "));
    mnuAddOffsets = addMenuItem(mnuOffset, QStringLiteral("mnuAddOffsets"),
                                QStringLiteral("Use Image Offsets"));
    mnuActivateOffsetsMin =
        addMenuItem(mnuOffset, QStringLiteral("mnuActivateOffsetsMin"),
                    QStringLiteral("Activate Image Offsets - display minimum area"));
    mnuActivateOffsetsMax =
        addMenuItem(mnuOffset, QStringLiteral("mnuActivateOffsetsMax"),
                    QStringLiteral("Activate Image Offsets - display maximum area"));
    mnuActivateOffsetsSame =
        addMenuItem(mnuOffset, QStringLiteral("mnuActivateOffsetsSame"),
                    QStringLiteral("Activate Image Offsets - display same area"));
    for (QAction* item :
         {mnuAddOffsets, mnuActivateOffsetsMin, mnuActivateOffsetsMax, mnuActivateOffsetsSame})
        checks().bind(item->objectName(), item);
    // The "same area" display is the one ticked at the start. This comes after the loop so that
    // the name is already bound to its action.
    checks().setChecked(mnuActivateOffsetsSame->objectName(), true);

    mnuWindowMenu = addMenu(bar, QStringLiteral("mnuWindowMenu"), QStringLiteral(" Window "));
    // Counts from 1, unlike the other arrays here: element 0 of mnuWindow gets no item, and code
    // that walks the array has to start at 1. mnuWindow2 below counts from 0 to 9.
    for (int n = 1; n <= 12; ++n) {
        mnuWindow[n] = addMenuItem(mnuWindowMenu, controlArrayName(QStringLiteral("mnuWindow"), n),
                                   QStringLiteral("Window"));
        setMenuVisible(mnuWindow[n], false);
    }
    mnuseparator3 =
        addMenuItem(mnuWindowMenu, QStringLiteral("mnuseparator3"), QStringLiteral("-"));
    for (int n = 0; n <= 9; ++n) {
        mnuWindow2[n] =
            addMenuItem(mnuWindowMenu, controlArrayName(QStringLiteral("mnuWindow2"), n),
                        QStringLiteral("Window"));
        setMenuVisible(mnuWindow2[n], false);
    }

    mnuHelpMenu = addMenu(bar, QStringLiteral("mnuHelpMenu"), QStringLiteral(" Help "));
    mnuHelp = addMenuItem(mnuHelpMenu, QStringLiteral("mnuHelp"), QStringLiteral("Help"),
                          QKeySequence(Qt::Key_F1));
    mnuseparator2 = addMenuItem(mnuHelpMenu, QStringLiteral("mnuseparator2"), QStringLiteral("-"));
    mnuContact =
        addMenuItem(mnuHelpMenu, QStringLiteral("mnuContact"), QStringLiteral("Contact Veltmark"));
    mnuAbout = addMenuItem(mnuHelpMenu, QStringLiteral("mnuAbout"), QStringLiteral("About"));
}

void FormMontage::connectHandlers()
{
    // Passing this as the context object makes Qt drop the connection when the window is
    // destroyed, so the captured pointer is not used after that.
    auto onClick = [this](QAction* item, const char* name, auto handler) {
        connect(item, &QAction::triggered, this, handlerSlot(name, handler));
    };
    // Commands that load or build a series are ignored while one of them is running.
    auto onGuardedClick = [this](QAction* item, const char* name, auto handler) {
        // The guard is the inner wrapper: a click that it refuses still enters handlerSlot, but
        // the handler itself does not run.
        connect(item, &QAction::triggered, this,
                handlerSlot(name, guardedSlot(std::move(handler))));
    };

    // The helpers above take a QAction, so the two buttons are connected by hand with the same
    // pair of wrappers.
    connect(CommandBrowse, &QPushButton::clicked, this,
            handlerSlot("CommandBrowse_Click", guardedSlot([this] { CommandBrowse_Click(); })));
    connect(CommandGo, &QPushButton::clicked, this,
            handlerSlot("CommandGo_Click", guardedSlot([this] { CommandGo_Click(); })));
    // buildControls has already filled the field by now, so the initial sample path does not
    // trigger this handler. Later changes do, whether typed or set by code, because textChanged
    // reports both.
    connect(textFileName, &QLineEdit::textChanged, this,
            handlerSlot("textFileName_Change", [this] { textFileName_Change(); }));
    // QLineEdit has no signal for gaining the focus, so eventFilter watches for the event instead.
    TextIncrement->installEventFilter(this);

    onGuardedClick(mnuOpen, "mnuOpen_Click", [this] { mnuOpen_Click(); });
    onGuardedClick(mnuLoad, "mnuLoad_Click", [this] { mnuLoad_Click(); });
    onGuardedClick(mnuOpenProject, "mnuOpenProject_Click", [this] { mnuOpenProject_Click(); });
    // Items connected through onClick stay live while a guarded command is running and lets events
    // through. Their handlers therefore have to cope with a series that is still being loaded or
    // built.
    onClick(mnuSave, "mnuSave_Click", [this] { mnuSave_Click(); });
    onGuardedClick(mnuMakeMontage, "mnuMakeMontage_Click", [this] { mnuMakeMontage_Click(); });
    onClick(mnuJPG, "mnuJPG_Click", [this] { mnuJPG_Click(); });
    onClick(mnuCopy, "mnucopy_Click", [this] { mnucopy_Click(); });
    onClick(mnuEditor, "mnuEditor_Click", [this] { mnuEditor_Click(); });
    onClick(mnuPrint100, "mnuPrint100_Click", [this] { mnuPrint100_Click(); });
    onClick(mnuPrint, "mnuPrint_Click", [this] { mnuPrint_Click(); });
    onClick(mnuPrintHalf, "mnuPrintHalf_Click", [this] { mnuPrintHalf_Click(); });
    onClick(mnuSelect, "mnuSelect_Click", [this] { mnuSelect_Click(); });
    onClick(mnuPreferences, "mnuPreferences_Click", [this] { mnuPreferences_Click(); });
    // k is captured by value, so each action keeps its own index after the loop has moved on. The
    // array loops below work the same way.
    for (int k = 0; k < 12; ++k)
        onGuardedClick(mnuRecentFile[k], "mnuRecentFile_Click",
                       [this, k] { mnuRecentFile_Click(k); });
    onClick(mnuExit, "mnuExit_Click", [this] { mnuExit_Click(); });
    for (int k = 0; k < 7; ++k)
        onClick(mnusimpleCol[k], "mnusimpleCol_Click", [this, k] { mnusimpleCol_Click(k); });
    onGuardedClick(mnuAllMethods, "mnuAllMethods_Click", [this] { mnuAllMethods_Click(); });
    onGuardedClick(mnuEvaluate, "mnuEvaluate_Click", [this] { mnuEvaluate_Click(); });
    onGuardedClick(mnuEvaluateAll, "mnuEvaluateAll_Click", [this] { mnuEvaluateAll_Click(); });
    onClick(mnuSmooth, "mnuSmooth_Click", [this] { mnuSmooth_Click(); });
    for (int k = 0; k < 10; ++k)
        onClick(mnuignoreImage[k], "mnuignoreImage_Click", [this, k] { mnuignoreImage_Click(k); });
    onClick(mnuAddOffsets, "mnuAddOffsets_Click", [this] { mnuAddOffsets_Click(); });
    onClick(mnuActivateOffsetsMin, "mnuActivateOffsetsMin_Click",
            [this] { mnuActivateOffsetsMin_Click(); });
    onClick(mnuActivateOffsetsMax, "mnuActivateOffsetsMax_Click",
            [this] { mnuActivateOffsetsMax_Click(); });
    onClick(mnuActivateOffsetsSame, "mnuActivateOffsetsSame_Click",
            [this] { mnuActivateOffsetsSame_Click(); });
    for (int n = 1; n <= 12; ++n)
        onClick(mnuWindow[n], "mnuWindow_Click", [this, n] { mnuWindow_Click(n); });
    for (int n = 0; n <= 9; ++n)
        onClick(mnuWindow2[n], "mnuWindow2_Click", [this, n] { mnuWindow2_Click(n); });
    onClick(mnuHelp, "mnuHelp_Click", [this] { mnuHelp_Click(); });
    onClick(mnuContact, "mnuContact_Click", [this] { mnuContact_Click(); });
    onClick(mnuAbout, "mnuAbout_Click", [this] { mnuAbout_Click(); });
}

// Enter reaches the window from any control that does not take it itself (the buttons
// take it when they have the focus): it presses the default button.
void FormMontage::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main key as Key_Return and the one on the number pad as Key_Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The number pad's Enter arrives with KeypadModifier set, so testing for NoModifier alone
        // would miss it. Combinations such as Ctrl+Enter go on to the base class.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            // click() emits the same signal as the mouse does, so Enter is subject to the busy
            // guard too, and it does nothing while the button is disabled.
            CommandGo->click();
            return;
        }
    }
    Form::keyPressEvent(event);
}

bool FormMontage::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the base class still decides the result below, so the field
    // receives the focus as usual after the handler has run.
    if (watched == TextIncrement && event->type() == QEvent::FocusIn)
        runEventHandler("TextIncrement_GotFocus", [this] { TextIncrement_GotFocus(); });
    return Form::eventFilter(watched, event);
}

bool FormMontage::isChecked(const QAction* item) const
{
    // Asks the store rather than the action's own checked state, so changes should go through
    // setChecked to keep the answer right.
    return checks().isChecked(item->objectName());
}

void FormMontage::setChecked(QAction* item, bool checked)
{
    checks().setChecked(item->objectName(), checked);
}

// index runs from 0 to 6, in the order of methodCaptions.
bool FormMontage::isMethodChecked(int index) const
{
    return isChecked(mnusimpleCol.at(index));
}

void FormMontage::setMethodChecked(int index, bool checked)
{
    setChecked(mnusimpleCol.at(index), checked);
}

// index runs from 0 to 9 and is one below the number in the caption, so image 3 is index 2.
bool FormMontage::isIgnoreChecked(int index) const
{
    return isChecked(mnuignoreImage.at(index));
}

void FormMontage::setIgnoreChecked(int index, bool checked)
{
    setChecked(mnuignoreImage.at(index), checked);
}

// k runs from 0 to 11. The text comes from the menu item itself, not from a separate list of file
// names.
QString FormMontage::recentFileCaption(int k) const
{
    return menuCaption(mnuRecentFile.at(k));
}

void FormMontage::setRecentFileCaption(int k, const QString& caption)
{
    setMenuCaption(mnuRecentFile.at(k), caption, true);
}

// Gives a reference, for callers that need the window to be there; formMontageIfLoaded is the one
// for code that has to cope without it.
FormMontage& formMontage()
{
    return mainWindowSlot().get();
}

// The result can be null, so test it before use. It is also best fetched again after anything that
// may unload or destroy the window, since a kept pointer would not notice.
FormMontage* formMontageIfLoaded()
{
    return mainWindowSlot().ifLoaded();
}

void unloadFormMontage()
{
    mainWindowSlot().unload();
}

void destroyFormMontage()
{
    mainWindowSlot().destroy();
}
