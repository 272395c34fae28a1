#pragma once

#include "platform/forms/form.h"

#include <QString>
#include <cstdint>

class PictureBox;
class QFrame;
class QLabel;
class QPushButton;

// The program's version as the About box shows it.
struct ProgramVersion
{
    int major = 0;
    int minor = 0;
    int revision = 0;
};
ProgramVersion programVersion();
// "Version 2.1.1": each part in decimal digits without leading zeros.
QString versionText(const ProgramVersion& version);

// The About box: icon, name, version, description, a legal notice, OK, and "System Info",
// which starts the system information program that the registry store names.
class frmAbout : public Form
{
    Q_OBJECT
public:
    frmAbout();
    ~frmAbout() override;

    static QString designCaption(); // "About"

    PictureBox* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QFrame* Line1Grey = nullptr; // Line1(0), the etched separator's dark line
    QFrame* Line1White = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    void formLoad() override;
    void cmdOK_Click();
    void cmdSysInfo_Click();

    void StartSysInfo();
    // Reads one value of the registry store, for reading only. REG_SZ gives its text,
    // REG_DWORD "&h" and its bytes in hexadecimal, most significant first (a most significant
    // byte of 0 left out); another type leaves keyVal as it was. False, with keyVal "", when
    // the key or value is missing or longer than 1024 bytes.
    bool GetKeyValue(std::uint32_t keyRoot, const QString& keyName, const QString& subKeyRef,
                     QString& keyVal) const;
};

// The About box, created on first use; destroyed at program end or between tests.
frmAbout& aboutBox();
void destroyAboutBox();
