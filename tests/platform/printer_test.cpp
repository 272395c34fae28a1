/*
 * Tests printing from the printer list in the user's profile to the finished PDF page. The profile
 * tests cover reading key names into a limited buffer and rewriting the device list from a
 * replaceable system list. The printer tests write a default device to the profile first and then
 * build the real Qt device, which queues pictures until endDoc() writes them or killDoc() drops
 * them. Placement is checked by rendering the PDF with an outside program and looking at single
 * pixels.
 */
#include "platform/runtime/vberror.h"
#include "platform/system/printerdevice.h"
#include "platform/system/profilefile.h"
#include "platform/system/userprofile.h"
#include "tests/support/qvtest.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>

namespace {

// A zero written inside a plain string literal would end the text there, so the expected values
// are joined with this character.
const QChar Z(0);

struct KeyNamesCase
{
    // Also becomes the last part of the test's name, so it must be unique in its table and hold
    // only letters, digits or underscores.
    const char* what;
    QByteArray file;
    int bufferSize;
    QString expected;
    // Characters up to and including the zero after the last name; the extra zero that closes the
    // list is not counted.
    int count;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const KeyNamesCase& c, std::ostream* os)
{
    *os << c.what;
}

class KeyNamesTable : public ::testing::TestWithParam<KeyNamesCase>
{
};

TEST_P(KeyNamesTable, NamesEndedByZeros)
{
    const KeyNamesCase& c = GetParam();
    // The section is asked for as "devices" while the file has "[ Devices ]", so letter case and
    // the blanks inside the brackets must not matter.
    const ProfileFile::ReadResult r =
        ProfileFile::readKeyNamesFrom(c.file, QStringLiteral("devices"), c.bufferSize);
    EXPECT_EQ(r.value, c.expected);
    EXPECT_EQ(r.count, c.count);
}

// Holds the awkward lines: a comment, an empty line, a blank before the equals sign and a key
// without one. The sections before and after show where reading has to start and stop.
const QByteArray kDevices = "[Windows]\r\nDevice=a,b,c\r\n[ Devices ]\r\n; a comment\r\n"
                            "Laser=HP,Office\r\n\r\nInk =Canon,Room\r\nbare\r\n[Other]\r\nx=1\r\n";

// The three names with their zeros take 6 + 4 + 5 = 15 characters and the closing zero makes 16,
// so a buffer of 16 just fits. When the names do not fit, they are cut to the size less 2 and two
// zeros follow: size 15 keeps 13 characters and loses the "e" of "bare", and size 8 keeps 6, which
// is "Laser" with its zero. With no names the value is a single zero and the count 0.
INSTANTIATE_TEST_SUITE_P(
    Profiles, KeyNamesTable,
    ::testing::Values(KeyNamesCase{"NoFile", QByteArray(), 4095, QString(Z), 0},
                      KeyNamesCase{"NoSection", "[Windows]\r\nDevice=a\r\n", 4095, QString(Z), 0},
                      KeyNamesCase{"AllFit", kDevices, 4095,
                                   QString("Laser") + Z + "Ink" + Z + "bare" + Z + Z, 15},
                      KeyNamesCase{"ExactFit", kDevices, 16,
                                   QString("Laser") + Z + "Ink" + Z + "bare" + Z + Z, 15},
                      KeyNamesCase{"LastNameCut", kDevices, 15,
                                   QString("Laser") + Z + "Ink" + Z + "bar" + Z + Z, 13},
                      KeyNamesCase{"CutAfterAZero", kDevices, 8, QString("Laser") + Z + Z + Z, 6}),
    [](const ::testing::TestParamInfo<KeyNamesCase>& p) { return std::string(p.param.what); });

class UserProfileTest : public QvTest
{
protected:
    void TearDown() override
    {
        // The printer source and the current device outlast a test, so both are put back before
        // the base fixture is torn down.
        UserProfile::setSystemPrintersForTests({});
        setPrinterDevice(nullptr);
        QvTest::TearDown();
    }
    static void usePrinters(QList<UserProfile::Printer> list)
    {
        // The list is captured by value because the function is called after usePrinters() has
        // returned.
        UserProfile::setSystemPrintersForTests([list] { return list; });
    }
};

TEST_F(UserProfileTest, DevicesFollowTheSystemAndTheDefaultStays)
{
    // The default names a printer that is missing from the new list. The refresh has to drop it
    // from the devices but leave the default entry alone.
    ASSERT_TRUE(UserProfile::file().write("Windows", "Device", "Old,drv,port"));
    ASSERT_TRUE(UserProfile::file().write("Devices", "Old", "drv,port"));
    // Four of these names cannot be keys of a profile file: one would be split at its equals sign,
    // one read as a comment, one as a section, and one would lose its leading blank. They are left
    // out and the other two remain.
    usePrinters({{"Laser", "HP, LaserJet", "Office, 2nd floor"},
                 {"a=b", "x", "y"},
                 {";quiet", "x", "y"},
                 {"[box]", "x", "y"},
                 {" padded", "x", "y"},
                 {"PDF File", "Quorvix PDF", "FILE:"}});
    ASSERT_TRUE(UserProfile::refreshDevices());

    const ProfileFile f = UserProfile::file();
    EXPECT_EQ(f.readString("Windows", "Device", QString()), QStringLiteral("Old,drv,port"));
    EXPECT_EQ(f.readKeyNames("Devices", 4095).value, QString("Laser") + Z + "PDF File" + Z + Z);
    // Commas from outside would move the port; they become blanks.
    EXPECT_EQ(f.readString("Devices", "Laser", QString()),
              QStringLiteral("HP  LaserJet,Office  2nd floor"));
    // The name is the part of the device entry before the first comma, and it need not be among
    // the current devices.
    EXPECT_EQ(UserProfile::defaultPrinterName(), QStringLiteral("Old"));
}

TEST_F(UserProfileTest, SystemListEndsWithThePdfPrinter)
{
    const QList<UserProfile::Printer> list = UserProfile::systemPrinters();
    ASSERT_FALSE(list.isEmpty());
    // Holds for whatever printers the machine has, so only the last entry is checked.
    EXPECT_EQ(list.back().name, QStringLiteral("PDF File"));
    EXPECT_EQ(list.back().port, QStringLiteral("FILE:"));
}

// The real printer writing PDF files.
class PdfPrinterTest : public UserProfileTest
{
protected:
    void SetUp() override
    {
        UserProfileTest::SetUp();
        // Written before the device is constructed, so that it finds this default and prints to
        // PDF.
        ASSERT_TRUE(UserProfile::file().write("Windows", "Device", "PDF File,Quorvix PDF,FILE:"));
        device = std::make_unique<QtPrinterDevice>();
        // A fixed sheet and fixed margins of 36 points make the measures independent of the
        // machine's settings.
        device->qtPrinter()->setPageLayout(
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                        QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    }
    static QImage red()
    {
        QImage img(100, 50, QImage::Format_RGB888);
        img.fill(Qt::red);
        return img;
    }
    std::unique_ptr<QtPrinterDevice> device;
};

TEST_F(PdfPrinterTest, TheProgramsDefaultPicksThePdfPrinter)
{
    EXPECT_EQ(device->qtPrinter()->outputFormat(), QPrinter::PdfFormat);
}

TEST_F(PdfPrinterTest, PageMeasuresAreThePrintableArea)
{
    // Letter is 612 x 792 points; half an inch off every side leaves 540 x 720 points.
    EXPECT_EQ(device->pageWidthTwips(), 540 * 20);
    EXPECT_EQ(device->pageHeightTwips(), 720 * 20);
}

TEST_F(PdfPrinterTest, EndDocWritesTheFileWhole)
{
    const QString target = pathIn("out/montage.pdf");
    device->qtPrinter()->setOutputFileName(target);
    device->paintPicture(red(), QRectF(0, 0, 1500, 750));
    // Painting only queues the picture; the file is written by endDoc(), which also empties the
    // queue.
    EXPECT_EQ(device->pendingPictures(), 1);
    device->endDoc();
    EXPECT_EQ(device->pendingPictures(), 0);
    const QByteArray pdf = readFile(target);
    EXPECT_TRUE(pdf.startsWith("%PDF")) << pdf.left(16).toStdString();
    EXPECT_TRUE(pdf.contains("/Image"));
}

// The page as another program renders it, at 72 dots per inch so a dot is a point.
QImage renderedPage(const QString& pdf, const QString& outBase)
{
    QProcess p;
    // With -singlefile the program writes outBase plus ".png" and adds no page number, which is
    // the name read back below.
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, outBase});
    // A timeout or an error gives a null image, which then fails the caller's check of the page
    // size.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QImage();
    return QImage(outBase + QStringLiteral(".png"));
}

struct PlacementCase
{
    const char* what;
    // Divided by 20 these are points, and the margin of 36 is then added: 5400 x 7200 becomes 270
    // x 360 points starting at (36, 36).
    QRectF target;        // twips
    QRect expectedPoints; // on the sheet, printable area from (36, 36)
};

// Failures name the case rather than dump its bytes.
void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.what;
}

class PdfPlacementTable : public PdfPrinterTest, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(PdfPlacementTable, PictureSitsOnThePrintableArea)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const PlacementCase& c = GetParam();
    const QString target = pathIn("montage.pdf");
    device->qtPrinter()->setOutputFileName(target);
    device->paintPicture(red(), c.target);
    device->endDoc();
    const QImage page = renderedPage(target, pathIn("page"));
    ASSERT_EQ(page.size(), QSize(612, 792));
    auto isRed = [&](int x, int y) {
        const QColor col = page.pixelColor(x, y);
        // The limits are loose so that small colour shifts from encoding and rendering still count
        // as red.
        return col.red() > 200 && col.green() < 60 && col.blue() < 60;
    };
    const QRect& e = c.expectedPoints;
    // Two points inside each corner are red, two points outside are not.
    EXPECT_TRUE(isRed(e.left() + 2, e.top() + 2));
    EXPECT_TRUE(isRed(e.right() - 2, e.bottom() - 2));
    EXPECT_FALSE(isRed(e.left() - 2, e.top() + 2));
    EXPECT_FALSE(isRed(e.left() + 2, e.top() - 2));
    // QRect::right() is left + width - 1, so the outside points here need 3 where the left and top
    // edges need 2. For "Natural" right() is 110 and the picture ends at 111, so 113 is clearly
    // outside.
    EXPECT_FALSE(isRed(e.right() + 3, e.bottom() - 2));
    EXPECT_FALSE(isRed(e.right() - 2, e.bottom() + 3));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PdfPlacementTable,
    ::testing::Values(
        // 100 x 50 pixels at 15 twips a pixel: 75 x 37.5 points.
        PlacementCase{"Natural", QRectF(0, 0, 1500, 750), QRect(36, 36, 75, 37)},
        // 95 % of the 540 x 720 points that are printable.
        PlacementCase{"FitToPage", QRectF(0, 0, 10260, 13680), QRect(36, 36, 513, 684)},
        PlacementCase{"HalfPage", QRectF(0, 0, 5400, 7200), QRect(36, 36, 270, 360)}),
    [](const ::testing::TestParamInfo<PlacementCase>& p) { return std::string(p.param.what); });

TEST_F(PdfPrinterTest, KilledPageIsNeverWritten)
{
    // The target already exists, so the test also shows that neither setting the name nor painting
    // opens and empties it.
    const QString target = writeFile("out/montage.pdf", "old contents");
    device->qtPrinter()->setOutputFileName(target);
    device->paintPicture(red(), QRectF(0, 0, 1500, 750));
    device->killDoc();
    EXPECT_EQ(device->pendingPictures(), 0);
    EXPECT_EQ(readFile(target), QByteArray("old contents"));
}

TEST_F(PdfPrinterTest, FailedWriteRaisesPrinterErrorAndLeavesNothing)
{
    // The folder does not exist, so the write fails when the file has to be created.
    const QString target = pathIn("missing") + QStringLiteral("/nowhere/montage.pdf");
    device->qtPrinter()->setOutputFileName(target);
    device->paintPicture(red(), QRectF(0, 0, 1500, 750));
    try {
        device->endDoc();
        ADD_FAILURE() << "no failure reported";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), kErrPrinter);
        // The system's reason, for the message that tells the user.
        EXPECT_EQ(e.description(), QStringLiteral("No such file or directory"));
    }
    // The queue is emptied after a failure too; otherwise the next page would print this picture
    // again.
    EXPECT_EQ(device->pendingPictures(), 0);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(device->destination().file);
    EXPECT_EQ(device->destination().name, target);
}

TEST_F(PdfPrinterTest, NullPictureIsRefused)
{
    // The refusal comes at once and not at endDoc(), and nothing is added to the queue.
    EXPECT_THROW(device->paintPicture(QImage(), QRectF(0, 0, 10, 10)), VbError);
    EXPECT_EQ(device->pendingPictures(), 0);
}

} // namespace
