/*
 * Prints the picture of one box on a single page. printPicture hides the target marker through a
 * PrintScope, shows the printer dialog, lets pageTarget work out the rectangle, then paints and
 * ends the document. A failure is only remembered inside the scope and told after it has closed,
 * because the scope's destructor is what restores the pointer and the marker.
 */
#include "output/printpicture.h"

#include "platform/forms/commondialog.h"
#include "platform/forms/doevents.h"
#include "platform/forms/form.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/pointer.h"
#include "platform/forms/shape.h"
#include "platform/runtime/stage.h"
#include "platform/runtime/vberror.h"
#include "platform/system/printerdevice.h"
#include "shell/formmontage.h"

#include <exception>
#include <optional>

namespace {

// The rectangle is in twips from the top-left corner. A page of 12240 by 15840 gives 11628 by
// 15048 for Page and 6120 by 7920 for HalfPage. Natural converts the picture's pixels to twips and
// sets no limit, so a large picture can exceed the page.
QRectF pageTarget(const QImage& picture, PrintFit fit, const PrinterDevice& printer)
{
    // The page measures are whole twips; the fitted sizes are their products as they come.
    const double wp = printer.pageWidthTwips();
    const double hp = printer.pageHeightTwips();
    switch (fit) {
    case PrintFit::Page:
        return QRectF(0, 0, wp * 0.95, hp * 0.95);
    case PrintFit::HalfPage:
        return QRectF(0, 0, wp / 2, hp / 2);
    case PrintFit::Natural:
        break;
    }
    return QRectF(0, 0, Form::pixelsToTwipsX(picture.width()),
                  Form::pixelsToTwipsY(picture.height()));
}

// Brings the pointer and the marker back however the print ended.
class PrintScope
{
public:
    // Only the first shape's visibility is remembered and later given to both, so the two must be
    // shown and hidden together. The array is kept by pointer and has to outlive the scope; null
    // means there is no marker.
    explicit PrintScope(const std::array<Shape*, 2>* marker) : m_marker(marker)
    {
        if (m_marker) {
            m_markerWasVisible = (*m_marker)[0]->isVisible();
            for (Shape* s : *m_marker)
                s->setVisible(false);
        }
    }
    ~PrintScope()
    {
        // Sets the default pointer, not the one that was showing before the print.
        setPointer(Pointer::Default);
        if (m_marker)
            for (Shape* s : *m_marker)
                s->setVisible(m_markerWasVisible);
    }
    // A copy would restore the marker and the pointer a second time, at its own end.
    PrintScope(const PrintScope&) = delete;
    PrintScope& operator=(const PrintScope&) = delete;

private:
    const std::array<Shape*, 2>* m_marker;
    bool m_markerWasVisible = false;
};

} // namespace

// The file flag decides both the place named and the closing advice. A printer without a name gets
// the shorter wording, so no empty quotes appear.
QString printFailureText(const PrinterDevice::Destination& where, const QString& description)
{
    QString text = QStringLiteral("There is a problem in printing ");
    if (where.file)
        text += QStringLiteral("to the file  '") + where.name + QStringLiteral("'.   ");
    else if (!where.name.isEmpty())
        text += QStringLiteral("on the printer  '") + where.name + QStringLiteral("'.   ");
    else
        text += QStringLiteral("on the printer.   ");
    text += QStringLiteral("The error message is '") + description +
            QStringLiteral("'.   Nothing was printed.   ");
    text += where.file ? QStringLiteral("Choose another file in the printer dialog, and make "
                                        "sure its folder is not write protected or full.")
                       : QStringLiteral("Make sure the printer is switched on and ready, then "
                                        "try again.");
    return text;
}

QString printFailureTitle()
{
    return QStringLiteral("Do you always have bad luck like this?");
}

void printPicture(const PictureBox& box, PrintFit fit, const std::array<Shape*, 2>* marker)
{
    PrinterDevice& printer = printerDevice();
    std::optional<VbError> failure;
    {
        const PrintScope scope(marker);
        bool accepted = false;
        try {
            CommonDialog& dialog = *formMontage().CommonDialog1;
            dialog.setFlags(0);
            dialog.showPrinter(nullptr, printer.qtPrinter());
            // Reached only when showPrinter returns normally. Cancel arrives as an exception while
            // this is still false, which is how the handler tells it from a failed print.
            accepted = true;
            setPointer(Pointer::Hourglass);
            const QImage& picture = box.image();
            printer.paintPicture(picture, pageTarget(picture, fit, printer));
            // Inside the try block, so a failure on finishing the document is also discarded and
            // reported.
            printer.endDoc();
        } catch (const ProgramEnding&) {
            // The unfinished page is dropped here too, before program end is passed on.
            printer.killDoc();
            throw;
        } catch (const std::exception& e) {
            // Cancel in the dialog ends the print quietly; a print the user asked for and
            // did not get is told.
            printer.killDoc();
            // Kept as a value, since the caught exception is gone by the time the message is
            // shown.
            if (accepted)
                failure = asVbError(e);
        }
    }
    // Told once the pointer and the marker are back.
    if (failure)
        msgBox(printFailureText(printer.destination(), failure->description()), vbCritical,
               printFailureTitle());
}
