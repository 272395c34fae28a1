#pragma once

#include "platform/forms/form.h"

#include <QString>
#include <array>
#include <memory>

class CommonDialog;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The main window: the first-file box, the browse button and "Create Image" along the top,
// the menu bar with every command, a tiled background. Every module reaches these controls
// through the one instance, formMontage(); they are public for that reason.
//
// Menu items are QActions named after their design names ("mnuLoad", "mnuRecentFile(3)");
// their check marks live in checks() under the same names.
class FormMontage : public Form
{
    Q_OBJECT
public:
    FormMontage();
    ~FormMontage() override;

    static QString designCaption(); // "Quorvix  -  from Veltmark"

    // --- controls ------------------------------------------------------------------------
    QLineEdit* textFileName = nullptr; // the first-file box
    QPushButton* CommandBrowse = nullptr;
    QLabel* Label1 = nullptr;                    // "Increment", never shown
    QLineEdit* TextIncrement = nullptr;          // the increment box, never shown
    QPushButton* CommandGo = nullptr;            // "Create Image", the default button
    QLabel* Image1 = nullptr;                    // holds the background tile, never shown
    std::unique_ptr<CommonDialog> CommonDialog1; // every file, colour and printer dialog

    // --- menus, in menu-bar order ----------------------------------------------------------
    QMenu* mnublank = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuLoad = nullptr;
    QAction* mnuOpenProject = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuMakeMontage = nullptr;
    QAction* mnuseparator0 = nullptr; // mnuseparator(0)
    QAction* mnuJPG = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuEditor = nullptr;
    QAction* mnuPrint100 = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintHalf = nullptr;
    QAction* mnuSelect = nullptr;      // hidden
    QAction* mnuseparator10 = nullptr; // mnuseparator1(0)
    QAction* mnuPreferences = nullptr;
    QAction* mnuseparator5 = nullptr;
    std::array<QAction*, 12> mnuRecentFile{};
    QAction* mnuseparator4 = nullptr;
    QAction* mnuExit = nullptr;

    QMenu* mnuMontage = nullptr;
    std::array<QAction*, 7> mnusimpleCol{};
    QAction* mnuseparator7 = nullptr;
    QAction* mnuAllMethods = nullptr;
    QAction* mnuEvaluate = nullptr;    // hidden
    QAction* mnuEvaluateAll = nullptr; // hidden
    QAction* mnuseparate6 = nullptr;
    QAction* mnuSmooth = nullptr; // hidden

    QMenu* mnuignore = nullptr;
    std::array<QAction*, 10> mnuignoreImage{}; // "Ignore Image 1".."Ignore Image 10", hidden
    QAction* mnuseparator6 = nullptr;

    QMenu* mnuOffset = nullptr;
    QAction* mnuAddOffsets = nullptr;
    QAction* mnuActivateOffsetsMin = nullptr;
    QAction* mnuActivateOffsetsMax = nullptr;
    QAction* mnuActivateOffsetsSame = nullptr; // checked at design

    QMenu* mnuWindowMenu = nullptr;
    std::array<QAction*, 13> mnuWindow{}; // entries 1..12; [0] is unused
    QAction* mnuseparator3 = nullptr;
    std::array<QAction*, 10> mnuWindow2{}; // entries 0..9

    QMenu* mnuHelpMenu = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuseparator2 = nullptr;
    QAction* mnuContact = nullptr;
    QAction* mnuAbout = nullptr;

    // --- check marks, by the menus' indices -------------------------------------------------
    bool isMethodChecked(int index) const; // mnusimpleCol(index), 0..6
    void setMethodChecked(int index, bool checked);
    bool isIgnoreChecked(int index) const; // mnuignoreImage(index), 0..9
    void setIgnoreChecked(int index, bool checked);
    bool isChecked(const QAction* item) const;
    void setChecked(QAction* item, bool checked);

    // Recent-file entry k's caption (the raw text; shown with "&" literal).
    QString recentFileCaption(int k) const;
    void setRecentFileCaption(int k, const QString& caption);

    // --- public operations ------------------------------------------------------------------
    float evaluateImage(int increment);
    void makeBackground();
    void setPropertiesString();
    void CommandBrowse_Click();

    // How many tiles the last makeBackground drew, across and down.
    int backgroundColumns() const { return m_tileColumns; }
    int backgroundRows() const { return m_tileRows; }

    // --- event handlers ----------------------------------------------------------------------
    void formLoad() override;                                   // Form_Load
    void formActivate() override;                               // Form_Activate
    void formQueryUnload(int& cancel, int unloadMode) override; // Form_QueryUnload

    void mnuOpen_Click();
    void mnuLoad_Click();
    void mnuOpenProject_Click();
    void mnuSave_Click();
    void CommandGo_Click();
    void mnuMakeMontage_Click();
    void mnuJPG_Click();
    void mnucopy_Click();
    void mnuEditor_Click();
    void mnuPrint100_Click();
    void mnuPrint_Click();
    void mnuPrintHalf_Click();
    void mnuSelect_Click();
    void mnuPreferences_Click();
    void mnuRecentFile_Click(int index);
    void mnuExit_Click();
    void mnusimpleCol_Click(int index);
    void mnuAllMethods_Click();
    void mnuEvaluate_Click();
    void mnuEvaluateAll_Click();
    void mnuSmooth_Click();
    void mnuignoreImage_Click(int index);
    void mnuAddOffsets_Click();
    void mnuActivateOffsetsMin_Click();
    void mnuActivateOffsetsMax_Click();
    void mnuActivateOffsetsSame_Click();
    void mnuWindow_Click(int index);
    void mnuWindow2_Click(int index);
    void mnuHelp_Click();
    void mnuContact_Click();
    void mnuAbout_Click();
    void textFileName_Change();
    void TextIncrement_GotFocus();

    // The address "Contact Veltmark" opens.
    static QString contactAddress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void connectHandlers();

    int m_tileColumns = 0;
    int m_tileRows = 0;
};

// The one main window, created (and loaded) on first use.
FormMontage& formMontage();
// The main window when it exists and is loaded; nothing is created.
FormMontage* formMontageIfLoaded();
// Unloads the main window (which ends the program).
void unloadFormMontage();
// Deletes the main window: at program end or between tests only.
void destroyFormMontage();
