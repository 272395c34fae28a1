/*
 * Runs the print commands of the main, montage and source windows against a printer that records
 * pages instead of making them. A test queues the printer dialog's answer, triggers a menu item by
 * name and then reads three recorders: the dialogs shown, the message boxes shown and the pages
 * sent. The tables cover the size on the page, and what is left behind when a print ends early.
 * Throughout, the source window's marker must come back as it was and the pointer must return to
 * normal.
 */
#include "output/printpicture.h"
#include "platform/forms/pointer.h"
#include "platform/system/recordingprinter.h"
#include "tests/output/windowsfixture.h"

namespace {

// The print commands on a recorded page: a printable area of 12240 x 15840 twips (US Letter).
class PrintTest : public WindowsTest
{
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        auto device = std::make_unique<RecordingPrinter>(12240, 15840);
        // The raw pointer is taken before the move, which empties device. The installed printer
        // stays owned by the program; the tests use this pointer to set failures and read pages.
        printer = device.get();
        setPrinterDevice(std::move(device));
    }
    void TearDown() override
    {
        // The recorder is given up here, so printer must not be used afterwards. It goes before
        // the windows are torn down, the reverse of SetUp.
        setPrinterDevice(nullptr);
        WindowsTest::TearDown();
    }

    static void showMontage(FormMontagePicture& m, const QImage& picture)
    {
        m.setCaption(QStringLiteral("Montage Brisquel"));
        // The control takes the picture's own size, so that a print at natural size has the
        // picture's dimensions to work from.
        m.PictureFile->resize(picture.size());
        m.PictureFile->setPicture(picture);
        m.showModeless(&formMontage());
    }

    // Source window 3 with its marker shown (or not).
    FormPicture& markedSource(bool markerShown)
    {
        FormPicture& f = showPicture(3, 100, 50);
        // Both circles are switched together, since the tests check each of them after the print.
        for (Shape* s : f.Shape1)
            s->setVisible(markerShown);
        return f;
    }

    RecordingPrinter* printer = nullptr;
};

// Selects which window gives the command, and so which picture has to reach the page.
enum class Where { Main, Montage, Source };

struct PrintCase
{
    // Also becomes the test's name, so it must be unique and made of letters and digits without
    // blanks.
    const char* what;
    Where where;
    const char* item;
    QRectF expected; // twips
};

// Failures name the case rather than dump its bytes.
void PrintTo(const PrintCase& c, std::ostream* os)
{
    *os << c.what;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one that PrintTest already has.
class PrintTable : public PrintTest, public ::testing::WithParamInterface<PrintCase>
{
};

TEST_P(PrintTable, OnePageFromTheTopLeftOfThePrintableArea)
{
    const PrintCase& c = GetParam();
    // The command sets the dialog's flags itself, whatever the last command left.
    formMontage().CommonDialog1->setFlags(cdlOFNFileMustExist);
    // The answer has to be in place before the command runs, because the dialog opens and closes
    // inside it.
    dialogs->answerOk();

    const QImage picture = codedPicture(100, 50);
    // Both start with the values that fail the checks below, so a paint callback that never runs
    // is noticed instead of passing.
    bool markerSeenDuringPrint = true;
    Pointer pointerDuringPrint = Pointer::Default;
    QImage printed;
    switch (c.where) {
    case Where::Main:
        showMontage(mainMontageWindow(), picture);
        // An extra montage window with another picture must not be what is printed.
        showMontage(montageWindow(2), codedPicture(30, 20));
        EXPECT_TRUE(UserDriver(formMontage()).trigger(QString::fromLatin1(c.item)));
        break;
    case Where::Montage:
        showMontage(mainMontageWindow(), codedPicture(30, 20));
        // The main montage window holds a 30 x 20 picture, so printing from the wrong window shows
        // up in the size as well as in the pixels.
        showMontage(montageWindow(2), picture);
        UserDriver(montageWindow(2)).triggerHidden(QString::fromLatin1(c.item));
        break;
    case Where::Source: {
        FormPicture& f = markedSource(true);
        // The state is sampled while the page is drawn, because the marker and the pointer are
        // back to normal once the command returns. The callback refers to locals of this test, so
        // it must run before they go.
        printer->onPaint([&] {
            markerSeenDuringPrint = f.Shape1[0]->isVisible() || f.Shape1[1]->isVisible();
            pointerDuringPrint = pointer();
        });
        UserDriver(f).triggerHidden(QString::fromLatin1(c.item));
        EXPECT_FALSE(markerSeenDuringPrint) << "the marker is hidden while the page is made";
        EXPECT_EQ(pointerDuringPrint, Pointer::Hourglass);
        EXPECT_TRUE(f.Shape1[0]->isVisible());
        EXPECT_TRUE(f.Shape1[1]->isVisible());
        break;
    }
    }

    ASSERT_EQ(dialogs->count(), 1);
    EXPECT_EQ(dialogs->last().kind, CommonDialog::Kind::Printer);
    EXPECT_EQ(dialogs->last().flags, 0);
    // These are assertions that stop the test, since the next line indexes the first drawing of
    // the first page.
    ASSERT_EQ(printer->sentPages().size(), 1);
    ASSERT_EQ(printer->sentPages()[0].size(), 1);
    const RecordingPrinter::Drawing& d = printer->sentPages()[0][0];
    EXPECT_EQ(d.pictureSize, QSize(100, 50));
    // Qt treats images of different formats as unequal, so the recorded one is converted before
    // the pixels are compared.
    EXPECT_EQ(d.picture.convertToFormat(QImage::Format_RGB888), picture);
    EXPECT_DOUBLE_EQ(d.target.left(), 0.0);
    EXPECT_DOUBLE_EQ(d.target.top(), 0.0);
    EXPECT_DOUBLE_EQ(d.target.width(), c.expected.width());
    EXPECT_DOUBLE_EQ(d.target.height(), c.expected.height());
    EXPECT_EQ(pointer(), Pointer::Default);
    EXPECT_TRUE(msgBoxes->empty());
}

// Sizes for the 100 x 50 picture on the 12240 x 15840 page: 15 twips a pixel gives 1500 x 750, 95
// % of each side gives 11628 x 15048, and half of each side gives 6120 x 7920. The last two follow
// the page and not the picture, so the picture's proportions are not kept.
const QRectF kNatural(0, 0, 1500, 750);
const QRectF kFit(0, 0, 11628, 15048);
const QRectF kHalf(0, 0, 6120, 7920);

INSTANTIATE_TEST_SUITE_P(
    NineCommands, PrintTable,
    ::testing::Values(PrintCase{"MainNatural", Where::Main, "mnuPrint100", kNatural},
                      PrintCase{"MainFit", Where::Main, "mnuPrint", kFit},
                      PrintCase{"MainHalf", Where::Main, "mnuPrintHalf", kHalf},
                      PrintCase{"MontageNatural", Where::Montage, "mnuPrint100", kNatural},
                      PrintCase{"MontageFit", Where::Montage, "mnuPrint", kFit},
                      PrintCase{"MontageHalf", Where::Montage, "mnuPrintHalf", kHalf},
                      PrintCase{"SourceNatural", Where::Source, "mnuPrint100", kNatural},
                      PrintCase{"SourceFit", Where::Source, "mnuPrint", kFit},
                      PrintCase{"SourceHalf", Where::Source, "mnuPrintHalf", kHalf}),
    [](const ::testing::TestParamInfo<PrintCase>& p) { return std::string(p.param.what); });

// No montage is shown beforehand, so each command must stop at its message, before the printer
// dialog opens. The boxes are cleared per item so that a count of 1 belongs to that item.
TEST_F(PrintTest, MainWindowRefusesWithoutAMontage)
{
    for (const char* item : {"mnuPrint100", "mnuPrint", "mnuPrintHalf"}) {
        msgBoxes->clear();
        EXPECT_TRUE(UserDriver(formMontage()).trigger(QString::fromLatin1(item)));
        ASSERT_EQ(msgBoxes->count(), 1) << item;
        EXPECT_EQ(msgBoxes->last().text,
                  QStringLiteral("You have not got a Montage image to print."));
        EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Make one, then try again"));
        EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
    }
    EXPECT_EQ(dialogs->count(), 0);
    EXPECT_TRUE(printer->sentPages().isEmpty());
}

// How a print can end early: Cancel in the dialog (quietly), or the printer failing while
// the page is drawn or sent (told).
struct EndCase
{
    const char* what;
    bool cancel;
    RecordingPrinter::FailAt failAt;
    // Both the state before the print and the one expected after it.
    bool markerShown;
    bool told;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.what;
}

class PrintEndTable : public PrintTest, public ::testing::WithParamInterface<EndCase>
{
};

// Each row ends one print early, checks that nothing of it remains, and then prints again from the
// same window. The second print would reveal a page, a marker state or a failure carried over from
// the first.
TEST_P(PrintEndTable, NothingSentMarkerAsBeforePointerNormal)
{
    const EndCase& c = GetParam();
    FormPicture& f = markedSource(c.markerShown);
    if (c.cancel)
        dialogs->answerCancel();
    else
        dialogs->answerOk();
    printer->failAt(c.failAt);

    UserDriver(f).triggerHidden(QStringLiteral("mnuPrint"));

    EXPECT_TRUE(printer->sentPages().isEmpty());
    EXPECT_TRUE(printer->pendingPage().isEmpty()) << "a half-made page is thrown away";
    // At least one call is required rather than exactly one, so dropping the page twice is
    // accepted.
    EXPECT_GE(printer->killDocCalls(), 1);
    if (c.told) {
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().text,
                  QStringLiteral("There is a problem in printing on the printer  'Recorder'.   "
                                 "The error message is 'Printer error'.   Nothing was printed.   "
                                 "Make sure the printer is switched on and ready, then try "
                                 "again."));
        EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Do you always have bad luck like this?"));
        EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
    } else {
        EXPECT_TRUE(msgBoxes->empty());
    }
    EXPECT_EQ(pointer(), Pointer::Default);
    EXPECT_EQ(f.Shape1[0]->isVisible(), c.markerShown);
    EXPECT_EQ(f.Shape1[1]->isVisible(), c.markerShown);

    // The next print goes out whole on the same printer.
    printer->failAt(RecordingPrinter::FailAt::Nowhere);
    dialogs->answerOk();
    UserDriver(f).triggerHidden(QStringLiteral("mnuPrintHalf"));
    ASSERT_EQ(printer->sentPages().size(), 1);
    // One drawing on the page shows that nothing drawn for the failed print was joined to this
    // one.
    EXPECT_EQ(printer->sentPages()[0].size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EndsEarly, PrintEndTable,
    ::testing::Values(
        EndCase{"CancelMarkerShown", true, RecordingPrinter::FailAt::Nowhere, true, false},
        EndCase{"CancelMarkerHidden", true, RecordingPrinter::FailAt::Nowhere, false, false},
        EndCase{"DrawFails", false, RecordingPrinter::FailAt::Paint, true, true},
        EndCase{"SendFails", false, RecordingPrinter::FailAt::EndDoc, true, true},
        EndCase{"SendFailsMarkerHidden", false, RecordingPrinter::FailAt::EndDoc, false, true}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.what); });

// The message names where the page was going: a PDF file, a printer, or a printer that has
// no name.
TEST_F(PrintTest, FailureMessageNamesTheFileOrThePrinter)
{
    struct Case
    {
        // The flag is true for a file and false for a printer. It picks both the wording of the
        // first sentence and the advice at the end.
        PrinterDevice::Destination where;
        const char* description;
        const char* text;
    };
    const Case cases[] = {
        {{true, "/ro/montage.pdf"},
         "Permission denied",
         "There is a problem in printing to the file  '/ro/montage.pdf'.   The error message is "
         "'Permission denied'.   Nothing was printed.   Choose another file in the printer "
         "dialog, and make sure its folder is not write protected or full."},
        {{false, "Office"},
         "Printer error",
         "There is a problem in printing on the printer  'Office'.   The error message is "
         "'Printer error'.   Nothing was printed.   Make sure the printer is switched on and "
         "ready, then try again."},
        {{false, ""},
         "Printer error",
         "There is a problem in printing on the printer.   The error message is 'Printer "
         "error'.   Nothing was printed.   Make sure the printer is switched on and ready, then "
         "try again."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printFailureText(c.where, QString::fromUtf8(c.description)),
                  QString::fromUtf8(c.text));

    // From the main window, to a PDF that cannot be written.
    printer->setDestination({true, QStringLiteral("/ro/montage.pdf")});
    // The failure comes on sending, after the page is drawn. Just the start of the message is
    // compared, as the rest carries the device's own error text.
    printer->failAt(RecordingPrinter::FailAt::EndDoc);
    showMontage(mainMontageWindow(), codedPicture(40, 30));
    dialogs->answerOk();
    EXPECT_TRUE(UserDriver(formMontage()).trigger(QStringLiteral("mnuPrint")));
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_TRUE(msgBoxes->last().text.startsWith(
        QStringLiteral("There is a problem in printing to the file  '/ro/montage.pdf'.")));
    EXPECT_TRUE(printer->sentPages().isEmpty());
}

// A print that showed the marker afterwards without remembering its state would pass the tables'
// successful prints, which start with it shown, but fail here.
TEST_F(PrintTest, HiddenMarkerStaysHiddenAfterAPrint)
{
    FormPicture& f = markedSource(false);
    dialogs->answerOk();
    UserDriver(f).triggerHidden(QStringLiteral("mnuPrint100"));
    EXPECT_EQ(printer->sentPages().size(), 1);
    EXPECT_FALSE(f.Shape1[0]->isVisible());
    EXPECT_FALSE(f.Shape1[1]->isVisible());
}

} // namespace
