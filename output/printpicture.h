#pragma once

#include "platform/system/printerdevice.h"

#include <QString>
#include <array>

class PictureBox;
class Shape;

// How a picture is laid on the page.
enum class PrintFit {
    Natural,  // its own size
    Page,     // stretched to 95 % of the printable width and height
    HalfPage, // stretched to half the printable width and height
};

// The print commands of every picture window: the printer dialog through the common dialog
// (Cancel ends quietly), then `box`'s picture on one page of the program's printer, drawn
// from the top-left corner of the printable area. A fitted picture takes the proportions of
// the page. The target marker, when given, is hidden while the page is made and afterwards
// is as visible as it was. A failure after the dialog was accepted discards the page (never
// sent half-made) and, once the pointer is normal and the marker back, shows the message of
// printFailureText.
void printPicture(const PictureBox& box, PrintFit fit,
                  const std::array<Shape*, 2>* marker = nullptr);

// The message of a print that failed: where the page was going and the failure's
// description; its title.
QString printFailureText(const PrinterDevice::Destination& where, const QString& description);
QString printFailureTitle();
