/*
 * Shows one source picture with a draggable two-circle marker and a popup menu of commands. A
 * mouse press arms the drag, each accepted move shifts both circles and updates the status, and a
 * release ends the drag. The drag position lives in the main module and the running flag is global
 * to this code, so all source windows share one drag. A move yields to the event loop twice, so a
 * release, a further move or the closing of the window can arrive in the middle of it. The caption
 * identifies the window when its preview slot is sought and when its entry is removed.
 */
#include "output/formpicture.h"

#include "output/offsetmarkers.h"
#include "output/picturepreview.h"
#include "output/picturewindows.h"
#include "platform/forms/busyguard.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/doevents.h"
#include "platform/forms/eventhandler.h"
#include "platform/forms/menus.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/shape.h"
#include "platform/runtime/vberror.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/windowmenus.h"

#include <QAction>
#include <QFocusEvent>
#include <QMenu>

namespace {

// One drag at a time for all source windows, like dragX and dragY.
bool g_moveRunning = false;

// Holds the running flag for the length of one move and clears it on every way out, including the
// early return after a yield and an exception. A copy would clear the flag when it died, with the
// move still going on, so copying is disabled. Scopes must not nest for the same reason.
class MoveScope
{
public:
    MoveScope() { g_moveRunning = true; }
    ~MoveScope() { g_moveRunning = false; }
    MoveScope(const MoveScope&) = delete;
    MoveScope& operator=(const MoveScope&) = delete;
};

// Takes a snapshot of the shape's present place and size; later moves do not change the returned
// box. The pointer must not be null.
ShapeBox boxOf(const Shape* s)
{
    return {s->left(), s->top(), s->width(), s->height()};
}

} // namespace

FormPicture::FormPicture() : Form(QStringLiteral("FormPicture"))
{
    buildControls();
    buildMenu();
    connectHandlers();
    finishDesign();
}

FormPicture::~FormPicture() = default;

QString FormPicture::designCaption()
{
    return QStringLiteral("Original Image");
}

void FormPicture::buildControls()
{
    setCaption(designCaption());
    setBorderStyle(BorderStyle::Sizable);
    setClientSizeTwips(6915, 4590);

    PictureFile = addControl(new PictureBox(client(), PictureBox::SizeMode::AutoSize),
                             QStringLiteral("PictureFile"));
    PictureFile->move(0, 0);
    PictureFile->setFocusPolicy(Qt::ClickFocus);
    PictureFile->setToolTip(QStringLiteral(
        "This is an image I have read from disk.   My file name is in my title bar."));

    // Design sizes in twips: outer 390 x 390 at (0, 0), inner 150 x 150 at (120, 120).
    Shape1[0] = new Shape(PictureFile, QStringLiteral("Shape1(0)"), Shape::Kind::Circle);
    // At 15 twips to the pixel, 390 becomes 26 pixels, 120 becomes 8 and 150 becomes 10. Both
    // centres then lie at 13 (26 / 2 and 8 + 10 / 2), so the circles start out concentric.
    Shape1[0]->setDesign(0, 0, static_cast<float>(twipsToPixelsX(390)),
                         static_cast<float>(twipsToPixelsY(390)), false, 0x000000, 3);
    Shape1[1] = new Shape(PictureFile, QStringLiteral("Shape1(1)"), Shape::Kind::Circle);
    Shape1[1]->setDesign(static_cast<float>(twipsToPixelsX(120)),
                         static_cast<float>(twipsToPixelsY(120)),
                         static_cast<float>(twipsToPixelsX(150)),
                         static_cast<float>(twipsToPixelsY(150)), false, 0x000000, 2);
    for (Shape* s : Shape1)
        s->resetToDesign();
}

void FormPicture::buildMenu()
{
    // The popup is a menu of its own: the original kept it hidden on the menu bar.
    mnuMenu = new QMenu(this);
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuMenu->setTitle(QStringLiteral("Menu"));
    mnuSaveAs = addMenuItem(mnuMenu, QStringLiteral("mnuSaveAs"), QStringLiteral("Save As"));
    mnuCopy = addMenuItem(mnuMenu, QStringLiteral("mnuCopy"), QStringLiteral("Copy to Clipboard"));
    mnuEditor = addMenuItem(mnuMenu, QStringLiteral("mnuEditor"), QStringLiteral("Open in Editor"));
    mnuPrint100 = addMenuItem(mnuMenu, QStringLiteral("mnuPrint100"), QStringLiteral("Print"));
    mnuPrint =
        addMenuItem(mnuMenu, QStringLiteral("mnuPrint"), QStringLiteral("Print File to Page"));
    mnuPrintHalf = addMenuItem(mnuMenu, QStringLiteral("mnuPrintHalf"),
                               QStringLiteral("Print Fit to Half Page"));
    mnuseparator = addMenuItem(mnuMenu, QStringLiteral("mnuseparator"), QStringLiteral("-"));
    mnuOffsetColor = addMenuItem(mnuMenu, QStringLiteral("mnuOffsetColor"),
                                 QStringLiteral("Set Offset Target Color"));
    mnuShowPreview = addMenuItem(mnuMenu, QStringLiteral("mnuShowPreview"),
                                 QStringLiteral("Show Preview of this Picture"));
    mnuClose = addMenuItem(mnuMenu, QStringLiteral("mnuClose"), QStringLiteral("Close Window"));
}

void FormPicture::connectHandlers()
{
    connect(PictureFile, &PictureBox::mouseDown, this, [this](int b, int s, float x, float y) {
        runEventHandler("PictureFile_MouseDown", [&] { PictureFile_MouseDown(b, s, x, y); });
    });
    connect(PictureFile, &PictureBox::mouseMove, this, [this](int b, int s, float x, float y) {
        runEventHandler("PictureFile_MouseMove", [&] { PictureFile_MouseMove(b, s, x, y); });
    });
    connect(PictureFile, &PictureBox::mouseUp, this, [this](int b, int s, float x, float y) {
        runEventHandler("PictureFile_MouseUp", [&] { PictureFile_MouseUp(b, s, x, y); });
    });
    connect(mnuSaveAs, &QAction::triggered, this,
            handlerSlot("mnuSaveAs_Click", [this] { mnuSaveAs_Click(); }));
    connect(mnuCopy, &QAction::triggered, this,
            handlerSlot("mnucopy_Click", [this] { mnucopy_Click(); }));
    connect(mnuEditor, &QAction::triggered, this,
            handlerSlot("mnuEditor_Click", [this] { mnuEditor_Click(); }));
    connect(mnuPrint100, &QAction::triggered, this,
            handlerSlot("mnuPrint100_Click", [this] { mnuPrint100_Click(); }));
    connect(mnuPrint, &QAction::triggered, this,
            handlerSlot("mnuPrint_Click", [this] { mnuPrint_Click(); }));
    connect(mnuPrintHalf, &QAction::triggered, this,
            handlerSlot("mnuPrintHalf_Click", [this] { mnuPrintHalf_Click(); }));
    connect(mnuOffsetColor, &QAction::triggered, this,
            handlerSlot("mnuOffsetColor_Click", [this] { mnuOffsetColor_Click(); }));
    // The preview recaptures the stores: ignored while a run holds them.
    connect(mnuShowPreview, &QAction::triggered, this,
            handlerSlot("mnuShowPreview_Click", guardedSlot([this] { mnuShowPreview_Click(); })));
    connect(mnuClose, &QAction::triggered, this,
            handlerSlot("mnuClose_Click", [this] { mnuClose_Click(); }));
}

ShapeBox FormPicture::outerCircle() const
{
    return boxOf(Shape1[0]);
}

ShapeBox FormPicture::innerCircle() const
{
    return boxOf(Shape1[1]);
}

float FormPicture::targetCentreX() const
{
    // Dividing by 2.0f keeps a half pixel: a circle at 0 with width 26 has its centre at 13, one
    // with width 25 at 12.5.
    return Shape1[0]->left() + Shape1[0]->width() / 2.0f;
}

float FormPicture::targetCentreY() const
{
    return Shape1[0]->top() + Shape1[0]->height() / 2.0f;
}

bool FormPicture::isMoveRunning()
{
    return g_moveRunning;
}

void FormPicture::focusInEvent(QFocusEvent* event)
{
    Form::focusInEvent(event);
    runEventHandler("Form_GotFocus", [this] { Form_GotFocus(); });
}

void FormPicture::Form_GotFocus()
{
    // Focus goes on to the main form if it is loaded; otherwise it stays here.
    if (FormMontage* main = formMontageIfLoaded()) {
        main->activateWindow();
        main->setFocus(Qt::OtherFocusReason);
    }
}

void FormPicture::PictureFile_MouseDown(int button, int shift, float x, float y)
{
    (void)button; // any button arms, shown marker or not
    (void)shift;
    MainModule& mm = mainModule();
    // The drag position belongs to the main module, so a press in any source window works on the
    // same pair of values.
    armMarkerDrag(mm.dragX, mm.dragY, x, y, outerCircle(), innerCircle());
}

void FormPicture::PictureFile_MouseMove(int button, int shift, float x, float y)
{
    (void)shift;
    // A move delivered during this move's own yields would step the marker a second time
    // from the same last position; it is dropped, and the next move catches up.
    if (g_moveRunning)
        return;
    MainModule& mm = mainModule();
    // An empty result means this movement does not drag the marker, so the handler leaves before
    // it sets the flag or yields.
    const std::optional<DragDelta> step = markerDragStep(mm.dragX, mm.dragY, button, x, y);
    if (!step)
        return;
    // The flag must be set before the first yield, since that yield can already deliver the next
    // mouse move to this handler.
    MoveScope scope;
    doEvents();
    if (!isLoaded())
        return; // closed during the yield: the marker is back at its design place
    // Both circles take the same step, which keeps them concentric. With dx 5, lefts of 0 and 8
    // become 5 and 13, and the common centre goes from 13 to 18.
    Shape1[0]->move(Shape1[0]->left() + step->dx, Shape1[0]->top() + step->dy);
    Shape1[1]->move(Shape1[1]->left() + step->dx, Shape1[1]->top() + step->dy);
    doEvents();
    showTargetStatus();
    // A release during the yields ended the drag; it stays ended.
    if (mainModule().dragX != kNoDrag)
        recordDragPosition(mainModule().dragX, mainModule().dragY, x, y);
}

void FormPicture::PictureFile_MouseUp(int button, int shift, float x, float y)
{
    (void)shift;
    (void)x;
    (void)y;
    // Setting dragX alone ends the drag, as the move handler tests only that value before
    // recording a position. It happens for any button and before the menu opens, so no drag is
    // left armed while the menu is up.
    mainModule().dragX = kNoDrag;
    if (button == kRightButton)
        popupMenu(mnuMenu, client(), QPoint(100, 100));
}

void FormPicture::mnuOffsetColor_Click()
{
    CommonDialog& dialog = *formMontage().CommonDialog1;
    try {
        // Flags and starting colour stay as the last user of the dialog left them.
        dialog.showColor(this);
    } catch (const VbError& e) {
        // Cancelling the dialog arrives as an error with this number and leaves the target colour
        // as it was; any other error goes on to the caller.
        if (e.number() == kErrCancel)
            return;
        throw;
    }
    setTargetColor(static_cast<double>(dialog.color()));
}

void FormPicture::mnuShowPreview_Click()
{
    int k = -1;
    // Finds this window's slot by its caption. The first match wins, so of two slots with equal
    // captions the lower one is previewed; with no match k stays -1 and nothing is shown.
    for (int s = 0; s < kPictureWindowSlots; ++s) {
        if (pictureWindowCaption(s) == caption()) {
            k = s;
            break;
        }
    }
    if (k < 0)
        return;
    showSourcePreview(k);
}

void FormPicture::mnuClose_Click()
{
    unload(vbFormCode);
}

void FormPicture::formUnload(int& cancel)
{
    (void)cancel; // never cancels the closing
    // The entry is found by caption, so this must run while the window still carries the caption
    // it was listed under.
    removeSourceWindowEntry(caption());
}
