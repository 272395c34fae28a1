/*
 * Lets SeriesMaker write small series of picture files into a temporary folder and reads them back
 * with Qt's image reader, to see that names, formats, sizes and colours come out as asked. A maker
 * is set up by chained calls, then write() makes the files and returns their paths in picture
 * order. Picture numbers count from 1 while the list counts from 0, so picture k is paths[k - 1].
 * Flat pictures are told apart by their colour, which survives JPEG only while the colours lie
 * well apart, so that spacing is tested here too.
 */
#include "tests/support/seriesmaker.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Format = SeriesMaker::Format;
using Breakage = SeriesMaker::Breakage;

// A file that cannot be read gives a null image, which is what the tests on broken pictures look
// for.
QImage decode(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

// Takes the largest difference in a single channel and ignores alpha: (10, 20, 30) against (12,
// 15, 30) gives 5.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// The largest distance between any pixel of the picture and the colour.
int worstDistance(const QImage& img, QRgb want)
{
    // An image without pixels keeps this 0 and would pass as a perfect match, so callers rule out
    // a null image first.
    int worst = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            worst = std::max(worst, channelDistance(img.pixel(x, y), want));
    return worst;
}

class SeriesMakerTest : public ::testing::Test
{
protected:
    // Only builds the path; creating the folder is left to the maker.
    QString folder(const QString& name = QStringLiteral("series")) const
    {
        return m_dir.filePath(name);
    }
    // Removed with its contents when the fixture is destroyed, so one test does not see another's
    // files.
    QTemporaryDir m_dir;
};

struct NameCase
{
    const char* stem;
    int first;
    // The least width, filled up with zeros: 9 with two digits is 09, while 100 with two digits
    // stays 100.
    int digits;
    int count;
    const char* ext;
    QStringList names;
};

TEST_F(SeriesMakerTest, NamesFollowTheNumberRule)
{
    const NameCase cases[] = {
        {"img", 9, 2, 4, ".bmp", {"img09.bmp", "img10.bmp", "img11.bmp", "img12.bmp"}},
        {"img", 9, 1, 3, ".jpg", {"img9.jpg", "img10.jpg", "img11.jpg"}},
        {"a", 1, 4, 2, ".gif", {"a0001.gif", "a0002.gif"}},
        {"shot", 98, 2, 3, ".JPG", {"shot98.JPG", "shot99.JPG", "shot100.JPG"}},
        {"photo", 0, 1, 1, ".jpeg", {"photo0.jpeg"}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.names.join(' ').toStdString());
        // The first two rows share the folder "names img9"; their files do not clash because one
        // row writes .bmp and the other .jpg.
        const QString dir = folder(QStringLiteral("names %1%2").arg(c.stem).arg(c.first));
        SeriesMaker maker(dir);
        maker.stem(c.stem).firstNumber(c.first).digits(c.digits).count(c.count).extension(c.ext);
        const QStringList paths = maker.write();
        // Fatal on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(paths.size(), c.names.size());
        for (int i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(QFileInfo(paths[i]).fileName(), c.names[i]);
            EXPECT_EQ(QFileInfo(paths[i]).absolutePath(), QFileInfo(dir).absoluteFilePath());
            EXPECT_TRUE(QFileInfo::exists(paths[i]));
        }
        EXPECT_EQ(maker.first(), paths.front());
        // The picture after the last must not be on disk, which catches a series that runs one too
        // far.
        EXPECT_FALSE(QFileInfo::exists(maker.fileName(c.count + 1)));
    }
}

struct FormatCase
{
    const char* ext;
    const char* readerFormat;
    // Largest channel difference allowed after decoding; 0 asks for the exact colour, which a flat
    // picture can keep in BMP and GIF.
    int tolerance;
};

const FormatCase kFormats[] = {
    {".bmp", "bmp", 0},
    {".jpg", "jpeg", SeriesMaker::kJpegTolerance},
    {".gif", "gif", 0},
};

TEST_F(SeriesMakerTest, FlatPicturesDecodeToTheirSizeAndColour)
{
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.ext);
        // Odd sizes, so no picture fills whole JPEG blocks.
        SeriesMaker maker(folder(QString::fromLatin1(f.ext + 1)));
        // Picture 3 gets a size of its own; the other three keep 37 by 23.
        maker.extension(f.ext).count(4).size({37, 23}).sizeOf(3, {50, 9});
        const QStringList paths = maker.write();
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            QImageReader reader(paths[k - 1]);
            EXPECT_EQ(reader.format(), QByteArray(f.readerFormat));
            const QImage img = reader.read();
            ASSERT_FALSE(img.isNull()) << reader.errorString().toStdString();
            EXPECT_EQ(img.size(), k == 3 ? QSize(50, 9) : QSize(37, 23));
            EXPECT_LE(worstDistance(img, SeriesMaker::colourOf(k)), f.tolerance);
            EXPECT_EQ(SeriesMaker::pictureOf(img), k);
        }
    }
}

// The JPEG tolerance holds for every colour the maker hands out.
TEST_F(SeriesMakerTest, EveryColourSurvivesJpeg)
{
    SeriesMaker maker(folder());
    maker.extension(".jpg").count(SeriesMaker::kDistinctColours).size({24, 20});
    const QStringList paths = maker.write();
    for (int k = 1; k <= SeriesMaker::kDistinctColours; ++k) {
        SCOPED_TRACE(k);
        const QImage img = decode(paths[k - 1]);
        ASSERT_FALSE(img.isNull());
        EXPECT_LE(worstDistance(img, SeriesMaker::colourOf(k)), SeriesMaker::kJpegTolerance);
        // (12, 10) is the middle of the 24 by 20 picture. No tolerance is passed, so the default
        // has to allow for what JPEG shifts.
        EXPECT_EQ(SeriesMaker::pictureOfColour(img.pixel(12, 10)), k);
    }
}

TEST_F(SeriesMakerTest, ColoursAreDistinctAndRepeatAfterTheirNumber)
{
    for (int a = 1; a <= SeriesMaker::kDistinctColours; ++a) {
        EXPECT_EQ(SeriesMaker::pictureOfColour(SeriesMaker::colourOf(a), 0), a);
        // Starting at a + 1 takes each pair once. More than twice the tolerance keeps matches
        // unique: with a tolerance of 10 and colours 21 apart, a pixel that moved 10 from its own
        // colour is still at least 11 from the other.
        for (int b = a + 1; b <= SeriesMaker::kDistinctColours; ++b)
            EXPECT_GT(channelDistance(SeriesMaker::colourOf(a), SeriesMaker::colourOf(b)),
                      2 * SeriesMaker::kJpegTolerance);
    }
    EXPECT_EQ(SeriesMaker::colourOf(SeriesMaker::kDistinctColours + 1), SeriesMaker::colourOf(1));
    // Pictures count from 1, so 0 is free to say that the colour belongs to none.
    EXPECT_EQ(SeriesMaker::pictureOfColour(qRgb(0, 0, 0)), 0);
}

TEST_F(SeriesMakerTest, GapsAreLeftOutAndTheRestWritten)
{
    SeriesMaker maker(folder());
    maker.stem("gap").count(4).gap(3);
    const QStringList paths = maker.write();
    // The gap keeps its place in the list, so paths[3] is still picture 4.
    ASSERT_EQ(paths.size(), 4);
    EXPECT_TRUE(QFileInfo::exists(paths[0]));
    EXPECT_TRUE(QFileInfo::exists(paths[1]));
    EXPECT_FALSE(QFileInfo::exists(paths[2]));
    EXPECT_TRUE(QFileInfo::exists(paths[3]));
    EXPECT_EQ(QFileInfo(paths[2]).fileName(), QStringLiteral("gap3.bmp"));
    // Writing again over a full series takes the gap's old file away.
    SeriesMaker(folder()).stem("gap").count(4).write();
    // Without this check the last expectation could pass merely because the file had never been
    // there.
    ASSERT_TRUE(QFileInfo::exists(paths[2]));
    maker.write();
    EXPECT_FALSE(QFileInfo::exists(paths[2]));
}

TEST_F(SeriesMakerTest, BrokenPicturesDoNotDecode)
{
    // Truncated files are tested separately, since a reader may still make a partial image of
    // them.
    const Breakage unreadable[] = {Breakage::HeaderOnly, Breakage::NotAPicture};
    for (const FormatCase& f : kFormats) {
        for (Breakage how : unreadable) {
            SCOPED_TRACE(std::string(f.ext) + (how == Breakage::HeaderOnly ? " header" : " text"));
            const QString dir =
                folder(QStringLiteral("%1-%2").arg(QString::fromLatin1(f.ext + 1)).arg(int(how)));
            SeriesMaker maker(dir);
            maker.extension(f.ext).count(3).broken(2, how);
            const QStringList paths = maker.write();
            EXPECT_FALSE(decode(paths[0]).isNull());
            // A missing file would decode to null as well, so the broken one must be shown to
            // exist.
            EXPECT_TRUE(QFileInfo::exists(paths[1]));
            EXPECT_TRUE(decode(paths[1]).isNull());
            EXPECT_FALSE(decode(paths[2]).isNull());
        }
    }
}

TEST_F(SeriesMakerTest, TruncatedPicturesKeepTheirHeaderAndLoseData)
{
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.ext);
        SeriesMaker maker(folder(QString::fromLatin1(f.ext + 1)));
        maker.extension(f.ext).content(SeriesMaker::Content::Photo).size({64, 64}).broken(1);
        const QStringList paths = maker.write();
        // Encoded afresh from the same picture, so the length check needs encode() to give the
        // same number of bytes each time. The letter after the dot picks the format.
        const QByteArray whole =
            SeriesMaker::encode(maker.picture(1), f.ext[1] == 'j'   ? Format::Jpeg
                                                  : f.ext[1] == 'g' ? Format::Gif
                                                                    : Format::Bmp);
        // broken() without a kind leaves the first half, rounded down: 101 bytes would become 50.
        EXPECT_EQ(QFileInfo(paths[0]).size(), whole.size() / 2);
        // The reader still knows what it is looking at.
        EXPECT_EQ(QImageReader(paths[0]).format(), QByteArray(f.readerFormat));
        EXPECT_EQ(QImageReader(paths[0]).size(), QSize(64, 64));
        // Whatever a reader makes of it, it is not the whole picture.
        const QImage img = decode(paths[0]);
        if (!img.isNull()) {
            // QImage treats images of different pixel formats as unequal, so without the
            // conversion this could pass for a complete picture too.
            EXPECT_NE(img.convertToFormat(QImage::Format_RGB32), maker.picture(1));
        }
    }
}

TEST_F(SeriesMakerTest, PhotoPicturesCarryTheirNumberAndBrightenWithIt)
{
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.ext);
        SeriesMaker maker(folder(QString::fromLatin1(f.ext + 1)));
        maker.extension(f.ext).content(SeriesMaker::Content::Photo).count(5).size({160, 120});
        const QStringList paths = maker.write();
        // Starting at -1 lets the first picture take the same check as the others: its mean must
        // exceed 9.
        double lastMean = -1;
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE(k);
            const QImage img = decode(paths[k - 1]);
            ASSERT_EQ(img.size(), QSize(160, 120));
            EXPECT_EQ(SeriesMaker::pictureOf(img), k);
            double sum = 0;
            // The top kPatch rows stay out of the sum, and the divisor below has to leave out the
            // same rows.
            for (int y = SeriesMaker::kPatch; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    sum += qGray(img.pixel(x, y));
            const double mean = sum / (img.width() * (img.height() - SeriesMaker::kPatch));
            EXPECT_GT(mean, lastMean + 10);
            lastMean = mean;
        }
    }
}

// A photo has far more than 256 colours: the GIF keeps the picture within half its
// palette's steps (six levels of red, eight of green, four of blue).
TEST_F(SeriesMakerTest, GifOfManyColoursStaysCloseToThePicture)
{
    SeriesMaker maker(folder());
    maker.extension(".gif").content(SeriesMaker::Content::Photo).count(1).size({300, 200});
    const QImage img = decode(maker.write().front());
    ASSERT_EQ(img.size(), QSize(300, 200));
    const QImage want = maker.picture(1);
    // Steps of 7 and 5 sample 29 rows and 60 columns, 1740 pixels in place of 60000.
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 5) {
            const QRgb a = img.pixel(x, y), b = want.pixel(x, y);
            // Six levels of red lie 255 / 5 = 51 apart, half of which rounds up to 26. Green gives
            // 255 / 7 / 2, up to 19, and blue 255 / 3 / 2, up to 43.
            ASSERT_LE(std::abs(qRed(a) - qRed(b)), 26) << x << "," << y;
            ASSERT_LE(std::abs(qGreen(a) - qGreen(b)), 19) << x << "," << y;
            ASSERT_LE(std::abs(qBlue(a) - qBlue(b)), 43) << x << "," << y;
        }
}

TEST_F(SeriesMakerTest, PainterDecidesTheContent)
{
    SeriesMaker maker(folder());
    // Picture k is white left of column 10 * k and black after it.
    maker.count(3).size({40, 8}).painter([](int k, QImage& img) {
        // Only the white part is painted, so the image has to reach the painter black.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < 10 * k; ++x)
                img.setPixel(x, y, qRgb(255, 255, 255));
    });
    const QStringList paths = maker.write();
    for (int k = 1; k <= 3; ++k) {
        const QImage img = decode(paths[k - 1]);
        ASSERT_EQ(img.size(), QSize(40, 8));
        // Checks both sides of the edge: in picture 2, column 19 is white and column 20 black.
        EXPECT_EQ(img.pixel(10 * k - 1, 4), qRgb(255, 255, 255)) << k;
        EXPECT_EQ(img.pixel(10 * k, 4), qRgb(0, 0, 0)) << k;
    }
}

TEST_F(SeriesMakerTest, FormatCanDifferFromTheExtension)
{
    SeriesMaker maker(folder());
    maker.extension(".bmp").format(Format::Jpeg).count(1);
    EXPECT_EQ(QImageReader(maker.write().front()).format(), QByteArray("jpeg"));

    SeriesMaker unknown(folder());
    unknown.extension(".png");
    // The unknown extension is accepted when set and refused only here, when a format is needed.
    EXPECT_THROW(unknown.write(), std::runtime_error);
}

TEST_F(SeriesMakerTest, FolderIsCreatedWithDotsInItsName)
{
    const QString dir = folder(QStringLiteral("my.pics/Deep Folder"));
    SeriesMaker maker(dir);
    maker.count(2);
    const QStringList paths = maker.write();
    EXPECT_EQ(paths.front(), dir + QStringLiteral("/img1.bmp"));
    EXPECT_FALSE(decode(paths.back()).isNull());
}

} // namespace
