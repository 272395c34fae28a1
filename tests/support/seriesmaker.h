#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <set>

// Writes a numbered series of pictures into a folder, the way a camera or a user names one:
// stem, number, extension. Picture k (k from 1) carries the number first + k - 1, written
// with at least `digits` digits (zeros in front), so first 9 with 2 digits gives img09,
// img10, img11 and first 9 with 1 digit gives img9, img10, img11.
//
// The content is deterministic and tells a test which picture a pixel came from:
//  - Flat: every pixel of picture k is colourOf(k).
//  - Photo: a textured, noisy scene that brightens with k (what a real exposure series
//    looks like to a decoder), with a flat colourOf(k) patch of kPatch x kPatch pixels at
//    the top-left corner (cut to the picture's size).
//  - a painter of the test's own, given picture k already sized and filled black.
//
// colourOf gives 64 distinct colours (each channel one of 32, 96, 160, 224) and repeats
// after that. BMP keeps them exactly. GIF keeps them exactly while a picture holds at most
// 256 colours; beyond that it is reduced to a fixed palette that holds the 64 colours
// exactly and steps of 51 in red, 36 in green and 85 in blue for the rest. JPEG moves a
// flat area's colour by at most kJpegTolerance per channel (measured at the default quality
// of 90 with a margin; the edge of a flat area may blur more, so sample its inside or use
// pictureOf). Picture numbers in the methods below are k, the place in the series.
class SeriesMaker
{
public:
    enum class Format { Bmp, Jpeg, Gif };
    enum class Content { Flat, Photo };
    enum class Breakage {
        // The first half of the encoded bytes: a valid header, data cut short. Qt's readers
        // still return a picture for it (the missing part filled), as they do for a
        // download that broke off.
        Truncated,
        HeaderOnly, // the format's signature and little else: no reader gets a picture
        NotAPicture // plain text under the picture's name
    };

    static constexpr int kPatch = 32;
    static constexpr int kJpegTolerance = 8;
    static constexpr int kDistinctColours = 64;

    // The folder is created when the series is written.
    explicit SeriesMaker(QString folder);

    SeriesMaker& stem(QString stem);        // default "img"
    SeriesMaker& firstNumber(int number);   // default 1
    SeriesMaker& digits(int digits);        // default 1: no zeros in front
    SeriesMaker& count(int count);          // default 3
    SeriesMaker& extension(QString ext);    // default ".bmp"; ".bmp", ".jpg", ".jpeg", ".gif"
    SeriesMaker& format(Format format);     // default: from the extension (any case)
    SeriesMaker& size(QSize size);          // default 64 x 48, for every picture
    SeriesMaker& sizeOf(int k, QSize size); // picture k's own size
    SeriesMaker& gap(int k);                // picture k is not written
    SeriesMaker& broken(int k, Breakage how = Breakage::Truncated);
    SeriesMaker& content(Content content); // default Flat
    SeriesMaker& painter(std::function<void(int k, QImage& picture)> paint);
    SeriesMaker& jpegQuality(int quality); // default 90

    // Writes the series; throws std::runtime_error when a file cannot be written. Returns
    // the paths of pictures 1 to count, gaps included (they name files not on disk).
    QStringList write() const;

    QString fileName(int k) const; // full path of picture k
    QString first() const { return fileName(1); }
    QSize sizeOfPicture(int k) const;
    // What picture k holds before it is encoded.
    QImage picture(int k) const;

    static QRgb colourOf(int k);
    // The picture (1 to kDistinctColours) whose colour is within tolerance of c in every
    // channel, or 0.
    static int pictureOfColour(QRgb c, int tolerance = kJpegTolerance);
    // The picture a decoded Flat or Photo picture came from, read in its top-left patch.
    static int pictureOf(const QImage& decoded, int tolerance = kJpegTolerance);

    // A picture encoded in a format, as write() stores it.
    static QByteArray encode(const QImage& picture, Format format, int jpegQuality = 90);

private:
    Format effectiveFormat() const;

    QString m_folder;
    QString m_stem = QStringLiteral("img");
    int m_first = 1;
    int m_digits = 1;
    int m_count = 3;
    QString m_extension = QStringLiteral(".bmp");
    std::optional<Format> m_format;
    QSize m_size{64, 48};
    std::map<int, QSize> m_sizes;
    std::set<int> m_gaps;
    std::map<int, Breakage> m_broken;
    Content m_content = Content::Flat;
    std::function<void(int, QImage&)> m_paint;
    int m_jpegQuality = 90;
};
