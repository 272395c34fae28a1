#include "platform/runtime/vberror.h"
#include "platform/system/loadpicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(QV_TEST_DATA_DIR "/platform/") + QString::fromLatin1(name);
}

int errorOf(const QString& path)
{
    try {
        loadPicture(path);
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

class LoadPictureTest : public testing::Test
{
protected:
    void TearDown() override { setPictureMemoryLimit(0); }

    QString save(const char* name, const char* format, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(250, 0, 20));
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(img.save(path, format));
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LoadPictureTest, ReadsTheThreeTypesAsRgb888)
{
    struct Case
    {
        QString path;
        QSize size;
    } cases[] = {
        {save("p.bmp", "BMP", 40, 30), QSize(40, 30)},
        {save("p.jpg", "JPG", 40, 30), QSize(40, 30)},
        {fixture("red_1x1.gif"), QSize(1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QImage img = loadPicture(c.path);
        EXPECT_EQ(img.format(), QImage::Format_BGR888);
        EXPECT_EQ(img.size(), c.size);
        const uchar* row = img.constScanLine(0);
        EXPECT_GT(row[2], 200); // blue first, red last
        EXPECT_LT(row[0], 60);
    }
}

TEST_F(LoadPictureTest, MisnamedPictureIsJudgedByItsContent)
{
    const QString bmp = save("p.bmp", "BMP", 8, 8);
    const QString misnamed = m_dir.filePath(QStringLiteral("really_a_bmp.jpg"));
    ASSERT_TRUE(QFile::copy(bmp, misnamed));
    EXPECT_EQ(loadPicture(misnamed).size(), QSize(8, 8));
}

TEST_F(LoadPictureTest, FailuresCarryTheirNumbers)
{
    const QString png = save("p.png", "PNG", 8, 8);
    struct Case
    {
        QString path;
        int error;
    } cases[] = {
        {m_dir.filePath(QStringLiteral("missing.bmp")), 53},
        {QString(), 53},
        {m_dir.path(), 75},
        {fixture("broken_header.jpg"), 481},
        {fixture("text_named.gif"), 481},
        {fixture("huge_dimensions.bmp"), 481},
        {fixture("bmp_depth_overflow.bmp"), 481},
        {png, 481}, // only the types the program reads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(errorOf(c.path), c.error);
    }
}

// A header that claims far more pixels than its data could code is refused when the file
// is read, before the pixels are allocated; pictures coded as small as their coding allows
// are whole and pass.
TEST_F(LoadPictureTest, JpegTooShortForItsSizeIsRefusedBeforeDecoding)
{
    try {
        const PictureFile file(fixture("jpeg_header_20000.jpg"));
        ADD_FAILURE() << "taken as a picture of " << file.size().width() << " x "
                      << file.size().height();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), kErrInvalidPicture);
    }
    for (const char* name : {"progressive_grey_black_2000.jpg", "arithmetic_black_2000.jpg"}) {
        SCOPED_TRACE(name);
        const QImage picture = loadPicture(fixture(name));
        EXPECT_EQ(picture.size(), QSize(2000, 2000));
        EXPECT_EQ(picture.pixel(1999, 1999), qRgb(0, 0, 0));
    }
}

TEST_F(LoadPictureTest, PictureOverTheBoundIsRefused)
{
    const QString path = save("big.bmp", "BMP", 1000, 1000);
    setPictureMemoryLimit(6 * 1000 * 1000); // below the 7 bytes a pixel decoding needs
    EXPECT_EQ(errorOf(path), 481);
    setPictureMemoryLimit(8 * 1000 * 1000);
    EXPECT_EQ(loadPicture(path).size(), QSize(1000, 1000));
    setPictureMemoryLimit(0);
    EXPECT_GE(pictureMemoryLimit(), 256LL * 1024 * 1024);
}

namespace {

QByteArray encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buffer, format));
    return bytes;
}

// Top half one colour, bottom half another, with a gradient so rows differ.
QImage twoToned(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, y < h / 2 ? qRgb(10, 200, (x * 7) & 255) : qRgb(200, 10, y & 255));
    return img;
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A small GIF written by hand (Qt writes none): 4 x 2 pixels, colours 0 to 3 of a 4-colour
// table, as uncompressed LZW codes (a clear code before every pixel keeps codes 3 bits).
QByteArray smallGif()
{
    QByteArray g("GIF89a", 6);
    const char screen[] = {4, 0, 2, 0, char(0x81), 0, 0};
    g.append(screen, 7);
    const char table[] = {char(255), 0, 0, 0, char(255), 0, 0, 0, char(255), 0, 0, 0};
    g.append(table, 12);
    const char image[] = {0x2C, 0, 0, 0, 0, 4, 0, 2, 0, 0, 2};
    g.append(image, 11);
    // Codes (3 bits, LSB first): clear 4, then pixel, clear, pixel ... and end 5.
    const int pixels[] = {0, 1, 2, 3, 3, 2, 1, 0};
    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    auto put = [&](int code) {
        acc |= quint32(code) << bits;
        bits += 3;
        while (bits >= 8) {
            data.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (int p : pixels) {
        put(4);
        put(p);
    }
    put(5);
    if (bits > 0)
        data.append(char(acc & 0xFF));
    g.append(char(data.size()));
    g.append(data);
    g.append('\0');
    g.append(';');
    return g;
}

} // namespace

TEST_F(LoadPictureTest, PictureCutShortIsBroken)
{
    const QImage img = twoToned(96, 64);
    const QByteArray gif = smallGif();
    ASSERT_EQ(loadPicture(writeFile(m_dir, "whole.gif", gif)).size(), QSize(4, 2));
    struct Case
    {
        const char* name;
        QByteArray whole;
    } cases[] = {
        {"cut.bmp", encoded(img, "BMP")},
        {"cut.jpg", encoded(img, "JPG")},
        {"cut.gif", gif},
    };
    for (const Case& c : cases) {
        for (double part : {0.1, 0.5, 0.97}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(part));
            const auto length = static_cast<qsizetype>(c.whole.size() * part);
            EXPECT_EQ(errorOf(writeFile(m_dir, c.name, c.whole.left(length))), 481);
        }
    }
}

TEST_F(LoadPictureTest, TopDownBmpLoadsTheRightWayUp)
{
    const QImage img = twoToned(40, 30);
    QByteArray bmp = encoded(img.convertToFormat(QImage::Format_RGB888), "BMP");
    // Turn the bottom-up file into a top-down one: rows reversed, height negative.
    const int dataAt = qFromLittleEndian<qint32>(bmp.constData() + 10);
    const int rowBytes = (40 * 3 + 3) / 4 * 4;
    ASSERT_EQ(qFromLittleEndian<qint16>(bmp.constData() + 28), 24);
    QByteArray flipped = bmp.left(dataAt);
    for (int r = 29; r >= 0; --r)
        flipped.append(bmp.mid(dataAt + r * rowBytes, rowBytes));
    qToLittleEndian<qint32>(-30, flipped.data() + 22);
    const QImage loaded = loadPicture(writeFile(m_dir, "topdown.bmp", flipped));
    ASSERT_EQ(loaded.size(), QSize(40, 30));
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_RGB32), img);
}

TEST_F(LoadPictureTest, JpegDecodesAsQtsReaderDoes)
{
    QImage photo(123, 77, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 13 + y) & 255, (x * y) & 255, (y * 29) & 255));
    const QString path = writeFile(m_dir, "photo.jpg", encoded(photo, "JPG"));
    const QImage ours = loadPicture(path);
    const QImage qts = QImageReader(path).read().convertToFormat(QImage::Format_BGR888);
    EXPECT_EQ(ours, qts);
}

TEST_F(LoadPictureTest, UnreadableFileIsNotAnInvalidPicture)
{
    const QString path = save("locked.bmp", "BMP", 8, 8);
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    // Root reads every file: look at it as an ordinary user would.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    const int error = errorOf(path);
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_EQ(error, 70);
}

namespace {

// A run-length BMP of 8 x 4 pixels with a grey palette (index i is grey 10 * i).
QByteArray runLengthBmp(bool eightBits, const QByteArray& runs)
{
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette.append(QByteArray(3, char(10 * i % 256))).append('\0');
    const int dataAt = 14 + 40 + palette.size();
    QByteArray bmp(14 + 40, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(dataAt + runs.size()), bmp.data() + 2);
    qToLittleEndian<quint32>(quint32(dataAt), bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(8, bmp.data() + 18);
    qToLittleEndian<qint32>(4, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(eightBits ? 8 : 4, bmp.data() + 28);
    qToLittleEndian<quint32>(eightBits ? 1 : 2, bmp.data() + 30);
    qToLittleEndian<quint32>(quint32(runs.size()), bmp.data() + 34);
    qToLittleEndian<quint32>(256, bmp.data() + 46);
    return bmp + palette + runs;
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The grey of each pixel, rows from the top.
QList<QList<int>> greys(const QImage& img)
{
    QList<QList<int>> rows;
    for (int y = 0; y < img.height(); ++y) {
        QList<int> row;
        for (int x = 0; x < img.width(); ++x)
            row << qGreen(img.pixel(x, y));
        rows << row;
    }
    return rows;
}

} // namespace

TEST_F(LoadPictureTest, RunLengthBmpLeavesSkippedPixelsBlack)
{
    // Bottom row: 8 of index 5; then a delta of (2, 2) to row 2 from the bottom, an absolute
    // run of 3 pixels (indices 1, 2, 3), and the end mark before rows 1 and 3 are written.
    const QByteArray eight =
        runLengthBmp(true, bytesOf({8, 5, 0, 0, 0, 2, 2, 1, 0, 3, 1, 2, 3, 0, 0, 1}));
    // The same in 4 bits: an encoded run alternates its two nibbles.
    const QByteArray four =
        runLengthBmp(false, bytesOf({8, 0x55, 0, 0, 0, 2, 2, 1, 0, 3, 0x12, 0x30, 0, 1}));
    const QList<QList<int>> expected = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 10, 20, 30, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {50, 50, 50, 50, 50, 50, 50, 50},
    };
    for (const QByteArray& bmp : {eight, four}) {
        SCOPED_TRACE(bmp.size());
        EXPECT_EQ(greys(loadPicture(writeFile(m_dir, "rle.bmp", bmp))), expected);
        // Cut before its end mark, it is broken.
        EXPECT_EQ(errorOf(writeFile(m_dir, "rle_cut.bmp", bmp.left(bmp.size() - 6))), 481);
    }
}
