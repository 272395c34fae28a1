#pragma once

#include "output/markerdrag.h"
#include "platform/forms/form.h"

#include <array>

class PictureBox;
class QAction;
class QMenu;
class Shape;

// A source picture window: one picture of the series at its natural size, with the target
// marker (two concentric circles drawn over the picture, never into it) that the user drags
// onto the same scene point in every picture, and a popup menu of picture commands.
class FormPicture : public Form
{
    Q_OBJECT
public:
    FormPicture();
    ~FormPicture() override;

    static QString designCaption(); // "Original Image"

    // --- controls ----------------------------------------------------------------------
    PictureBox* PictureFile = nullptr; // auto-size, fills the window from (0, 0)
    std::array<Shape*, 2> Shape1{};    // 0 outer circle (its centre is the offset point), 1 inner

    // --- popup menu (never on the menu bar) -----------------------------------------------
    QMenu* mnuMenu = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuEditor = nullptr;
    QAction* mnuPrint100 = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintHalf = nullptr;
    QAction* mnuseparator = nullptr;
    QAction* mnuOffsetColor = nullptr;
    QAction* mnuShowPreview = nullptr;
    QAction* mnuClose = nullptr;

    // The outer circle's centre in picture pixels (single precision).
    float targetCentreX() const;
    float targetCentreY() const;
    ShapeBox outerCircle() const;
    ShapeBox innerCircle() const;

    // --- event handlers --------------------------------------------------------------------
    void formUnload(int& cancel) override; // Form_Unload
    void Form_GotFocus();
    void PictureFile_MouseDown(int button, int shift, float x, float y);
    void PictureFile_MouseMove(int button, int shift, float x, float y);
    void PictureFile_MouseUp(int button, int shift, float x, float y);
    void mnuSaveAs_Click();
    void mnucopy_Click();
    void mnuEditor_Click();
    void mnuPrint100_Click();
    void mnuPrint_Click();
    void mnuPrintHalf_Click();
    void mnuOffsetColor_Click();
    void mnuShowPreview_Click();
    void mnuClose_Click();

    // True while a marker move is between its yields (shared: one drag at a time).
    static bool isMoveRunning();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void connectHandlers();
};
