#pragma once

#include "engine/modulepoint.h"
#include "shell/modulepoint_windows.h"
#include "tests/shell/series_fixture.h"

#include <QImage>

// Internal linkage: the program has a class of this name too (the run itself).
namespace {

// "Create Image" tests: a main window with the 3D colour-space method and increment 10, and
// "regions" series whose pictures each render one strip best.
//
// Picture k of a "regions" series is black except for its own vertical strip of 20 columns,
// a grey just off the mid-tone that the 3D colour-space method likes best. A montage made
// with that method takes strip k from picture k, and the grey tells which picture it is.
inline constexpr int kStrip = 20;

inline int stripGrey(int k)
{
    return 130 + 2 * k;
}

inline void paintRegions(int k, QImage& picture)
{
    const int g = stripGrey(k);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = (k - 1) * kStrip; x < k * kStrip && x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(g, g, g));
}

class CreateRun : public SeriesFixture
{
protected:
    void SetUp() override
    {
        SeriesFixture::SetUp();
        fm().setMethodChecked(0, true);
        fm().TextIncrement->setText(QStringLiteral("10"));
    }

    MontageRunEnd create(const QString& first)
    {
        setFirstFile(first);
        return fm().CommandGo_Click();
    }

    QStringList regions(int count, QSize size, const QString& ext = QStringLiteral(".bmp"),
                        const QString& folder = QStringLiteral("regions"))
    {
        return series(folder).count(count).size(size).extension(ext).painter(paintRegions).write();
    }

    PictureBox& montageBox() { return *mainMontageWindow().PictureFile; }
    // Grey level of a montage pixel (its red byte).
    int montageGrey(int x, int y) { return qRed(montageBox().image().pixel(x, y)); }
    QRgb clearedMontage() { return montageBox().image().pixel(0, 0); }

    QStringList texts() const { return msgBoxes->texts(); }
};

} // namespace
