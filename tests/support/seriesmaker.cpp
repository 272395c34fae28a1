#include "tests/support/seriesmaker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kLevels[4] = {32, 96, 160, 224};

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// --- GIF: Qt reads GIF but does not write it, so the series maker has its own writer. ---

class BitWriter
{
public:
    void put(unsigned code, int width)
    {
        m_acc |= std::uint32_t(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.push_back(char(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.push_back(char(m_acc & 0xff));
        m_acc = 0;
        m_bits = 0;
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    std::uint32_t m_acc = 0;
    int m_bits = 0;
};

void putLe16(QByteArray& out, int v)
{
    out.push_back(char(v & 0xff));
    out.push_back(char((v >> 8) & 0xff));
}

QByteArray encodeGif(const QImage& source)
{
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    if (w > 65535 || h > 65535)
        fail(QStringLiteral("a GIF picture is at most 65535 pixels wide and high"));

    // An exact palette while the picture has at most 256 colours, else a fixed one.
    std::vector<QRgb> palette;
    std::unordered_map<QRgb, int> index;
    bool exact = true;
    for (int y = 0; exact && y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x] | 0xff000000u;
            if (index.count(c))
                continue;
            if (palette.size() == 256) {
                exact = false;
                break;
            }
            index.emplace(c, int(palette.size()));
            palette.push_back(c);
        }
    }
    // The reduced palette: the 64 identifying colours, kept exact so a patch still tells
    // its picture, then a cube of 6 reds, 8 greens and 4 blues for everything else.
    auto quantise = [](QRgb c) {
        const int id = SeriesMaker::pictureOfColour(c, 0);
        if (id > 0)
            return id - 1;
        const int r = (qRed(c) * 5 + 127) / 255, g = (qGreen(c) * 7 + 127) / 255,
                  b = (qBlue(c) * 3 + 127) / 255;
        return SeriesMaker::kDistinctColours + (r * 8 + g) * 4 + b;
    };
    if (!exact) {
        palette.clear();
        for (int k = 1; k <= SeriesMaker::kDistinctColours; ++k)
            palette.push_back(SeriesMaker::colourOf(k));
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 8; ++g)
                for (int b = 0; b < 4; ++b)
                    palette.push_back(qRgb(r * 255 / 5, g * 255 / 7, b * 255 / 3));
    }
    palette.resize(256, qRgb(0, 0, 0));

    QByteArray out("GIF87a");
    putLe16(out, w);
    putLe16(out, h);
    out.push_back(char(0xF7)); // global table of 256 entries, 8 bits per primary
    out.push_back('\0');       // background colour index
    out.push_back('\0');       // no aspect ratio
    for (QRgb c : palette) {
        out.push_back(char(qRed(c)));
        out.push_back(char(qGreen(c)));
        out.push_back(char(qBlue(c)));
    }
    out.push_back(',');
    putLe16(out, 0);
    putLe16(out, 0);
    putLe16(out, w);
    putLe16(out, h);
    out.push_back('\0'); // no local table, not interlaced

    // LZW with 9-bit codes only: one literal code per pixel and a clear code often enough
    // that the decoder's table never grows to need 10 bits. Larger than real LZW, simple
    // and valid for every reader.
    constexpr int kMinCodeSize = 8, kClear = 256, kEnd = 257, kCodesPerClear = 250;
    out.push_back(char(kMinCodeSize));
    BitWriter bits;
    bits.put(kClear, 9);
    int sinceClear = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x] | 0xff000000u;
            const int i = exact ? index.at(c) : quantise(c);
            if (sinceClear == kCodesPerClear) {
                bits.put(kClear, 9);
                sinceClear = 0;
            }
            bits.put(unsigned(i), 9);
            ++sinceClear;
        }
    }
    bits.put(kEnd, 9);
    const QByteArray data = bits.finish();
    for (qsizetype pos = 0; pos < data.size(); pos += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - pos);
        out.push_back(char(n));
        out.append(data.constData() + pos, n);
    }
    out.push_back('\0'); // end of the image data
    out.push_back(';');  // trailer
    return out;
}

// --- Photo content ---

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t k)
{
    std::uint32_t h = x * 73856093u ^ y * 19349663u ^ k * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Smooth noise of one scale: hashed values on a lattice of `cell` pixels, blended with a
// smooth step, in [-1, 1]. The lattice is the scene's, the same in every picture.
float valueNoise(int x, int y, int cell, std::uint32_t salt)
{
    const int ix = x / cell, iy = y / cell;
    auto corner = [&](int cx, int cy) {
        return float(hash(std::uint32_t(cx), std::uint32_t(cy), salt) & 0xffff) / 32767.5f - 1.0f;
    };
    auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float fx = smooth(float(x - ix * cell) / float(cell));
    const float fy = smooth(float(y - iy * cell) / float(cell));
    const float top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * fx;
    const float bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

// A scene with gradients, shapes at several scales, colour that drifts across it and
// sensor noise that differs per picture, exposed brighter for each later picture: what a
// decoder sees in a real exposure series, not the flat areas JPEG makes trivial.
void paintPhoto(int k, int count, QImage& img)
{
    const int w = img.width(), h = img.height();
    // Picture 1 of the series is dark, the last bright; a single picture sits in between.
    const double t = count > 1 ? double(k - 1) / (count - 1) : 0.5;
    const float gain = float(0.4 + 1.2 * t);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        const float gy = 40.0f * (1.0f - float(y) / float(std::max(1, h - 1)));
        for (int x = 0; x < w; ++x) {
            const float gx = 50.0f * float(x) / float(std::max(1, w - 1));
            const float base = 55.0f + gx + gy + 45.0f * valueNoise(x, y, 97, 1) +
                               22.0f * valueNoise(x, y, 23, 2) + 9.0f * valueNoise(x, y, 5, 3);
            const float warm = 0.18f * valueNoise(x, y, 151, 4);
            const std::uint32_t n = hash(std::uint32_t(x), std::uint32_t(y), std::uint32_t(k));
            const float grain = float(int(n & 15) - 8);
            auto channel = [&](float tint, int shift) {
                const float v = gain * base * tint + grain + float(int((n >> shift) & 7) - 4);
                return std::clamp(int(std::lround(v)), 0, 255);
            };
            row[x] = qRgb(channel(1.05f + warm, 4), channel(1.0f, 8), channel(0.9f - warm, 12));
        }
    }
    const QRgb id = SeriesMaker::colourOf(k);
    for (int y = 0; y < std::min(h, SeriesMaker::kPatch); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::fill(row, row + std::min(w, SeriesMaker::kPatch), id);
    }
}

} // namespace

SeriesMaker::SeriesMaker(QString folder) : m_folder(std::move(folder)) {}

SeriesMaker& SeriesMaker::stem(QString stem)
{
    m_stem = std::move(stem);
    return *this;
}

SeriesMaker& SeriesMaker::firstNumber(int number)
{
    m_first = number;
    return *this;
}

SeriesMaker& SeriesMaker::digits(int digits)
{
    m_digits = std::max(1, digits);
    return *this;
}

SeriesMaker& SeriesMaker::count(int count)
{
    m_count = std::max(0, count);
    return *this;
}

SeriesMaker& SeriesMaker::extension(QString ext)
{
    m_extension = std::move(ext);
    return *this;
}

SeriesMaker& SeriesMaker::format(Format format)
{
    m_format = format;
    return *this;
}

SeriesMaker& SeriesMaker::size(QSize size)
{
    m_size = size;
    return *this;
}

SeriesMaker& SeriesMaker::sizeOf(int k, QSize size)
{
    m_sizes[k] = size;
    return *this;
}

SeriesMaker& SeriesMaker::gap(int k)
{
    m_gaps.insert(k);
    return *this;
}

SeriesMaker& SeriesMaker::broken(int k, Breakage how)
{
    m_broken[k] = how;
    return *this;
}

SeriesMaker& SeriesMaker::content(Content content)
{
    m_content = content;
    return *this;
}

SeriesMaker& SeriesMaker::painter(std::function<void(int, QImage&)> paint)
{
    m_paint = std::move(paint);
    return *this;
}

SeriesMaker& SeriesMaker::jpegQuality(int quality)
{
    m_jpegQuality = quality;
    return *this;
}

SeriesMaker::Format SeriesMaker::effectiveFormat() const
{
    if (m_format)
        return *m_format;
    const QString ext = m_extension.toLower();
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        return Format::Jpeg;
    if (ext == QLatin1String(".gif"))
        return Format::Gif;
    if (ext == QLatin1String(".bmp"))
        return Format::Bmp;
    fail(QStringLiteral("series maker: no format for the extension \"%1\"; set one")
             .arg(m_extension));
}

QString SeriesMaker::fileName(int k) const
{
    const QString number = QString::number(m_first + k - 1).rightJustified(m_digits, u'0');
    return QDir(m_folder).filePath(m_stem + number + m_extension);
}

QSize SeriesMaker::sizeOfPicture(int k) const
{
    const auto it = m_sizes.find(k);
    return it == m_sizes.end() ? m_size : it->second;
}

QImage SeriesMaker::picture(int k) const
{
    QImage img(sizeOfPicture(k), QImage::Format_RGB32);
    if (img.isNull())
        fail(QStringLiteral("series maker: cannot hold a picture of %1 x %2")
                 .arg(sizeOfPicture(k).width())
                 .arg(sizeOfPicture(k).height()));
    if (m_paint) {
        img.fill(Qt::black);
        m_paint(k, img);
    } else if (m_content == Content::Photo) {
        paintPhoto(k, m_count, img);
    } else {
        img.fill(colourOf(k));
    }
    return img;
}

QRgb SeriesMaker::colourOf(int k)
{
    const int i = ((k - 1) % kDistinctColours + kDistinctColours) % kDistinctColours;
    return qRgb(kLevels[i % 4], kLevels[(i / 4) % 4], kLevels[(i / 16) % 4]);
}

int SeriesMaker::pictureOfColour(QRgb c, int tolerance)
{
    for (int k = 1; k <= kDistinctColours; ++k) {
        const QRgb want = colourOf(k);
        if (std::abs(qRed(c) - qRed(want)) <= tolerance &&
            std::abs(qGreen(c) - qGreen(want)) <= tolerance &&
            std::abs(qBlue(c) - qBlue(want)) <= tolerance)
            return k;
    }
    return 0;
}

int SeriesMaker::pictureOf(const QImage& decoded, int tolerance)
{
    if (decoded.isNull())
        return 0;
    // The middle of the patch, away from the edge that JPEG blurs.
    const int x = std::min(decoded.width(), kPatch) / 2;
    const int y = std::min(decoded.height(), kPatch) / 2;
    return pictureOfColour(decoded.pixel(x, y), tolerance);
}

QByteArray SeriesMaker::encode(const QImage& picture, Format format, int jpegQuality)
{
    if (format == Format::Gif)
        return encodeGif(picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == Format::Jpeg ? "jpeg" : "bmp");
    if (format == Format::Jpeg)
        writer.setQuality(jpegQuality);
    // BMP as 24 bits, the layout cameras and editors write.
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    if (!writer.write(img))
        fail(QStringLiteral("series maker: cannot encode: %1").arg(writer.errorString()));
    return bytes;
}

QStringList SeriesMaker::write() const
{
    if (!QDir().mkpath(m_folder))
        fail(QStringLiteral("series maker: cannot create the folder %1").arg(m_folder));
    const Format fmt = effectiveFormat();
    QStringList paths;
    for (int k = 1; k <= m_count; ++k) {
        const QString path = fileName(k);
        paths << path;
        if (m_gaps.count(k)) {
            QFile::remove(path);
            continue;
        }
        QByteArray bytes;
        const auto broken = m_broken.find(k);
        if (broken != m_broken.end() && broken->second == Breakage::NotAPicture) {
            bytes = QByteArrayLiteral("This is not a picture, whatever its name says.\n");
        } else {
            bytes = encode(picture(k), fmt, m_jpegQuality);
            if (broken != m_broken.end()) {
                // HeaderOnly keeps the signature and a few bytes after it; BMP's signature
                // alone is two letters, so every format keeps its first ten bytes.
                bytes.truncate(broken->second == Breakage::Truncated ? bytes.size() / 2 : 10);
            }
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size() || !file.flush())
            fail(QStringLiteral("series maker: cannot write %1: %2").arg(path, file.errorString()));
    }
    return paths;
}
