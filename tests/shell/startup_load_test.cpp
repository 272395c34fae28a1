// The loads the main window makes by itself: on creation when "Load images" is set, on its
// first activation, and after a file was chosen with Browse.
#include "output/formpicture.h"
#include "output/formused.h"
#include "shell/settingskeys.h"
#include "shell/startup.h"
#include "tests/shell/series_fixture.h"

#include <QApplication>
#include <memory>

namespace {

class StartupLoad : public SeriesFixture
{
protected:
    // The series the first-file box names at design: the bundled sample in the program
    // folder.
    QStringList writeSampleSeries()
    {
        return series(QStringLiteral("program/samples"))
            .stem(QStringLiteral("scene"))
            .extension(QStringLiteral(".jpg"))
            .count(3)
            .write();
    }

    QStringList captionsOf(const QStringList& paths) const
    {
        QStringList out;
        for (int k = 1; k <= paths.size(); ++k)
            out << QStringLiteral("Image %1 -- ").arg(k) + paths[k - 1];
        return out;
    }

    // Activates the main window through the window system, as a click on it would. True
    // once its Activate handler has run: the first activation's load shows the source
    // windows, which take the activation from it, so that is watched through the flag.
    bool activateMainWindow()
    {
        FormMontage& main = fm();
        const bool first = mainModule().loadOnActivate;
        main.show();
        main.activateWindow();
        return processEventsUntil([&main, first] {
            return first ? !mainModule().loadOnActivate : QApplication::activeWindow() == &main;
        });
    }

    // Another window of the program takes the activation, then the main window again.
    bool reactivateMainWindow()
    {
        if (!m_other)
            m_other = std::make_unique<Form>(QStringLiteral("OtherWindow"));
        m_other->show();
        m_other->activateWindow();
        return processEventsUntil(
                   [this] { return QApplication::activeWindow() == m_other.get(); }) &&
               activateMainWindow();
    }

    void TearDown() override
    {
        m_other.reset();
        SeriesFixture::TearDown();
    }

private:
    std::unique_ptr<Form> m_other;
};

// --- "Load images" on creation -----------------------------------------------------------------

struct LoadImagesCase
{
    const char* name;
    const char* stored; // nullptr: the key is missing
    bool loads;
};

class LoadImagesSetting : public StartupLoad, public ::testing::WithParamInterface<LoadImagesCase>
{
};

TEST_P(LoadImagesSetting, CreatingTheMainWindowLoadsTheBoxsSeries)
{
    const LoadImagesCase& c = GetParam();
    const QStringList sample = writeSampleSeries();
    if (c.stored)
        store(QLatin1String(SettingsKeys::kLoadImages), QString::fromLatin1(c.stored));
    mainModule().silentLoad = true; // as start-up leaves it before the window is created

    formMontage(); // creates the window: its Load handler runs now

    EXPECT_EQ(firstFileBox(), sample[0]);
    if (c.loads) {
        EXPECT_EQ(mainModule().imageCount, 3);
        EXPECT_EQ(visibleCaptions(), captionsOf(sample));
    } else {
        EXPECT_EQ(mainModule().imageCount, 0);
        EXPECT_TRUE(visibleCaptions().isEmpty());
    }
    // The loader ends the silent phase whenever it runs.
    EXPECT_EQ(mainModule().silentLoad, !c.loads);
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join(u'\n').toStdString();
}

const LoadImagesCase kLoadImagesCases[] = {
    {"One", "1", true},
    {"Two", "2", true},
    {"LeadingBlanks", "  2", true},
    {"NumberThenText", "1 yes", true},
    {"Negative", "-1", true},
    {"Fraction", "0.5", true},
    {"Zero", "0", false},
    {"ZeroThenText", "0 no", false},
    {"TextFirst", "yes", false},
    {"TextBeforeNumber", "x1", false},
    {"Empty", "", false},
    {"Missing", nullptr, false},
};
INSTANTIATE_TEST_SUITE_P(Table, LoadImagesSetting, ::testing::ValuesIn(kLoadImagesCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Start-up fills the box only after the window was created, so the creation load takes the
// sample series and the first activation the stored file.
TEST_F(StartupLoad, StartUpLoadsTheSampleOnCreationAndTheStoredFileOnActivation)
{
    const QStringList sample = writeSampleSeries();
    const QStringList stored =
        series(QStringLiteral("stored")).stem(QStringLiteral("shot")).count(2).write();
    store(QLatin1String(SettingsKeys::kLoadImages), QStringLiteral("1"));
    store(QLatin1String(SettingsKeys::kFirstFile), stored[0]);

    ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
    EXPECT_EQ(firstFileBox(), stored[0]);
    EXPECT_EQ(visibleCaptions(), captionsOf(sample));
    EXPECT_TRUE(mainModule().loadOnActivate);

    ASSERT_TRUE(activateMainWindow());
    EXPECT_EQ(mainModule().imageCount, 2);
    EXPECT_EQ(visibleCaptions(), captionsOf(stored));
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join(u'\n').toStdString();
}

// --- first activation ---------------------------------------------------------------------------

// Start-up leaves the first load to the main window's first activation, which comes after
// the boxes were filled: it loads the command-line file, else the stored one, else the
// bundled sample; a stored file that has gone since is passed over without a word.
enum class Named { Sample, Stored, CommandLine };

struct StartCase
{
    const char* name;
    bool storeFile;   // "filename" holds a series
    bool storedThere; // ... that still exists
    bool commandLine; // the program is called with a series' first file
    Named box;        // what the box names after start-up
    bool loads;       // and whether the first activation loads it
};

class StartUpActivation : public StartupLoad, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(StartUpActivation, FirstActivationLoadsWhatTheBoxNames)
{
    const StartCase& c = GetParam();
    const QStringList sample = writeSampleSeries();
    SeriesMaker storedMaker =
        series(QStringLiteral("stored")).stem(QStringLiteral("shot")).count(2);
    const QStringList stored =
        c.storedThere ? storedMaker.write() : QStringList{storedMaker.first()};
    const QStringList given =
        series(QStringLiteral("given")).stem(QStringLiteral("take")).count(4).write();
    if (c.storeFile)
        store(QLatin1String(SettingsKeys::kFirstFile), stored[0]);

    ASSERT_EQ(Main(c.commandLine ? QStringList{given[0]} : QStringList{}, programDir()),
              StartupOutcome::Running);
    const QStringList& named = c.box == Named::Sample   ? sample
                               : c.box == Named::Stored ? stored
                                                        : given;
    EXPECT_EQ(firstFileBox(), named[0]);
    EXPECT_EQ(mainModule().imageCount, 0) << "nothing loads before the first activation";
    EXPECT_TRUE(mainModule().silentLoad);

    ASSERT_TRUE(activateMainWindow());
    EXPECT_FALSE(mainModule().silentLoad);
    EXPECT_EQ(visibleCaptions(), c.loads ? captionsOf(named) : QStringList{});
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join(u'\n').toStdString();
}

const StartCase kStartCases[] = {
    {"FirstStart", false, false, false, Named::Sample, true},
    {"StoredFile", true, true, false, Named::Stored, true},
    {"StoredFileGone", true, false, false, Named::Stored, false},
    {"CommandLineFile", true, true, true, Named::CommandLine, true},
};
INSTANTIATE_TEST_SUITE_P(Table, StartUpActivation, ::testing::ValuesIn(kStartCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct ActivationCase
{
    const char* name;
    bool silent;    // silentLoad when the window is first activated
    bool fileThere; // the first file exists then
    bool message;   // the missing-file message is shown
    int loaded;     // pictures loaded by the first activation
};

class FirstActivation : public StartupLoad, public ::testing::WithParamInterface<ActivationCase>
{
};

TEST_P(FirstActivation, LoadsOnceAndPassesOverAMissingFileWhileSilent)
{
    const ActivationCase& c = GetParam();
    SeriesMaker maker = series().count(3);
    if (c.fileThere)
        maker.write();
    setFirstFile(maker.first());
    MainModule& mm = mainModule();
    mm.silentLoad = c.silent;
    mm.loadOnActivate = true;

    ASSERT_TRUE(activateMainWindow());
    EXPECT_FALSE(mm.silentLoad);
    EXPECT_EQ(mm.imageCount, c.loaded);
    EXPECT_EQ(static_cast<int>(visibleCaptions().size()), c.loaded);
    if (c.message) {
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().text,
                  QStringLiteral("So very sorry, but I can't find that file."));
        EXPECT_EQ(msgBoxes->last().title, QStringLiteral("roll the dice again"));
    } else {
        EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join(u'\n').toStdString();
    }

    // The series on disk changes; later activations do not load it.
    msgBoxes->clear();
    maker.count(5).write();
    ASSERT_TRUE(reactivateMainWindow());
    ASSERT_TRUE(reactivateMainWindow());
    EXPECT_EQ(mm.imageCount, c.loaded);
    EXPECT_EQ(static_cast<int>(visibleCaptions().size()), c.loaded);
    EXPECT_TRUE(msgBoxes->empty());

    // Those activations did reach the handler: with the flag set again, the next one loads.
    mm.loadOnActivate = true;
    ASSERT_TRUE(reactivateMainWindow());
    EXPECT_EQ(mm.imageCount, 5);
}

const ActivationCase kActivationCases[] = {
    {"SeriesThere", true, true, false, 3},
    {"MissingWhileSilent", true, false, false, 0},
    {"MissingAfterTheSilentPhase", false, false, true, 0},
};
INSTANTIATE_TEST_SUITE_P(Table, FirstActivation, ::testing::ValuesIn(kActivationCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Browse -------------------------------------------------------------------------------------

enum class Choice { Cancel, SameFile, OtherFile };

struct BrowseLoadCase
{
    const char* name;
    Choice choice;
    int marksAfter; // ignore marks still checked
    int loaded;     // pictures loaded afterwards
    bool otherSeries;
};

class BrowseLoad : public StartupLoad, public ::testing::WithParamInterface<BrowseLoadCase>
{
};

TEST_P(BrowseLoad, BoxMarksAndSeries)
{
    const BrowseLoadCase& c = GetParam();
    SeriesMaker first = series(QStringLiteral("a")).count(3);
    const QStringList a = first.write();
    load(a[0]);
    ASSERT_EQ(mainModule().imageCount, 3);
    for (int i = 0; i < 10; ++i)
        fm().setIgnoreChecked(i, true);
    // Two more pictures on disk: a new load of the same series shows them.
    const QStringList aNow = first.count(5).write();
    const QStringList b = series(QStringLiteral("b")).stem(QStringLiteral("shot")).count(2).write();

    switch (c.choice) {
    case Choice::Cancel:
        dialogs->answerCancel();
        break;
    case Choice::SameFile:
        dialogs->answerFile(a[0]);
        break;
    case Choice::OtherFile:
        dialogs->answerFile(b[0]);
        break;
    }
    ASSERT_TRUE(user().click(QStringLiteral("CommandBrowse")));

    EXPECT_EQ(dialogs->count(), 1);
    EXPECT_EQ(firstFileBox(), c.otherSeries ? b[0] : a[0]);
    int marks = 0;
    for (int i = 0; i < 10; ++i)
        marks += fm().isIgnoreChecked(i) ? 1 : 0;
    EXPECT_EQ(marks, c.marksAfter);
    EXPECT_EQ(mainModule().imageCount, c.loaded);
    EXPECT_EQ(visibleCaptions(), captionsOf((c.otherSeries ? b : aNow).mid(0, c.loaded)));
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join(u'\n').toStdString();
}

const BrowseLoadCase kBrowseLoadCases[] = {
    {"Cancel", Choice::Cancel, 10, 3, false},
    {"SameFile", Choice::SameFile, 10, 5, false},
    {"OtherFile", Choice::OtherFile, 0, 2, true},
};
INSTANTIATE_TEST_SUITE_P(Table, BrowseLoad, ::testing::ValuesIn(kBrowseLoadCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
