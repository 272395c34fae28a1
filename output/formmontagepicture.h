#pragma once

#include "platform/forms/form.h"

class PictureBox;
class QAction;
class QMenu;

// A montage window: the main one that every Create Image run fills (store slot 100) or one
// of the extra windows of the method comparison (slot w, store slot 100 + w). A fixed-size
// picture box on a dark grey back colour, and a popup menu of picture commands.
class FormMontagePicture : public Form
{
    Q_OBJECT
public:
    // extraSlot -1 is the main montage window; 0..7 a slot of montageWindows.
    explicit FormMontagePicture(int extraSlot = -1);
    ~FormMontagePicture() override;

    static QString designCaption(); // "Montage Brisquel"

    bool isMainWindow() const { return m_extraSlot < 0; }
    int extraSlot() const { return m_extraSlot; }
    // The montage store slot this window's picture is captured into.
    int storeSlot() const;

    // --- controls ----------------------------------------------------------------------
    PictureBox* PictureFile = nullptr; // fixed size, at (0, 0)

    // --- popup menu (never on the menu bar) -----------------------------------------------
    QMenu* mnuMenu = nullptr;
    QAction* mnuSaveProject = nullptr;
    QAction* mnuseparator5 = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnucopy = nullptr;
    QAction* mnuEditor = nullptr;
    QAction* mnuPrint100 = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintHalf = nullptr;
    QAction* mnuSmooth = nullptr; // hidden, nothing shows it
    QAction* mnuseparator = nullptr;
    QAction* mnuShowPreview2 = nullptr;
    QAction* mnuClose = nullptr;

    // --- event handlers --------------------------------------------------------------------
    void formUnload(int& cancel) override; // Form_Unload
    void Form_GotFocus();
    void PictureFile_MouseUp(int button, int shift, float x, float y);
    void mnuSaveProject_Click();
    void mnuSaveAs_Click();
    void mnucopy_Click();
    void mnuEditor_Click();
    void mnuPrint100_Click();
    void mnuPrint_Click();
    void mnuPrintHalf_Click();
    void mnuSmooth_Click();
    void mnuShowPreview2_Click();
    void mnuClose_Click();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void connectHandlers();

    int m_extraSlot;
};
