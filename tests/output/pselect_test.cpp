/*
 * Opens the printer chooser over a made-up list of printers and a user profile whose
 * "Windows"/"Device" value names the current one. The tests set that value before they ask for the
 * chooser, which fills its label, list and selection from it on loading. OK writes the selected
 * printer back and tells the printer device to follow the default; Cancel leaves both alone.
 * Either button unloads the chooser, so the next opening reads the printers and the profile anew.
 */
#include "output/pselect.h"
#include "platform/system/recordingprinter.h"
#include "platform/system/userprofile.h"
#include "shell/startupseams.h"
#include "tests/output/windowsfixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <optional>

namespace {

using Printer = UserProfile::Printer;

// Name, driver and port, in the order in which they are joined by commas in "Device".
const QList<Printer> kOffice = {
    {"Inkjet", "Canon PIXMA", "Room 2"},
    {"Laser", "HP LaserJet", "Office"},
    {"PDF File", "Quorvix PDF", "FILE:"},
};

// The chooser over an injected list of system printers and a user profile in the test's
// configuration folder.
class PselectTest : public WindowsTest
{
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        auto device = std::make_unique<RecordingPrinter>();
        printer = device.get();
        setPrinterDevice(std::move(device));
        usePrinters(kOffice);
    }
    void TearDown() override
    {
        // The chooser goes first, while the printers and the device it works with are still there.
        // The injected list is static state and has to be cleared, or it would reach later tests.
        destroyPrinterChooser();
        UserProfile::setSystemPrintersForTests({});
        setPrinterDevice(nullptr);
        WindowsTest::TearDown();
    }

    static void usePrinters(QList<Printer> list)
    {
        // The lambda keeps its own copy, so the list may be a temporary. A chooser that is already
        // loaded has to be opened again to show a new list.
        UserProfile::setSystemPrintersForTests([list] { return list; });
    }
    static void setDevice(const QString& value)
    {
        // A failed ASSERT_TRUE leaves this helper but not the test that called it.
        ASSERT_TRUE(
            UserProfile::file().write(QStringLiteral("Windows"), QStringLiteral("Device"), value));
    }
    // "Windows"/"Device", or nothing when the profile has no such key.
    static std::optional<QString> device()
    {
        // The default marks a key that is absent, which keeps it apart from a key that is present
        // with an empty value.
        const QString missing = QStringLiteral("<missing>");
        const QString v = UserProfile::file().readString(QStringLiteral("Windows"),
                                                         QStringLiteral("Device"), missing);
        if (v == missing)
            return std::nullopt;
        return v;
    }
    static QStringList listed(const Pselect& p)
    {
        QStringList out;
        for (int i = 0; i < p.Lst_Devices->count(); ++i)
            out << p.Lst_Devices->item(i)->text();
        return out;
    }

    RecordingPrinter* printer = nullptr;
};

struct ChooserCase
{
    const char* what;
    // Without a value the key is not written at all.
    std::optional<QString> device; // "Windows"/"Device" before the chooser opens
    QString label;
    // -1 when no row is selected.
    int selectedRow;
    std::optional<QString> afterOk; // what "Device" holds after OK
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ChooserCase& c, std::ostream* os)
{
    *os << c.what;
}

class PselectTable : public PselectTest, public ::testing::WithParamInterface<ChooserCase>
{
};

TEST_P(PselectTable, LabelListSelectionAndOk)
{
    const ChooserCase& c = GetParam();
    if (c.device)
        setDevice(*c.device);

    Pselect& p = printerChooser();
    EXPECT_EQ(p.defaultLabelText(), c.label);
    // The label's own text has plain line feeds where defaultLabelText keeps the carriage returns.
    // replace changes its string in place, so it works on a copy.
    EXPECT_EQ(p.Lbl_Default->text(), QString(c.label).replace(QStringLiteral("\r\n"), "\n"));
    EXPECT_EQ(listed(p), QStringList({"Inkjet", "Laser", "PDF File"}));
    EXPECT_EQ(p.Lst_Devices->currentRow(), c.selectedRow);

    EXPECT_TRUE(UserDriver(p).click(QStringLiteral("Cmd_Test")));
    // p is not used after the click, because the form it refers to has been unloaded.
    EXPECT_FALSE(printerChooserLoaded()) << "OK unloads the chooser";
    EXPECT_EQ(device(), c.afterOk);
    // With no row selected OK writes nothing, and the printer device is not told of a new default
    // either.
    EXPECT_EQ(printer->trackDefaultCalls(), c.selectedRow >= 0 ? 1 : 0);
}

// The value is split at its first two commas, so "Laser,drv,ne00:,x" has the port "ne00:,x", and
// with fewer commas the label shows the name alone. The name must match a listed one exactly,
// including case, to select its row. OK then writes the listed driver and port: "Laser,old
// driver,old port" becomes "Laser,HP LaserJet,Office". Without a match the old value stays.
INSTANTIATE_TEST_SUITE_P(
    Profiles, PselectTable,
    ::testing::Values(
        ChooserCase{"CurrentIsListed", QStringLiteral("Laser,old driver,old port"),
                    QStringLiteral("Current Printer:\r\nLaser on old port"), 1,
                    QStringLiteral("Laser,HP LaserJet,Office")},
        ChooserCase{"WrittenBackAsListed", QStringLiteral("Laser,HP LaserJet,Office"),
                    QStringLiteral("Current Printer:\r\nLaser on Office"), 1,
                    QStringLiteral("Laser,HP LaserJet,Office")},
        ChooserCase{"NoCurrentPrinter", std::nullopt, QStringLiteral("Current Printer:"), -1,
                    std::nullopt},
        ChooserCase{"EmptyDevice", QString(), QStringLiteral("Current Printer:"), -1, QString()},
        ChooserCase{"NameWithoutCommas", QStringLiteral("Laser"),
                    QStringLiteral("Current Printer:\r\nLaser"), 1,
                    QStringLiteral("Laser,HP LaserJet,Office")},
        ChooserCase{"OneCommaOnly", QStringLiteral("Inkjet,driver"),
                    QStringLiteral("Current Printer:\r\nInkjet"), 0,
                    QStringLiteral("Inkjet,Canon PIXMA,Room 2")},
        ChooserCase{"PortKeepsItsCommas", QStringLiteral("Laser,drv,ne00:,x"),
                    QStringLiteral("Current Printer:\r\nLaser on ne00:,x"), 1,
                    QStringLiteral("Laser,HP LaserJet,Office")},
        ChooserCase{"NameDiffersInCaseOnly", QStringLiteral("laser,HP LaserJet,Office"),
                    QStringLiteral("Current Printer:\r\nlaser on Office"), -1,
                    QStringLiteral("laser,HP LaserJet,Office")},
        ChooserCase{"NotAmongTheListed", QStringLiteral("Gone,drv,port"),
                    QStringLiteral("Current Printer:\r\nGone on port"), -1,
                    QStringLiteral("Gone,drv,port")}),
    [](const ::testing::TestParamInfo<ChooserCase>& p) { return std::string(p.param.what); });

TEST_F(PselectTest, Design)
{
    Pselect& p = printerChooser();
    EXPECT_EQ(p.caption(), QStringLiteral("Printer Wizard"));
    // Asking for the chooser loads it but does not show it.
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.Label1->text(), QStringLiteral("Current Devices"));
    EXPECT_EQ(p.Cmd_Test->text(), QStringLiteral("&OK"));
    EXPECT_EQ(p.Cmd_Exit->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(p.Lbl_Default->geometry(), QRect(8, 8, 337, 49));
    EXPECT_EQ(p.Lst_Devices->geometry(), QRect(8, 88, 337, 80));
    EXPECT_EQ(p.Cmd_Test->geometry(), QRect(72, 184, 89, 25));
    EXPECT_EQ(p.Cmd_Exit->geometry(), QRect(184, 184, 97, 25));
    EXPECT_DOUBLE_EQ(p.requestedGeometryTwips().left, 1800);
    EXPECT_DOUBLE_EQ(p.requestedGeometryTwips().top, 2235);
}

TEST_F(PselectTest, ChoosingAnotherPrinterAndOkMakesItTheDefault)
{
    setDevice(QStringLiteral("Laser,HP LaserJet,Office"));
    Pselect& p = printerChooser();
    p.Lst_Devices->setCurrentRow(2);
    // chosenDevice follows the selection at once, while the profile is checked after OK.
    EXPECT_EQ(p.chosenDevice(), QStringLiteral("PDF File,Quorvix PDF,FILE:"));
    EXPECT_TRUE(UserDriver(p).click(QStringLiteral("Cmd_Test")));
    EXPECT_EQ(device(), QStringLiteral("PDF File,Quorvix PDF,FILE:"));
    EXPECT_EQ(printer->trackDefaultCalls(), 1);
    EXPECT_EQ(UserProfile::defaultPrinterName(), QStringLiteral("PDF File"));
}

TEST_F(PselectTest, ChoosingAnotherPrinterAndCancelChangesNothing)
{
    setDevice(QStringLiteral("Laser,HP LaserJet,Office"));
    Pselect& p = printerChooser();
    // The whole file is compared, so a change to another key would be noticed too. Row 0 differs
    // from the current printer in row 1, which gives Cancel something to discard.
    const QByteArray before = readFile(UserProfile::path());
    p.Lst_Devices->setCurrentRow(0);
    EXPECT_TRUE(UserDriver(p).click(QStringLiteral("Cmd_Exit")));
    EXPECT_FALSE(printerChooserLoaded());
    EXPECT_EQ(readFile(UserProfile::path()), before);
    EXPECT_EQ(printer->trackDefaultCalls(), 0);
}

TEST_F(PselectTest, SelectPrinterOpensItModallyAndFreshEachTime)
{
    setDevice(QStringLiteral("Laser,HP LaserJet,Office"));
    int opened = 0;
    // The handler is set before the trigger, because the command does not return until the modal
    // form is closed, and the click inside the handler closes it. opened proves at the end that
    // both handlers ran, as their checks would otherwise be skipped in silence.
    onNextModal([&](Form& f) {
        ++opened;
        auto& p = static_cast<Pselect&>(f);
        EXPECT_EQ(listed(p), QStringList({"Inkjet", "Laser", "PDF File"}));
        p.Lst_Devices->setCurrentRow(0);
        UserDriver(p).click(QStringLiteral("Cmd_Test"));
    });
    UserDriver(formMontage()).triggerHidden(QStringLiteral("mnuSelect"));
    EXPECT_EQ(modalShown(), QStringList({"Pselect"}));
    EXPECT_EQ(device(), QStringLiteral("Inkjet,Canon PIXMA,Room 2"));

    // A printer that has gone from the system is no longer listed at the next opening.
    usePrinters({kOffice[0], kOffice[2]});
    onNextModal([&](Form& f) {
        ++opened;
        auto& p = static_cast<Pselect&>(f);
        EXPECT_EQ(p.defaultLabelText(), QStringLiteral("Current Printer:\r\nInkjet on Room 2"));
        EXPECT_EQ(listed(p), QStringList({"Inkjet", "PDF File"}));
        // Inkjet is selected because the first opening wrote it as the current printer.
        EXPECT_EQ(p.Lst_Devices->currentRow(), 0);
        UserDriver(p).click(QStringLiteral("Cmd_Exit"));
    });
    UserDriver(formMontage()).triggerHidden(QStringLiteral("mnuSelect"));
    EXPECT_EQ(opened, 2);
}

TEST_F(PselectTest, StartUpLoadsItHidden)
{
    setDevice(QStringLiteral("Laser,HP LaserJet,Office"));
    loadPrinterChooserHidden();
    ASSERT_TRUE(printerChooserLoaded());
    EXPECT_FALSE(printerChooser().isVisible());
    // The selection is already made while hidden: Laser is row 1.
    EXPECT_EQ(printerChooser().Lst_Devices->currentRow(), 1);
}

TEST_F(PselectTest, ListLongerThanTheBufferShowsTheNamesThatFit)
{
    // 300 names of 20 characters: each takes 21 of the 4095 characters with its ending
    // zero, so 194 fit whole and the 195th is cut to the 19 characters that are left.
    QList<Printer> many;
    // The number is padded to three digits, so each name has 8 + 3 + 9 = 20 characters and row i
    // holds number i.
    for (int i = 0; i < 300; ++i)
        many.append(Printer{QStringLiteral("Printer_%1_abcdefgh").arg(i, 3, 10, QLatin1Char('0')),
                            "drv", "port"});
    usePrinters(many);
    setDevice(QStringLiteral("Printer_100_abcdefgh,drv,port"));
    Pselect& p = printerChooser();
    const QStringList names = listed(p);
    // 194 names take 194 * 21 = 4074 characters and leave 21, of which 19 go to the last name: it
    // loses its final "h".
    ASSERT_EQ(names.size(), 195);
    EXPECT_EQ(names[193], QStringLiteral("Printer_193_abcdefgh"));
    EXPECT_EQ(names[194], QStringLiteral("Printer_194_abcdefg"));
    EXPECT_EQ(p.Lst_Devices->currentRow(), 100);
}

} // namespace
