/*
 * Checks the 24-bit bitmap writer both in memory and on disk. The encoder is compared byte by byte
 * with a known small file, then saved files are read back through Qt's own decoder, and finally
 * failing saves must leave an existing file untouched.
 */
#include "output/bmpwriter.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 2 x 2: top row red, green; bottom row blue, white. Rows of 6 bytes pad to 8.
QImage twoByTwo()
{
    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    img.setPixel(1, 1, qRgb(255, 255, 255));
    return img;
}

TEST(BmpWriter, TwoByTwoBytesAreTheWindowsBitmapLayout)
{
    const QByteArray expected = QByteArray::fromHex(
        "424d46000000000000003600000028000000020000000200000001001800000000001000"
        "0000c40e0000c40e00000000000000000000"
        // bottom row first: blue, white, two pad bytes; then red, green, two pad bytes
        "ff0000ffffff0000"
        "0000ff00ff000000");
    // Compared as hex text so that a mismatch prints readably.
    EXPECT_EQ(encodeBmp24(twoByTwo()).toHex(), expected.toHex());
}

TEST(BmpWriter, NullPictureEncodesToNothing)
{
    EXPECT_TRUE(encodeBmp24(QImage()).isEmpty());
}

TEST(BmpWriter, SavedFileDecodesToThePictureAtEveryPadding)
{
    QTemporaryDir dir;
    // Rows are padded to multiples of 4 bytes, so widths 1 to 5 need 1, 2, 3, 0 and 1 pad bytes:
    // every possible amount occurs.
    for (int w : {1, 2, 3, 4, 5}) {
        QImage img(w, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(40 * x, 70 * y, 13 * (x + y)));
        const QString path = dir.filePath(QStringLiteral("w%1.bmp").arg(w));
        ASSERT_TRUE(saveBmpFile(img, path));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "bmp");
        // QImage equality also compares the pixel format, so the decoded picture is first brought
        // to the format of the original.
        const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(back, img) << "width " << w;
    }
}

TEST(BmpWriter, FailedSaveLeavesTheOldFileWholeAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.bmp"));
    {
        // The inner scope closes the file, so its contents are written out before the save is
        // tried.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    QString error;
    EXPECT_FALSE(saveBmpFile(QImage(), path, &error));
    EXPECT_FALSE(error.isEmpty());

    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/x.bmp"));
    // The missing folders are not created on the way; the save just fails.
    EXPECT_FALSE(saveBmpFile(twoByTwo(), missingFolder, &error));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));
}

} // namespace
