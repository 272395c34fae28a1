#pragma once

#include "platform/system/profilefile.h"

#include <QList>
#include <QString>
#include <functional>

// The user profile's printer entries (the original's win.ini), kept in a profile file of our
// own in the configuration folder:
//   [Windows] Device=name,driver,port   the program's own default printer
//   [Devices] name=driver,port          one key per printer the system knows
// The system's default printer is never changed; "Device" is only what this program prints
// on by default.
namespace UserProfile {

inline constexpr const char* kWindowsSection = "Windows";
inline constexpr const char* kDeviceKey = "Device";
inline constexpr const char* kDevicesSection = "Devices";

// The printer that writes the page to a PDF file the print dialog asks for. Its name has a
// blank, which a CUPS queue name never has, so it cannot clash with one.
inline constexpr const char* kPdfPrinterName = "PDF File";
inline constexpr const char* kPdfPrinterDriver = "Quorvix PDF";
inline constexpr const char* kPdfPrinterPort = "FILE:";

struct Printer
{
    QString name;
    QString driver;
    QString port;
};

// The profile file: "userprofile.ini" in the configuration folder.
QString path();
ProfileFile file();

// The printers the system knows (Qt's printer information, i.e. CUPS queues) followed by the
// PDF printer. Tests inject their own list; an empty function brings the system's back.
QList<Printer> systemPrinters();
void setSystemPrintersForTests(std::function<QList<Printer>()> provider);

// Rewrites the "Devices" section from systemPrinters(), keeping "Windows"/"Device". Names
// that a profile key cannot hold (with "=", CR or LF, or starting with "[" or ";") are left
// out; commas inside a driver or port become blanks so the value still parts in two. False
// when the file could not be written (the old one is then left whole).
bool refreshDevices();

// The default printer's name from "Windows"/"Device": the text before its first comma
// (empty when there is none).
QString defaultPrinterName();

} // namespace UserProfile
