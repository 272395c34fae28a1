#pragma once

#include "platform/forms/form.h"

#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

// The printer chooser "Printer Wizard": shows the program's default printer, lists the
// printers of the user profile and makes the chosen one the default on OK. Both buttons
// unload it, so every opening loads it afresh.
class Pselect : public Form
{
    Q_OBJECT
public:
    Pselect();
    ~Pselect() override;

    static QString designCaption(); // "Printer Wizard"

    // --- controls ------------------------------------------------------------------------
    QLabel* Lbl_Default = nullptr; // the current printer
    QLabel* Label1 = nullptr;      // "Current Devices"
    QListWidget* Lst_Devices = nullptr;
    QPushButton* Cmd_Test = nullptr; // "&OK", the default button
    QPushButton* Cmd_Exit = nullptr; // "&Cancel", the cancel button

    // The label's text as the program set it (line ends "\r\n"; the label shows them as
    // line breaks).
    const QString& defaultLabelText() const { return m_labelText; }
    // The chosen device text: name, ",", driver, ",", port; empty until an entry is chosen.
    const QString& chosenDevice() const { return m_device; }

    // --- event handlers --------------------------------------------------------------------
    void formLoad() override; // Form_Load
    void Lst_Devices_Click();
    void Cmd_Test_Click();
    void Cmd_Exit_Click();

protected:
    void applyDesignState() override;

private:
    void setDefaultLabel(const QString& text);

    QString m_labelText;
    QString m_device;
};

// The one printer chooser, created and loaded on first use.
Pselect& printerChooser();
bool printerChooserLoaded();
// Deletes the window: at program end or between tests only.
void destroyPrinterChooser();

// The label the chooser shows for a "Windows"/"Device" value: "Current Printer:", then on a
// new line the name and " on " and the port, as far as the value has them.
QString currentPrinterLabel(const QString& device);
