/*
 * Builds a window that shows one montage picture and carries out the commands of its popup menu.
 * The constructor creates the controls, then the menu, then the signal connections, which need the
 * pointers set by the first two steps. A right click opens the menu, and most of its handlers hand
 * the work on to shared routines. The slot number given at construction selects the store for the
 * preview, while the caption is the key for finding the properties text and for removing the
 * window's entry on closing.
 */
#include "output/formmontagepicture.h"

#include "output/picturepreview.h"
#include "output/picturewindows.h"
#include "platform/forms/busyguard.h"
#include "platform/forms/eventhandler.h"
#include "platform/forms/fonts.h"
#include "platform/forms/menus.h"
#include "platform/forms/picturebox.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/projectwriter.h"
#include "shell/windowmenus.h"

#include <QAction>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>

namespace {
// All three channels are equal, so the value means the same grey in red-first and blue-first
// order, and it equals the window colour set in buildControls.
constexpr std::int32_t kDarkGrey = 0x404040;
} // namespace

FormMontagePicture::FormMontagePicture(int extraSlot)
    : Form(QStringLiteral("FormMontagePicture")), m_extraSlot(extraSlot)
{
    buildControls();
    buildMenu();
    connectHandlers();
    finishDesign();
}

FormMontagePicture::~FormMontagePicture() = default;

QString FormMontagePicture::designCaption()
{
    return QStringLiteral("Montage Brisquel");
}

// The main window's -1 is replaced by 0, so it gets the base slot itself and not the one below it.
// With the base at 100, extra slot 3 gives 103, and extra slot 0 gives 100, the same as the main
// window.
int FormMontagePicture::storeSlot() const
{
    return kMainMontageStoreSlot + (isMainWindow() ? 0 : m_extraSlot);
}

void FormMontagePicture::buildControls()
{
    setCaption(designCaption());
    setBorderStyle(BorderStyle::Sizable);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 12, true, true));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setClientSizeTwips(8085, 5550);

    PictureFile = addControl(new PictureBox(client(), PictureBox::SizeMode::Fixed),
                             QStringLiteral("PictureFile"));
    placeTwips(PictureFile, 0, 0, 2955, 2475);
    // The box covers only the top left part of the client area; sharing the window's grey keeps an
    // edge from showing between the two.
    PictureFile->setBackColor(kDarkGrey);
    PictureFile->setFocusPolicy(Qt::ClickFocus);
    PictureFile->setToolTip(QStringLiteral(
        "This is a combined Brisquel Montage - see the Properties page for details"));
}

void FormMontagePicture::buildMenu()
{
    mnuMenu = new QMenu(this);
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuMenu->setTitle(QStringLiteral("Menu"));
    mnuSaveProject =
        addMenuItem(mnuMenu, QStringLiteral("mnuSaveProject"), QStringLiteral("Save project"));
    mnuseparator5 = addMenuItem(mnuMenu, QStringLiteral("mnuseparator5"), QStringLiteral("-"));
    mnuSaveAs = addMenuItem(mnuMenu, QStringLiteral("mnuSaveAs"), QStringLiteral("Save As"));
    mnucopy = addMenuItem(mnuMenu, QStringLiteral("mnucopy"), QStringLiteral("Copy to Clipboard"));
    mnuEditor = addMenuItem(mnuMenu, QStringLiteral("mnuEditor"), QStringLiteral("Open in Editor"));
    mnuPrint100 = addMenuItem(mnuMenu, QStringLiteral("mnuPrint100"), QStringLiteral("Print"));
    mnuPrint =
        addMenuItem(mnuMenu, QStringLiteral("mnuPrint"), QStringLiteral("Print Fit to Page"));
    mnuPrintHalf = addMenuItem(mnuMenu, QStringLiteral("mnuPrintHalf"),
                               QStringLiteral("Print Fit to Half Page"));
    mnuSmooth =
        addMenuItem(mnuMenu, QStringLiteral("mnuSmooth"), QStringLiteral("Smooth Montage Image"));
    setMenuVisible(mnuSmooth, false);
    mnuseparator = addMenuItem(mnuMenu, QStringLiteral("mnuseparator"), QStringLiteral("-"));
    mnuShowPreview2 = addMenuItem(mnuMenu, QStringLiteral("mnuShowPreview2"),
                                  QStringLiteral("Show Preview of this Picture"));
    mnuClose = addMenuItem(mnuMenu, QStringLiteral("mnuClose"), QStringLiteral("Close Window"));
}

// Must run after buildControls and buildMenu, because each connection needs an existing sender.
// Passing this window as the context makes Qt drop the connections when it is destroyed.
void FormMontagePicture::connectHandlers()
{
    connect(PictureFile, &PictureBox::mouseUp, this, [this](int b, int s, float x, float y) {
        runEventHandler("PictureFile_MouseUp", [&] { PictureFile_MouseUp(b, s, x, y); });
    });
    connect(mnuSaveProject, &QAction::triggered, this,
            handlerSlot("mnuSaveProject_Click", [this] { mnuSaveProject_Click(); }));
    connect(mnuSaveAs, &QAction::triggered, this,
            handlerSlot("mnuSaveAs_Click", [this] { mnuSaveAs_Click(); }));
    connect(mnucopy, &QAction::triggered, this,
            handlerSlot("mnucopy_Click", [this] { mnucopy_Click(); }));
    connect(mnuEditor, &QAction::triggered, this,
            handlerSlot("mnuEditor_Click", [this] { mnuEditor_Click(); }));
    connect(mnuPrint100, &QAction::triggered, this,
            handlerSlot("mnuPrint100_Click", [this] { mnuPrint100_Click(); }));
    connect(mnuPrint, &QAction::triggered, this,
            handlerSlot("mnuPrint_Click", [this] { mnuPrint_Click(); }));
    connect(mnuPrintHalf, &QAction::triggered, this,
            handlerSlot("mnuPrintHalf_Click", [this] { mnuPrintHalf_Click(); }));
    connect(mnuSmooth, &QAction::triggered, this,
            handlerSlot("mnuSmooth_Click", [this] { mnuSmooth_Click(); }));
    // The preview recaptures the stores: ignored while a run holds them.
    connect(mnuShowPreview2, &QAction::triggered, this,
            handlerSlot("mnuShowPreview2_Click", guardedSlot([this] { mnuShowPreview2_Click(); })));
    connect(mnuClose, &QAction::triggered, this,
            handlerSlot("mnuClose_Click", [this] { mnuClose_Click(); }));
}

void FormMontagePicture::focusInEvent(QFocusEvent* event)
{
    Form::focusInEvent(event);
    runEventHandler("Form_GotFocus", [this] { Form_GotFocus(); });
}

// Passes activation and keyboard focus on to the main form. When that form is not loaded the
// pointer is null and this window keeps the focus.
void FormMontagePicture::Form_GotFocus()
{
    if (FormMontage* main = formMontageIfLoaded()) {
        main->activateWindow();
        main->setFocus(Qt::OtherFocusReason);
    }
}

void FormMontagePicture::PictureFile_MouseUp(int button, int shift, float x, float y)
{
    (void)shift;
    (void)x;
    (void)y;
    // The menu opens at a fixed point given relative to the client area, not at the mouse, which
    // is why x and y go unused.
    if (button == 2)
        popupMenu(mnuMenu, client(), QPoint(100, 100));
}

void FormMontagePicture::mnuSaveProject_Click()
{
    // Name, properties text and picture are given as functions, so each is read when it is called
    // and not when the request is built. Two of them capture this window and must not be called
    // after it is gone.
    ProjectSaveRequest request;
    request.procName = QStringLiteral("mnuSaveProject");
    request.proposedName = [] { return proposedProjectName(formMontage().textFileName->text()); };
    request.initDir = mainModule().appFolder;
    // The text that belongs to this window's picture: an extra window's own, found by its
    // caption, or the main montage's.
    request.propertiesText = [this] {
        const MainModule& mm = mainModule();
        // The loaded test comes first, so the caption of an empty slot is not compared. The lowest
        // matching slot wins: a match at slot 2 returns propertiesStrings[2], and no match falls
        // through to the main montage's text.
        for (int w = 0; w < kMontageWindowSlots; ++w)
            if (montageWindowLoaded(w) && montageWindowCaption(w) == caption())
                return mm.propertiesStrings[static_cast<std::size_t>(w)];
        return mm.propertiesString;
    };
    request.picture = [this] { return PictureFile->image(); };
    saveProjectAs(this, request);
}

// Smoothing changes nothing in this program, so its hidden item leaves the montage alone.
void FormMontagePicture::mnuSmooth_Click() {}

void FormMontagePicture::mnuShowPreview2_Click()
{
    // The guard against a running job sits in the menu connection, so a direct call to this
    // handler bypasses it.
    showMontagePreview(storeSlot());
}

void FormMontagePicture::mnuClose_Click()
{
    unload(vbFormCode);
}

void FormMontagePicture::formUnload(int& cancel)
{
    (void)cancel; // never cancels the closing
    // The entry is looked up by caption alone, so the caption must still match that entry when the
    // window closes.
    removeResultWindowEntry(caption());
}
