#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// Writes one picture as a GIF file: GIF87a, or GIF89a with a transparent colour. The owner
// connects Progress, which is raised after every 10th row; after each one the writer lets
// pending window events run, so a progress bar can paint.
class GIF : public QObject
{
    Q_OBJECT

public:
    explicit GIF(QObject* parent = nullptr);

    // True when the file was written and is in place. False when a save of this object is
    // already running (nothing is done), when the picture is empty or larger than 65535 in
    // either direction, or when the file could not be written; an existing file of that
    // name is then left as it was. TransColor is red + 256 * green + 65536 * blue.
    bool SaveGIF(const QImage& pic, const QString& sFileName, bool UseTrans, qint32 TransColor);

    // Why the last SaveGIF returned False: an error number of the runtime's set (0 when
    // nothing failed or the object was busy) and the system's own words, when it gave any.
    int errorNumber() const { return m_errorNumber; }
    QString errorDetail() const { return m_errorDetail; }

    // What runs after each progress event; by default the application's pending events.
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }

    // The first table entry of that colour, 0 when none has it.
    static int transparentIndex(const std::array<std::uint8_t, 768>& colourTable,
                                qint32 transColor);

    // Row r's share of the height in percent, rounded to nearest with halves to even.
    static int progressPercent(int row, int height);

signals:
    void Progress(int Percents);

private:
    bool fail(int number, const QString& detail);

    bool m_busy = false;
    int m_errorNumber = 0;
    QString m_errorDetail;
    std::function<void()> m_yield;
};
