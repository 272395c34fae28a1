// Writes five exposures of one synthetic scene, darkest first. The scene holds five regions
// whose brightness steps down by the same factor as the exposures step up (four times, two
// stops), so each region is rendered best by a different picture of the series:
//
//   +--------------------------------------+
//   |  sky with sun and clouds      (1)    |   (n) = the picture that renders it best
//   +---------+----------------------------+
//   |         |  sunlit brick wall   (3)   |
//   | doorway |          +--------------+  |
//   |  (5)    |          | window view  |  |
//   |         |          |     (2)      |  |
//   |         |----------+--------------+--|
//   |         |  wall under the awning (4) |
//   +---------+----------------------------+
//
// Every region carries fine texture, so a picture that clips it to white or sinks it into
// noise visibly loses detail the right picture keeps. The output is deterministic.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kExposures = 5;

struct Rgb
{
    double r, g, b;
};

Rgb scale(Rgb c, double f)
{
    return {c.r * f, c.g * f, c.b * f};
}

// A region's light is base * (1 + contrast * texture), texture in [-1, 1]; a region meant
// for picture k has base 0.8 * 4^(3 - k), which that picture maps to the middle tones.
double regionBase(int k)
{
    return 0.8 * std::pow(4.0, 3 - k);
}

bool brickMortar(int x, int y)
{
    const int row = y / 24;
    return (y % 24 < 3) || ((x + (row % 2) * 30) % 60 < 3);
}

// Scene light per channel, linear.
Rgb radiance(int x, int y)
{
    const double fx = x / double(kWidth), fy = y / double(kHeight);

    if (fy < 0.3) { // sky: clouds drifting over a gradient, a sun disc near the corner
        const double cloud =
            std::sin(fx * 16.0 + std::sin(fy * 30.0) * 2.0) * std::cos(fy * 22.0 - fx * 5.0);
        const double t = std::clamp(0.4 * cloud + 0.3 * (fy / 0.3 - 0.5), -1.0, 1.0);
        const double dx = x - 540.0, dy = y - 60.0;
        const double sun = std::exp(-(dx * dx + dy * dy) / (2.0 * 18.0 * 18.0));
        const Rgb tint{0.80, 0.92, 1.25};
        return scale(tint, regionBase(1) * (1.0 + 0.45 * t + 0.6 * sun));
    }
    if (fx < 0.25) { // doorway into a dark room: a checked floor and a round lamp shade
        const bool check = ((x / 16) + (y / 16)) % 2 == 0;
        const double dx = x - 80.0, dy = y - 250.0;
        const bool shade = dx * dx + dy * dy < 40.0 * 40.0;
        double t = check ? 0.5 : -0.5;
        if (shade)
            t = 0.9 - 0.3 * std::abs(std::sin((dx + dy) * 0.3));
        const Rgb tint{1.1, 0.95, 0.9};
        return scale(tint, regionBase(5) * (1.0 + 0.8 * t));
    }
    const bool window = fx > 0.55 && fx < 0.88 && fy > 0.45 && fy < 0.75;
    if (window) { // view through the window: a lit hillside behind the glazing bars
        const int wx = x - int(0.55 * kWidth), wy = y - int(0.45 * kHeight);
        const bool bar = wx % 53 < 4 || wy % 36 < 4;
        const double hill = std::sin(wx * 0.05) * 12.0 + 70.0;
        const double leaves = std::sin(wx * 0.9) * std::sin(wy * 0.8);
        Rgb c = wy > hill ? Rgb{0.7, 1.1, 0.5} : Rgb{1.0, 1.0, 1.1};
        double t = wy > hill ? 0.5 * leaves : 0.3 * std::sin(wx * 0.1 + wy * 0.05);
        if (bar) {
            c = {0.9, 0.9, 0.9};
            t = -0.6;
        }
        return scale(c, regionBase(2) * (1.0 + t));
    }
    const double grain = std::sin(x * 1.7) * std::sin(y * 2.3);
    const double t = brickMortar(x, y) ? -0.55 : 0.15 * grain;
    const Rgb brick{1.25, 0.85, 0.6};
    if (fy > 0.8) // the awning's shadow over the lowest courses of the wall
        return scale(brick, regionBase(4) * (1.0 + t));
    return scale(brick, regionBase(3) * (1.0 + t));
}

// A deterministic hash standing in for sensor noise: a short exposure's shadows are noisy,
// as a real camera's are.
double noise(int x, int y, int k)
{
    std::uint32_t h =
        std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(k) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffff) / 65535.0 - 0.5;
}

// Camera response: black level, then display gamma, clipped to white.
int toByte(double linear)
{
    const double v = std::clamp((linear - 0.002) / 0.998, 0.0, 1.0);
    return int(std::lround(255.0 * std::pow(v, 1.0 / 2.2)));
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
    for (int k = 1; k <= kExposures; ++k) {
        // Picture k maps scene light 0.8 * 4^(3 - k) to a linear 0.2 (a middle tone).
        const double exposure = 0.25 * std::pow(4.0, k - 3);
        QImage img(kWidth, kHeight, QImage::Format_RGB888);
        for (int y = 0; y < kHeight; ++y) {
            uchar* row = img.scanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                const Rgb c = radiance(x, y);
                const double n = 0.006 * noise(x, y, k);
                row[3 * x + 0] = uchar(toByte(c.r * exposure + n));
                row[3 * x + 1] = uchar(toByte(c.g * exposure + n));
                row[3 * x + 2] = uchar(toByte(c.b * exposure + n));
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
