// Writes five exposures of one synthetic scene: a bright sky with clouds, a sunlit wall,
// a window with detail only a short exposure keeps, and a shadowed corner whose texture
// only a long exposure lifts out of black. Each exposure doubles the light of the one
// before, so every region is rendered best by a different picture of the series.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Scene radiance per channel, roughly 0..16 (linear light).
void radiance(int x, int y, double rgb[3])
{
    const double fx = x / double(kWidth), fy = y / double(kHeight);
    const double stripes = 0.5 + 0.5 * std::sin(x * 0.35) * std::sin(y * 0.35);
    if (fy < 0.35) { // sky with clouds: very bright
        const double cloud = 0.5 + 0.5 * std::sin(fx * 18.0 + std::sin(fy * 25.0) * 2.0);
        rgb[0] = 6.0 + 6.0 * cloud;
        rgb[1] = 7.0 + 6.0 * cloud;
        rgb[2] = 10.0 + 5.0 * cloud;
    } else if (fx > 0.62 && fx < 0.9 && fy > 0.45 && fy < 0.8) { // window: bright detail
        const double grid = (x % 40 < 4 || y % 40 < 4) ? 0.3 : 1.0;
        rgb[0] = 9.0 * grid * (0.6 + 0.4 * stripes);
        rgb[1] = 10.0 * grid * (0.6 + 0.4 * stripes);
        rgb[2] = 8.0 * grid;
    } else if (fx < 0.4 && fy > 0.55) { // shadowed corner: dim texture
        rgb[0] = 0.08 + 0.12 * stripes;
        rgb[1] = 0.06 + 0.10 * stripes;
        rgb[2] = 0.10 + 0.14 * (1.0 - stripes);
    } else { // sunlit wall: middle tones with bricks
        const bool mortar = (y % 24 < 3) || ((x + (y / 24 % 2) * 30) % 60 < 3);
        const double b = mortar ? 0.5 : 1.0;
        rgb[0] = 1.2 * b;
        rgb[1] = 0.8 * b;
        rgb[2] = 0.5 * b;
    }
}

int toByte(double linear)
{
    const double v = 255.0 * std::pow(std::clamp(linear, 0.0, 1.0), 1.0 / 2.2);
    return int(std::lround(v));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_makesamples FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "qv_makesamples: cannot create %s\n", argv[1]);
        return 1;
    }
    for (int k = 1; k <= 5; ++k) {
        const double exposure = std::pow(2.0, 2 * (k - 3)); // 1/16 .. 16
        QImage img(kWidth, kHeight, QImage::Format_RGB888);
        for (int y = 0; y < kHeight; ++y) {
            uchar* row = img.scanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                double rgb[3];
                radiance(x, y, rgb);
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = uchar(toByte(rgb[c] * exposure / 4.0));
            }
        }
        const QString path = folder + QStringLiteral("/scene%1.jpg").arg(k);
        if (!img.save(path, "JPEG", 92)) {
            std::fprintf(stderr, "qv_makesamples: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
