#pragma once

#include "platform/forms/form.h"

#include <array>

class PictureBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The preferences window: load the last series at start-up, the desktop launcher, the
// file-manager entry, the default exposure method and the target colour. The originating-
// image switch, the default increment, auto-smoothing and four smoothing sensitivities have
// controls that stay hidden; their values are only loaded and written back. Nothing is stored
// before OK except the target colour, which is stored the moment it is chosen. OK and the
// close box unload the window; the next showing loads it again.
class FormPreferences : public Form
{
    Q_OBJECT
public:
    FormPreferences();
    ~FormPreferences() override;

    static QString designCaption(); // "Preferences"

    // Shown.
    QCheckBox* CheckLoadImages = nullptr;
    QCheckBox* CheckShortcut = nullptr;
    QCheckBox* CheckRight = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 7> OptionMontageMethod{};
    PictureBox* PictureColor = nullptr;
    QPushButton* CommandColor = nullptr;
    QPushButton* CommandOK = nullptr;
    // Never shown.
    QCheckBox* CheckUsed = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* CommandSmoothReset = nullptr;
    QCheckBox* CheckAutoSmooth = nullptr;
    std::array<QScrollBar*, 4> VScrollSmooth{};
    std::array<QLineEdit*, 4> TextSmooth{};
    std::array<QLabel*, 4> LabelSmooth{};
    QLineEdit* Text1 = nullptr; // the default increment
    QScrollBar* VScroll1 = nullptr;
    QLabel* Label1 = nullptr;

    void formLoad() override;
    void formActivate() override;
    void CommandColor_Click();
    void CommandSmoothReset_Click();
    void CommandOK_Click();
    void Text1_Change();
    void VScroll1_Change();
    void TextSmooth_Change(int index);
    void VScrollSmooth_Change(int index);

    // A check box's value as the settings hold it: 0 unticked, 1 ticked.
    static int checkValue(const QCheckBox* box);
    // Any stored value other than 0 ticks the box; a hand-edited value never stops the window.
    static void setCheckValue(QCheckBox* box, int value);

private:
    void buildShownControls();
    void buildHiddenControls();
    void connectHandlers();
    void fillSmoothingBoxes();
};

// The one preferences window, created and loaded on first use.
FormPreferences& formPreferences();
FormPreferences* formPreferencesIfLoaded();
// Deletes the window: at program end or between tests only.
void destroyFormPreferences();
