#include "platform/runtime/vberror.h"
#include "platform/system/loadpicture.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        {png, 481}, // only the types the program reads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(errorOf(c.path), c.error);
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
