/*
 * Collects drawn pictures in a pending page, which endDoc moves to the sent list and killDoc
 * drops, and throws at the step a test chose.
 */
#include "platform/system/recordingprinter.h"

#include "platform/runtime/vberror.h"

void RecordingPrinter::paintPicture(const QImage& picture, const QRectF& target)
{
    // Runs before the failure check, so the probe also sees a paint that fails.
    if (m_onPaint)
        m_onPaint();
    if (m_failAt == FailAt::Paint)
        throw VbError(kErrPrinter, QStringLiteral("Printer error"));
    m_pending.append(Drawing{picture.size(), target, picture});
}

void RecordingPrinter::endDoc()
{
    if (m_failAt == FailAt::EndDoc) {
        m_pending.clear();
        throw VbError(kErrPrinter, QStringLiteral("Printer error"));
    }
    m_sent.append(m_pending);
    m_pending.clear();
}

void RecordingPrinter::killDoc()
{
    ++m_killed;
    m_pending.clear();
}
