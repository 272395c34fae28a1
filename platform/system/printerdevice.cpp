/*
 * Collects the pictures of a page in memory and draws them in one pass at endDoc(), to a system
 * printer or to a PDF file. One device, created on first use, serves the whole program; its
 * QPrinter carries the page layout and the output format, and putOutPage() picks its route by that
 * format. Positions stay in twips, 1440 to the inch, until drawing, when the resolution set at
 * that moment turns them into device pixels.
 */
#include "platform/system/printerdevice.h"

#include "platform/runtime/vberror.h"
#include "platform/system/userprofile.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <cmath>
#include <vector>

namespace {

std::unique_ptr<PrinterDevice>& installed()
{
    static std::unique_ptr<PrinterDevice> device;
    return device;
}

// `reason`: the system's words for what went wrong, when it gave any.
[[noreturn]] void printerError(const QString& reason = QString())
{
    throw VbError(kErrPrinter, reason.isEmpty() ? QStringLiteral("Printer error") : reason);
}

constexpr double kTwipsPerPoint = 20.0;

} // namespace

PrinterDevice& printerDevice()
{
    // This also brings the real device back after a null was installed. References handed out
    // earlier end with the device they point to.
    if (!installed())
        installed() = std::make_unique<QtPrinterDevice>();
    return *installed();
}

void setPrinterDevice(std::unique_ptr<PrinterDevice> device)
{
    installed() = std::move(device);
}

struct QtPrinterDevice::Page
{
    // The QImage copy shares its pixels with the caller's image until one of them is modified, so
    // collecting a page costs little memory.
    struct Item
    {
        QImage picture;
        QRectF target; // twips
    };
    std::vector<Item> items;
};

QtPrinterDevice::QtPrinterDevice()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_page(std::make_unique<Page>())
{
    m_printer->setDocName(QStringLiteral("Quorvix"));
    // A virtual call in a constructor runs this class's own version. It needs m_printer, which the
    // initializer list has already made.
    trackDefault();
}

QtPrinterDevice::~QtPrinterDevice() = default;

QRectF QtPrinterDevice::printableTwips() const
{
    // A point is 20 twips, so a printable width of 559 points gives 11180. The margins' offset is
    // dropped because targets count from the printable corner.
    const QRectF points = m_printer->pageLayout().paintRect(QPageLayout::Point);
    return QRectF(0, 0, points.width() * kTwipsPerPoint, points.height() * kTwipsPerPoint);
}

int QtPrinterDevice::pageWidthTwips() const
{
    // In the default rounding mode a half goes to the even neighbour: 11180.5 gives 11180.
    return static_cast<int>(std::nearbyint(printableTwips().width()));
}

int QtPrinterDevice::pageHeightTwips() const
{
    return static_cast<int>(std::nearbyint(printableTwips().height()));
}

void QtPrinterDevice::paintPicture(const QImage& picture, const QRectF& target)
{
    if (picture.isNull())
        throw VbError(kErrInvalidPicture);
    m_page->items.push_back(Page::Item{picture, target});
}

int QtPrinterDevice::pendingPictures() const
{
    return static_cast<int>(m_page->items.size());
}

void QtPrinterDevice::killDoc()
{
    m_page->items.clear();
}

void QtPrinterDevice::endDoc()
{
    // The page goes whether it is put out or not: a second EndDoc sends nothing twice.
    struct Discard
    {
        Page& page;
        ~Discard() { page.items.clear(); }
    } discard{*m_page};
    putOutPage();
}

void QtPrinterDevice::putOutPage()
{
    const bool toFile = m_printer->outputFormat() == QPrinter::PdfFormat;
    const int resolution = m_printer->resolution();
    // At 600 dots per inch, a picture 2880 twips wide covers 2880 * 600 / 1440 = 1200 pixels.
    const double scale = resolution / 1440.0; // device pixels per twip

    auto draw = [&](QPainter& painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const Page::Item& item : m_page->items) {
            const QRectF& t = item.target;
            painter.drawImage(
                QRectF(t.left() * scale, t.top() * scale, t.width() * scale, t.height() * scale),
                item.picture);
        }
    };

    if (!toFile) {
        QPainter painter;
        if (!painter.begin(m_printer.get()))
            printerError();
        draw(painter);
        if (!painter.end())
            printerError();
        return;
    }

    // A PDF goes to a temporary file beside the one the dialog named and is renamed into
    // place once whole.
    const QString target = m_printer->outputFileName();
    if (target.isEmpty())
        printerError();
    // Any throw from here on leaves the file uncommitted; QSaveFile then drops its temporary file
    // and an existing target stays as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        printerError(out.errorString());
    {
        QPdfWriter writer(&out);
        // The writer must have the printer's resolution, since scale was worked out from it;
        // another value would change the size of the pictures on the page.
        writer.setResolution(resolution);
        writer.setPageLayout(m_printer->pageLayout());
        writer.setTitle(m_printer->docName());
        writer.setCreator(QStringLiteral("Quorvix"));
        QPainter painter;
        if (!painter.begin(&writer))
            printerError();
        draw(painter);
        if (!painter.end())
            printerError();
    }
    // A failed write need not show in the painter's result, so the file's own error state is asked
    // before the rename.
    if (out.error() != QFileDevice::NoError || !out.commit())
        printerError(out.errorString());
}

void QtPrinterDevice::trackDefault()
{
    const QString name = UserProfile::defaultPrinterName();
    auto toPdf = [this] {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        // A file name already chosen is kept. An empty one must be filled, as putOutPage() refuses
        // to print without a target.
        if (m_printer->outputFileName().isEmpty())
            m_printer->setOutputFileName(QDir::home().filePath(QStringLiteral("montage.pdf")));
    };
    if (name == QLatin1String(UserProfile::kPdfPrinterName)) {
        toPdf();
        return;
    }
    // A name that matches no printer gives a null info, just like an empty name, and falls through
    // to the system's default, then the first printer listed, then PDF.
    QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
        info = QPrinterInfo::availablePrinters().front();
    if (info.isNull()) {
        toPdf();
        return;
    }
    // An earlier call may have left the PDF format set, and putOutPage() and destination() go by
    // the format, so it is set along with the name.
    m_printer->setOutputFormat(QPrinter::NativeFormat);
    m_printer->setPrinterName(info.printerName());
}

QPrinter* QtPrinterDevice::qtPrinter()
{
    return m_printer.get();
}

PrinterDevice::Destination QtPrinterDevice::destination() const
{
    if (m_printer->outputFormat() == QPrinter::PdfFormat)
        return Destination{true, m_printer->outputFileName()};
    return Destination{false, m_printer->printerName()};
}
