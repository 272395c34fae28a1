#pragma once

#include "platform/system/printerdevice.h"

#include <QList>
#include <QSize>
#include <functional>

// A printer for tests: it records what is drawn and what is sent, has a printable area of
// its own and can be told to fail at a given step.
class RecordingPrinter : public PrinterDevice
{
public:
    struct Drawing
    {
        QSize pictureSize; // pixels
        QRectF target;     // twips
        QImage picture;
    };
    using Page = QList<Drawing>;
    enum class FailAt { Nowhere, Paint, EndDoc };

    explicit RecordingPrinter(int widthTwips = 12240, int heightTwips = 15840)
        : m_width(widthTwips), m_height(heightTwips)
    {
    }

    int pageWidthTwips() const override { return m_width; }
    int pageHeightTwips() const override { return m_height; }
    void paintPicture(const QImage& picture, const QRectF& target) override;
    void endDoc() override;
    void killDoc() override;
    void trackDefault() override { ++m_trackDefaultCalls; }
    QPrinter* qtPrinter() override { return nullptr; }
    Destination destination() const override { return m_destination; }
    void setDestination(const Destination& d) { m_destination = d; }

    void failAt(FailAt step) { m_failAt = step; }
    // Runs as each picture is drawn, so a test can look at the program in mid-print.
    void onPaint(std::function<void()> probe) { m_onPaint = std::move(probe); }

    // Pages sent by endDoc, in order; the page being drawn; how often killDoc ran.
    const QList<Page>& sentPages() const { return m_sent; }
    const Page& pendingPage() const { return m_pending; }
    int killDocCalls() const { return m_killed; }
    int trackDefaultCalls() const { return m_trackDefaultCalls; }

private:
    int m_width;
    int m_height;
    FailAt m_failAt = FailAt::Nowhere;
    std::function<void()> m_onPaint;
    QList<Page> m_sent;
    Page m_pending;
    int m_killed = 0;
    int m_trackDefaultCalls = 0;
    Destination m_destination{false, QStringLiteral("Recorder")};
};
