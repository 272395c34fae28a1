/*
 * Tests the About box: its texts, its modal display from the menu, and the button that starts a
 * system information program found through the registry. The cases in the table write registry
 * values and files, click the button, and then look either at the recorded start or at the message
 * box. The fixture's hook records each start and grants it if the program file exists, so nothing
 * is really run. The last tests call the box's methods directly, to see that looking up leaves no
 * registry file behind and how each value type turns into text.
 */
#include "platform/system/configfolder.h"
#include "platform/system/registrystore.h"
#include "shell/frmabout.h"
#include "tests/shell/shelltest.h"

#include <QFile>
#include <QLabel>

namespace {

const QString kInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const QString kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

// The using lines make these helpers public, because the arrange lambdas in the table are not
// members and reach them through an AboutBox reference.
class AboutBox : public ShellTest
{
public:
    using QvTest::pathIn;
    using QvTest::rootDir;
    using QvTest::writeFile;

    void SetUp() override
    {
        // The base class is set up first and torn down last, so the hook saved here is the one it
        // left in place and goes back before its own clean-up.
        ShellTest::SetUp();
        // Starting works only for a program file that is there, as the system would answer.
        previous = setShellHook([this](const ShellRequest& r) {
            // Recorded before the answer is worked out, so refused starts are in the list as well.
            started.append(QStringList{r.program} + r.arguments);
            return QFileInfo(r.program).isFile();
        });
    }
    void TearDown() override
    {
        setShellHook(previous);
        ShellTest::TearDown();
    }

    RegistryStore registry() const { return RegistryStore(configFolder()); }
    void putValue(const QString& key, const QString& name, const RegistryStore::Value& v) const
    {
        // The key has to come first: setting a value on a missing key fails with 2.
        ASSERT_EQ(registry().createKey(RegistryStore::LocalMachine, key), 0);
        ASSERT_EQ(registry().setValue(RegistryStore::LocalMachine, key, name, v), 0);
    }

    QList<QStringList> started;
    ShellHook previous;
};

TEST_F(AboutBox, ShowsNameAndVersion)
{
    EXPECT_EQ(versionText(ProgramVersion{2, 1, 1}), "Version 2.1.1");
    EXPECT_EQ(versionText(ProgramVersion{10, 0, 12}), "Version 10.0.12");
    frmAbout& box = aboutBox();
    EXPECT_EQ(box.caption(), "About Quorvix");
    EXPECT_EQ(box.lblTitle->text(), "Quorvix");
    // Compared with the program's own version, so a new minor number needs no change here; the
    // next line fixes just the major number 1.
    EXPECT_EQ(box.lblVersion->text(), versionText(programVersion()));
    EXPECT_TRUE(box.lblVersion->text().startsWith("Version 1."));
    EXPECT_TRUE(box.lblDescription->text().startsWith(
        "Veltmark program to combine a number of pictures and present a single well exposed "
        "picture.   "));
    EXPECT_EQ(UserDriver(box).text("cmdSysInfo"), "&System Info...");
}

TEST_F(AboutBox, HelpMenuShowsItModallyAndOkClosesIt)
{
    FormMontage& fm = formMontage();
    // Has to be set before the menu item is triggered, because the box is shown modally within
    // that call.
    onNextModal([](Form& form) {
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(UserDriver(form).click("cmdOK"));
        EXPECT_FALSE(form.isVisible());
    });
    ASSERT_TRUE(UserDriver(fm).trigger("mnuAbout"));
    EXPECT_EQ(modalShown(), QStringList{"frmAbout"});
}

struct InfoCase
{
    const char* name;
    // Runs in the test body, after SetUp, so the folders and the hook are already in place.
    std::function<void(AboutBox&)> arrange;
    // The program expected to start ("" for the message), relative to the root.
    QString expectStarted;
};

// Uses WithParamInterface because AboutBox already derives from the test class; TestWithParam
// would bring in a second copy of that base.
class SystemInfo : public AboutBox, public ::testing::WithParamInterface<InfoCase>
{
};

TEST_P(SystemInfo, StartsTheRegisteredProgramOrSaysItCannot)
{
    const InfoCase& c = GetParam();
    c.arrange(*this);
    UserDriver(aboutBox()).click("cmdSysInfo");
    if (c.expectStarted.isEmpty()) {
        // An ASSERT, since last() below needs a message to be there.
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().text, "System Information Is Unavailable At This Time");
        EXPECT_EQ(msgBoxes->last().title, "Quorvix");
        EXPECT_EQ(msgBoxes->last().flags, vbOKOnly);
    } else {
        EXPECT_TRUE(msgBoxes->empty());
        ASSERT_FALSE(started.isEmpty());
        // The whole entry is compared: one element means that the path was not split and no
        // argument followed it.
        EXPECT_EQ(started.last(), QStringList{rootDir() + '/' + c.expectStarted})
            << "a program of its own, no arguments";
    }
}

const InfoCase kInfoCases[] = {
    {"NothingRegistered", [](AboutBox&) {}, ""},
    {"PathNamesTheProgram",
     [](AboutBox& t) {
         const QString program = t.writeFile("tools/sysinfo", "#!/bin/sh\n");
         t.putValue(kInfoKey, "PATH", RegistryStore::Value::sz(program));
         // Not read when PATH works.
         t.putValue(kLocationKey, "MSINFO", RegistryStore::Value::sz(t.rootDir() + "/elsewhere"));
     },
     "tools/sysinfo"},
    {"PathNamesAMissingFile",
     [](AboutBox& t) {
         // The hook answers false for this path because there is no such file, and the message
         // must follow.
         t.putValue(kInfoKey, "PATH", RegistryStore::Value::sz(t.rootDir() + "/gone/sysinfo"));
     },
     ""},
    {"PathWithBlanksAndQuotesIsOneProgram",
     [](AboutBox& t) {
         // The blanks, the quote and the semicolon belong to the file name; splitting or unquoting
         // the value would name another file.
         const QString program = t.writeFile("my tools/sys\"info; rm -rf x", "#!/bin/sh\n");
         t.putValue(kInfoKey, "PATH", RegistryStore::Value::sz(program));
     },
     "my tools/sys\"info; rm -rf x"},
    {"FolderHoldsTheProgram",
     [](AboutBox& t) {
         t.writeFile("msinfo/MSINFO32.EXE", "#!/bin/sh\n");
         // The value holds just the folder; the expected start shows that the box adds
         // MSINFO32.EXE itself.
         t.putValue(kLocationKey, "MSINFO", RegistryStore::Value::sz(t.rootDir() + "/msinfo"));
     },
     "msinfo/MSINFO32.EXE"},
    {"FolderWithoutTheProgram",
     [](AboutBox& t) {
         t.pathIn("empty/x");
         t.putValue(kLocationKey, "MSINFO", RegistryStore::Value::sz(t.rootDir() + "/empty"));
     },
     ""},
    {"PathOfAnotherTypeGivesAnEmptyPath",
     [](AboutBox& t) {
         RegistryStore::Value v;
         v.type = RegistryStore::RegExpandSz;
         // Nine characters and the closing NUL make the 10 bytes. The value names a program, so
         // the expected message shows that text of this type is not used as a path.
         v.data = QByteArray("/bin/true\0", 10);
         t.putValue(kInfoKey, "PATH", v);
     },
     ""},
};

// The lambda turns each case's name into part of the test name, so names must be unique and hold
// just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, SystemInfo, ::testing::ValuesIn(kInfoCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AboutBox, NothingRegisteredCreatesNoRegistry)
{
    aboutBox().StartSysInfo();
    EXPECT_FALSE(QFile::exists(registry().filePath())) << "the About box only reads";
}

TEST_F(AboutBox, KeyValueTexts)
{
    const QString key = "SOFTWARE\\Quorvix\\Test";
    putValue(key, "dword260", RegistryStore::Value::dword(260));
    putValue(key, "dwordMax", RegistryStore::Value::dword(0xFFFFFFFFu));
    putValue(key, "dwordHigh", RegistryStore::Value::dword(0x12000034u));
    putValue(key, "text", RegistryStore::Value::sz("C:\\x y"));
    RegistryStore::Value big;
    big.type = RegistryStore::RegSz;
    // 1501 bytes with the NUL, which is more than GetKeyValue accepts: the table expects false and
    // an emptied text.
    big.data = QByteArray(1500, 'a') + '\0';
    putValue(key, "big", big);
    RegistryStore::Value binary;
    binary.type = RegistryStore::RegBinary;
    binary.data = QByteArray("\x01\x02", 2);
    putValue(key, "binary", binary);

    // Numbers are written from the highest byte down after a zero last byte is dropped. 260 is
    // stored as 04 01 00 00, loses one 00 and gives 000104; 0x12000034 is stored as 34 00 00 12,
    // ends in 12 and so keeps its inner zeros.
    const struct
    {
        const char* value;
        bool found;
        const char* text;
    } cases[] = {
        {"dword260", true, "&h000104"}, // 04 01 00 00: only the last byte, a 0, is dropped
        {"dwordMax", true, "&hFFFFFFFF"}, {"dwordHigh", true, "&h12000034"},
        {"text", true, "C:\\x y"},        {"big", false, ""},
        {"missing", false, ""},           {"binary", true, "kept"},
    };
    frmAbout& box = aboutBox();
    for (const auto& c : cases) {
        // The starting text tells two results apart: a failed lookup empties it, while the binary
        // value is found but leaves it as it was.
        QString text = "kept";
        EXPECT_EQ(
            box.GetKeyValue(RegistryStore::LocalMachine, key, QString::fromLatin1(c.value), text),
            c.found)
            << c.value;
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.value;
    }
    QString text = "kept";
    // A missing key gives the same result as a missing value in an existing key.
    EXPECT_FALSE(box.GetKeyValue(RegistryStore::LocalMachine, "SOFTWARE\\None", "x", text));
    EXPECT_EQ(text, "");
}

} // namespace
