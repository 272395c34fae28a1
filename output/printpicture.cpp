#include "output/printpicture.h"

#include "platform/forms/commondialog.h"
#include "platform/forms/doevents.h"
#include "platform/forms/form.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/pointer.h"
#include "platform/forms/shape.h"
#include "platform/system/printerdevice.h"
#include "shell/formmontage.h"

#include <exception>

namespace {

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
        setPointer(Pointer::Default);
        if (m_marker)
            for (Shape* s : *m_marker)
                s->setVisible(m_markerWasVisible);
    }
    PrintScope(const PrintScope&) = delete;
    PrintScope& operator=(const PrintScope&) = delete;

private:
    const std::array<Shape*, 2>* m_marker;
    bool m_markerWasVisible = false;
};

} // namespace

void printPicture(const PictureBox& box, PrintFit fit, const std::array<Shape*, 2>* marker)
{
    const PrintScope scope(marker);
    PrinterDevice& printer = printerDevice();
    try {
        CommonDialog& dialog = *formMontage().CommonDialog1;
        dialog.setFlags(0);
        dialog.showPrinter(nullptr, printer.qtPrinter());
        setPointer(Pointer::Hourglass);
        const QImage& picture = box.image();
        printer.paintPicture(picture, pageTarget(picture, fit, printer));
        printer.endDoc();
    } catch (const ProgramEnding&) {
        printer.killDoc();
        throw;
    } catch (const std::exception&) {
        // Cancel in the dialog comes here too: every failure ends the print quietly.
        printer.killDoc();
    }
}
