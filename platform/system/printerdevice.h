#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>

class QPrinter;

// The program's one printer (the original's Printer object): a page is drawn in twips from
// the top-left corner of the printable area, and endDoc() sends it. Settings made in the
// printer dialog stay with it from one print to the next.
//
// Nothing reaches the printer before endDoc(): the page is collected first and put out in
// one go, and killDoc() (or a failed endDoc()) throws the collected page away, so a print
// that fails half-way is never sent half-made.
class PrinterDevice
{
public:
    virtual ~PrinterDevice() = default;

    // The printable area in whole twips (the original's ScaleWidth and ScaleHeight): where
    // drawing starts and what a fitted picture must stay inside.
    virtual int pageWidthTwips() const = 0;
    virtual int pageHeightTwips() const = 0;

    // PaintPicture: `picture` stretched to `target` (twips on the printable area).
    virtual void paintPicture(const QImage& picture, const QRectF& target) = 0;
    // EndDoc: puts out the page. Throws VbError 482 when the page could not be sent or
    // written, described by the system's reason where there is one ("Printer error"
    // otherwise); the page is discarded either way.
    virtual void endDoc() = 0;
    // KillDoc: discards the page drawn so far.
    virtual void killDoc() = 0;

    // Points the printer at the program's default printer (the original's TrackDefault):
    // "Windows"/"Device" of the user profile; the system's default when that names no
    // printer there is; the PDF printer when the system has none.
    virtual void trackDefault() = 0;
    // The printer the printer dialog edits; null for a device without one (tests).
    virtual QPrinter* qtPrinter() = 0;

    // Where the page goes, for telling the user what failed: the file a PDF is written to,
    // or the printer's name.
    struct Destination
    {
        bool file = false;
        QString name;
    };
    virtual Destination destination() const = 0;
};

inline constexpr int kErrPrinter = 482;

// The program-wide printer: a real one over Qt's printing until a test installs its own.
PrinterDevice& printerDevice();
// Installs `device` as the program-wide printer (null: the real one, created on next use).
void setPrinterDevice(std::unique_ptr<PrinterDevice> device);

// The real printer over QPrinter: a CUPS queue, or a PDF file written through a temporary
// file renamed into place, so a failed print leaves no half-made or half-replaced file.
class QtPrinterDevice : public PrinterDevice
{
public:
    QtPrinterDevice();
    ~QtPrinterDevice() override;

    int pageWidthTwips() const override;
    int pageHeightTwips() const override;
    void paintPicture(const QImage& picture, const QRectF& target) override;
    void endDoc() override;
    void killDoc() override;
    void trackDefault() override;
    QPrinter* qtPrinter() override;
    Destination destination() const override;

    // How many pictures the collected page holds.
    int pendingPictures() const;

private:
    struct Page;
    QRectF printableTwips() const;
    void putOutPage();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<Page> m_page;
};
