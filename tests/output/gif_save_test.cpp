/*
 * Saves pictures with GIF::SaveGIF into a temporary folder and checks the file, the return value
 * and errorNumber(). Results are compared with golden files, with parseGif() and with Qt's own
 * reader, which shares no code with the encoder. The failure tests hold the save to all or
 * nothing: when it is refused, fails or is interrupted, an earlier file stays as it was and no
 * extra file appears beside it. While it runs, the save reports progress every ten rows and calls
 * a yield callback, and the object refuses another save until the first has ended.
 */
#include "gif_support.h"
#include "output/gif.h"
#include "output/gifhalftone.h"
#include "platform/runtime/vberror.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace giftest;

namespace {

QString dataFile(const char* name)
{
    return QStringLiteral(QV_TEST_DATA_DIR "/gif/") + QLatin1String(name);
}

QImage threeIndex7()
{
    return indexedPicture(3, 1, {7, 7, 7});
}

// Each test gets a fresh folder, which QTemporaryDir removes with its contents when the fixture is
// destroyed.
class GifSave : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // Hidden files are listed too, so a leftover temporary file with a leading dot would fail the
    // comparison.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The ASSERT macros contain a bare return, so this helper has to be void.
    static void writeBytes(const QString& p, const QByteArray& bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // The file decoded by Qt's own GIF reader.
    static QImage decode(const QString& p)
    {
        QImageReader reader(p, "gif");
        QImage img = reader.read();
        EXPECT_FALSE(img.isNull()) << reader.errorString().toStdString();
        return img;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(GifSave, GoldenFilesWithAndWithoutTransparency)
{
    // SaveGIF takes a colour as red + 256 * green + 65536 * blue, while QRgb has red in the higher
    // byte, so the palette entry must be converted.
    const qint32 entry7 = colourValue(distinctPalette()[7]);
    struct Case
    {
        bool useTrans;
        const char* golden;
    };
    for (const Case& c :
         {Case{false, "three_index7_87a.gif"}, Case{true, "three_index7_89a.gif"}}) {
        GIF gif;
        ASSERT_TRUE(gif.SaveGIF(threeIndex7(), path("out.gif"), c.useTrans, entry7));
        EXPECT_EQ(readAll(path("out.gif")), readAll(dataFile(c.golden))) << c.golden;
    }
}

TEST_F(GifSave, TransparentIndexIsTheFirstEntryOfThatColourOrZero)
{
    QList<QRgb> dup = distinctPalette();
    dup[40] = dup[90] = dup[200] = qRgb(10, 20, 30);
    const auto table = [](const QList<QRgb>& pal) {
        std::array<std::uint8_t, 768> t{};
        for (int i = 0; i < 256; ++i) {
            t[3 * i] = static_cast<std::uint8_t>(qRed(pal[i]));
            t[3 * i + 1] = static_cast<std::uint8_t>(qGreen(pal[i]));
            t[3 * i + 2] = static_cast<std::uint8_t>(qBlue(pal[i]));
        }
        return t;
    };
    const auto halftone = GifHalftone::createHalftoneTable();
    struct Case
    {
        const char* what;
        std::array<std::uint8_t, 768> table;
        qint32 colour;
        int index;
    };
    // 0 is also the answer when nothing matches, as for (1, 1, 1) and -1. Halftone black occurs at
    // 0 and again from 125 on, and the first one counts.
    const std::vector<Case> cases{
        {"unique entry", table(distinctPalette()), colourValue(distinctPalette()[7]), 7},
        {"several entries", table(dup), 10 + 256 * 20 + 65536 * 30, 40},
        {"no entry", table(distinctPalette()), 1 + 256 * 1 + 65536 * 1, 0},
        {"negative colour", table(distinctPalette()), -1, 0},
        {"halftone white", halftone, 0xFFFFFF, 124},
        {"halftone blue 64", halftone, 64 * 65536, 25},
        {"halftone black", halftone, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GIF::transparentIndex(c.table, c.colour), c.index) << c.what;

    // And the index reaches the file's graphic control extension; without UseTrans there is
    // no extension at all.
    GIF gif;
    ASSERT_TRUE(gif.SaveGIF(indexedPicture(2, 1, {0, 1}, dup), path("t.gif"), true,
                            10 + 256 * 20 + 65536 * 30));
    const QByteArray f = readAll(path("t.gif"));
    // The extension starts after 13 + 768 = 781 bytes, and its seventh byte, at 787, is the
    // transparent index.
    EXPECT_EQ(static_cast<std::uint8_t>(f[787]), 40);
    ASSERT_TRUE(gif.SaveGIF(indexedPicture(2, 1, {0, 1}, dup), path("t.gif"), false,
                            10 + 256 * 20 + 65536 * 30));
    const QByteArray g = readAll(path("t.gif"));
    EXPECT_TRUE(g.startsWith("GIF87a"));
    // Without the extension the image descriptor, which begins with 2C, moves up to 781.
    EXPECT_EQ(static_cast<std::uint8_t>(g[781]), 0x2C);
}

TEST_F(GifSave, RoundTripsThroughQtsReader)
{
    struct Case
    {
        const char* what;
        int width, height, colours;
    };
    const std::vector<Case> cases{
        {"random 640-pixel row, many clears", 640, 1, 256},
        {"one pixel wide", 1, 37, 256},
        {"one pixel high", 301, 1, 256},
        {"one pixel", 1, 1, 256},
        {"several sub-blocks, long strings", 200, 40, 3},
        {"several sub-blocks, short strings", 123, 45, 256},
    };
    for (const Case& c : cases) {
        const auto px =
            randomIndices(static_cast<std::size_t>(c.width) * c.height, c.colours, 11u + c.width);
        const QImage src = indexedPicture(c.width, c.height, px);
        GIF gif;
        ASSERT_TRUE(gif.SaveGIF(src, path("r.gif"), false, 0)) << c.what;
        const ParsedGif parsed = parseGif(readAll(path("r.gif")));
        ASSERT_TRUE(parsed.ok) << c.what;
        // Only the last two pictures reach 1000 pixels, with 8000 and 5535. They must fill several
        // sub-blocks, so that the reader has to join data across the boundaries.
        if (c.width * c.height >= 1000) {
            EXPECT_GE(parsed.blockSizes.size(), 3u) << c.what;
        }
        const QImage back = decode(path("r.gif"));
        ASSERT_EQ(back.size(), src.size()) << c.what;
        // qRgb() sets full alpha, so only the colour channels returned by the reader are compared.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(
                    qRgb(qRed(back.pixel(x, y)), qGreen(back.pixel(x, y)), qBlue(back.pixel(x, y))),
                    src.pixel(x, y))
                    << c.what << " at " << x << "," << y;
    }
}

TEST_F(GifSave, TwentyFourBitPictureIsReducedToTheHalftoneTable)
{
    QImage src(50, 20, QImage::Format_RGB32);
    Lcg g{3};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x)
            src.setPixel(x, y, 0xFF000000u | (g.next() & 0xFFFFFF));
    GIF gif;
    ASSERT_TRUE(gif.SaveGIF(src, path("h.gif"), false, 0));
    const QByteArray file = readAll(path("h.gif"));
    const auto table = GifHalftone::createHalftoneTable();
    EXPECT_EQ(file.mid(13, 768), QByteArray(reinterpret_cast<const char*>(table.data()), 768));
    const QImage back = decode(path("h.gif"));
    ASSERT_EQ(back.size(), src.size());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x) {
            const QRgb p = src.pixel(x, y);
            // The reader must give back the table colour of the chosen index, not the source
            // colour, since the reduction loses detail.
            const int i = GifHalftone::index(qRed(p), qGreen(p), qBlue(p));
            ASSERT_EQ(
                qRgb(qRed(back.pixel(x, y)), qGreen(back.pixel(x, y)), qBlue(back.pixel(x, y))),
                qRgb(table[3 * i], table[3 * i + 1], table[3 * i + 2]));
        }
}

TEST_F(GifSave, ProgressEveryTenRowsInPercentHalvesToEven)
{
    struct Case
    {
        int height;
        std::vector<int> percents;
    };
    // The percentage is 100 * rows / height, rounded. At height 80, 10 rows give 12.5 and 30 rows
    // give 37.5, which go to the even neighbours 12 and 38. Height 25 ends at 80 because its last
    // row is no multiple of ten, and height 9 reports nothing.
    const std::vector<Case> cases{{9, {}},
                                  {10, {100}},
                                  {25, {40, 80}},
                                  {30, {33, 67, 100}},
                                  {80, {12, 25, 38, 50, 62, 75, 88, 100}}};
    for (const Case& c : cases) {
        GIF gif;
        std::vector<int> seen;
        QObject::connect(&gif, &GIF::Progress, [&](int p) { seen.push_back(p); });
        ASSERT_TRUE(
            gif.SaveGIF(QImage(2, c.height, QImage::Format_RGB32), path("p.gif"), false, 0));
        EXPECT_EQ(seen, c.percents) << "height " << c.height;
    }
}

TEST_F(GifSave, ExistingLongerFileIsReplacedCompletely)
{
    writeBytes(path("old.gif"), QByteArray(100000, 'x'));
    GIF gif;
    ASSERT_TRUE(gif.SaveGIF(threeIndex7(), path("old.gif"), false, 0));
    // The new file is far shorter than 100000 bytes, so writing over the old one without cutting
    // it would leave a tail of x.
    EXPECT_EQ(readAll(path("old.gif")), readAll(dataFile("three_index7_87a.gif")));
    EXPECT_EQ(entries(), QStringList{"old.gif"});
}

TEST_F(GifSave, SaveFromInsideTheProgressEventIsRefused)
{
    GIF gif;
    std::vector<bool> inner;
    // 20 rows fire Progress twice, and each time two saves are tried, hence four refusals. The
    // second of each pair aims at the very file being saved.
    QObject::connect(&gif, &GIF::Progress, [&](int) {
        inner.push_back(gif.SaveGIF(threeIndex7(), path("inner.gif"), false, 0));
        inner.push_back(gif.SaveGIF(threeIndex7(), path("outer.gif"), false, 0));
    });
    const QImage tall = indexedPicture(4, 20, randomIndices(80, 256, 9));
    ASSERT_TRUE(gif.SaveGIF(tall, path("outer.gif"), false, 0));
    EXPECT_EQ(inner, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(gif.errorNumber(), 0);
    EXPECT_FALSE(QFile::exists(path("inner.gif")));

    GIF fresh;
    ASSERT_TRUE(fresh.SaveGIF(tall, path("fresh.gif"), false, 0));
    // An undisturbed save by another object gives the same bytes, so the refused calls did not
    // alter the running one.
    EXPECT_EQ(readAll(path("outer.gif")), readAll(path("fresh.gif")));

    // The object is free again once the save has ended.
    QObject::disconnect(&gif, &GIF::Progress, nullptr, nullptr);
    EXPECT_TRUE(gif.SaveGIF(threeIndex7(), path("again.gif"), false, 0));
}

TEST_F(GifSave, UnwritablePlaceReturnsFalseAndLeavesTheOldFile)
{
    writeBytes(path("plain"), "not a folder");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    writeBytes(path("folder/keep.gif"), "old");
    struct Case
    {
        const char* what;
        QString target;
    };
    // Root passes permission checks, so the places are ones no one can write.
    const std::vector<Case> cases{{"parent is a regular file", path("plain/x.gif")},
                                  {"target is a folder", path("folder")},
                                  {"parent does not exist", path("missing/x.gif")}};
    for (const Case& c : cases) {
        GIF gif;
        EXPECT_FALSE(gif.SaveGIF(threeIndex7(), c.target, false, 0)) << c.what;
        EXPECT_EQ(gif.errorNumber(), kErrPathFileAccess) << c.what;
    }
    // The plain file and the folder's content must survive, and the entry list shows that the
    // missing folder was not created.
    EXPECT_EQ(readAll(path("plain")), "not a folder");
    EXPECT_EQ(readAll(path("folder/keep.gif")), "old");
    EXPECT_EQ(QDir(path("folder")).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.gif"});
    EXPECT_EQ(entries(), (QStringList{"folder", "plain"}));
}

TEST_F(GifSave, FullDiskReturnsFalseAndLeavesTheOldFile)
{
    // A file-size limit fails writes for root as for anyone, like a full disk.
    const QByteArray old(5000, 'o');
    writeBytes(path("big.gif"), old);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error instead, which the save can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, because an unprivileged process cannot raise a hard limit
    // again. The old 5000-byte file is already written, and 40000 random pixels encode to far more
    // than 2000 bytes.
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    GIF gif;
    const bool ok = gif.SaveGIF(indexedPicture(200, 200, randomIndices(40000, 256, 1)),
                                path("big.gif"), false, 0);
    const int number = gif.errorNumber();

    // Limit and signal handling belong to the whole process, so they are put back before the
    // checks and the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(number == kErrDiskFull || number == kErrPathFileAccess) << number;
    EXPECT_EQ(readAll(path("big.gif")), old);
    EXPECT_EQ(entries(), QStringList{"big.gif"});
}

TEST_F(GifSave, PicturesTheFormatCannotHoldAreRefused)
{
    struct Case
    {
        const char* what;
        QImage picture;
        bool ok;
    };
    // Sizes are stored in 16 bits, so 65535 is the largest. The accepted case must stay last: the
    // refused ones expect that s.gif does not exist, and the bytes read after the loop come from
    // it.
    const std::vector<Case> cases{
        {"empty picture", QImage(), false},
        {"65536 wide", QImage(65536, 1, QImage::Format_Indexed8), false},
        {"65536 high", QImage(1, 65536, QImage::Format_Indexed8), false},
        {"65535 wide", QImage(65535, 1, QImage::Format_Indexed8), true},
    };
    // Each case is copied because fill() changes the picture and the list is const.
    for (Case c : cases) {
        if (!c.picture.isNull())
            c.picture.fill(3);
        GIF gif;
        EXPECT_EQ(gif.SaveGIF(c.picture, path("s.gif"), false, 0), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(gif.errorNumber(), kErrInvalidPicture) << c.what;
            EXPECT_FALSE(QFile::exists(path("s.gif"))) << c.what;
        }
    }
    const QByteArray wide = readAll(path("s.gif"));
    ASSERT_GT(wide.size(), 10);
    EXPECT_EQ(static_cast<std::uint8_t>(wide[6]), 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(wide[7]), 0xFF);
}

TEST_F(GifSave, SaveCutShortByTheYieldLeavesTheOldFile)
{
    // The program ending during the save's yield unwinds through it.
    writeBytes(path("keep.gif"), "old");
    GIF gif;
    int yields = 0;
    // The count runs on across both saves. The first save ends at its second yield; the other has
    // 50 rows and yields 5 times, counting 3 to 7, so it is not interrupted.
    gif.setYield([&] {
        if (++yields == 2)
            throw std::runtime_error("ending");
    });
    const QImage tall = indexedPicture(8, 50, randomIndices(400, 256, 4));
    EXPECT_THROW(gif.SaveGIF(tall, path("keep.gif"), false, 0), std::runtime_error);
    EXPECT_EQ(readAll(path("keep.gif")), "old");
    EXPECT_EQ(entries(), QStringList{"keep.gif"});
    EXPECT_TRUE(gif.SaveGIF(tall, path("keep.gif"), false, 0)) << "no longer busy";
    EXPECT_EQ(yields, 2 + 5);
}
