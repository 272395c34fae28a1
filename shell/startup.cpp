#include "shell/startup.h"

#include "engine/fileexists.h"
#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formused.h"
#include "output/offsetmarkers.h"
#include "output/picturehandoff.h"
#include "output/picturewindows.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/vberror.h"
#include "platform/system/shell.h"
#include "shell/formmontage.h"
#include "shell/formpreferences.h"
#include "shell/frmabout.h"
#include "shell/mainmodule.h"
#include "shell/platformchoice.h"
#include "shell/recentfiles.h"
#include "shell/settingsfile.h"
#include "shell/settingskeys.h"
#include "shell/startupseams.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace {

// The absolute, clean form of a file that was found; the name as given when it has gone
// since.
QString longNameOf(const QString& file)
{
    try {
        return getLongFileName(file);
    } catch (const VbError&) {
        return file;
    }
}

void reportMissingFile(const QString& file)
{
    msgBox(QStringLiteral("I am sorry, but I cannot find the file that is on the Shortcut or "
                          "Command Line used to call this  'Quorvix'  program."),
           vbOKOnly | vbExclamation, QStringLiteral("The command line was ") + file);
}

bool rawFileExists(const QByteArray& name)
{
    struct stat st
    {
    };
    return !name.isEmpty() && ::stat(name.constData(), &st) == 0;
}

// Steps C1 to C3. False when the program ends here.
bool readCommandLine(MainModule& mm, const QStringList& args)
{
    mm.commandLine = parseCommandLine(args);
    const QString file = mm.commandLine.file;
    if (file.isEmpty())
        return true;
    if (!isNameableText(file)) {
        // Its bytes are no UTF-8: it may exist, but no file call of the program can open it.
        if (rawFileExists(argumentBytes(file)))
            msgBox(QStringLiteral("The name of the file that is on the Shortcut or Command Line "
                                  "is not UTF-8 text, so this  'Quorvix'  program cannot open "
                                  "it."),
                   vbOKOnly | vbExclamation, QStringLiteral("Rename the file and try again"));
        else
            reportMissingFile(argumentDisplayText(file));
        mm.commandLine = CommandLine{};
        return true;
    }
    if (!fileExists(file)) {
        reportMissingFile(file);
        mm.commandLine = CommandLine{}; // its switches are lost with it
        return true;
    }
    const QString longName = longNameOf(file);
    if (hasPictureEnding(longName))
        return true;
    // Not a picture: the desktop opens it and the program ends. Executables, scripts and
    // launchers are never opened; the program then starts as if no file had been named.
    if (shellOpen(longName)) {
        QCoreApplication::processEvents();
        return false;
    }
    mm.commandLine.file.clear();
    return true;
}

void fillFirstFileBox(FormMontage& fm, const MainModule& mm, const SettingsFile& settings)
{
    if (!mm.commandLine.file.isEmpty()) {
        fm.textFileName->setText(longNameOf(mm.commandLine.file));
        return;
    }
    int copied = 0;
    const QString stored = settings.read(QLatin1String(SettingsKeys::kFirstFile), &copied);
    if (copied > 2)
        fm.textFileName->setText(stored.trimmed());
}

void fillIncrementBox(FormMontage& fm, const MainModule& mm, const SettingsFile& settings)
{
    if (mm.commandLine.hasIncrement)
        fm.TextIncrement->setText(mm.commandLine.incrementText);
    else
        fm.TextIncrement->setText(settings.read(QLatin1String(SettingsKeys::kIncrement)).trimmed());
}

void restoreRecentFiles(FormMontage& fm, const SettingsFile& settings)
{
    const RecentList list =
        recentListFrom([&settings](const QString& key) { return settings.read(key); });
    for (int k = 0; k < SettingsKeys::kRecentFileCount; ++k)
        fm.setRecentFileCaption(k, list[static_cast<std::size_t>(k)]);
}

} // namespace

StartupOutcome Main(const QStringList& args, const QString& programFolder)
{
    MainModule& mm = mainModule();
    const SettingsFile settings;

    mm.appFolder = programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
    mm.silentLoad = true;
    mm.takeWindowMetrics();
    mm.dragX = -999;
    mm.loadOnActivate = true;
    mm.projectLoading = false;
    mm.evaluating = false;

    if (!readCommandLine(mm, args))
        return StartupOutcome::Ended;

    // Editor bitmaps of a run that ended without cleaning up (a crash, a power cut), and
    // what a write of the settings file left when the program was killed during it.
    removeLeftoverTemporaryBitmaps();
    settings.removeLeftovers();

    showSplashWindow();

    // Told once: every later read takes the defaults without a word, and no write replaces
    // the file.
    if (const QString problem = settings.problem(); !problem.isEmpty())
        msgBox(QStringLiteral("The settings file is not read: ") + problem +
                   QStringLiteral("  The program starts with its default settings and leaves "
                                  "the file as it is."),
               vbOKOnly | vbExclamation, QStringLiteral("Do you always have bad luck like this?"));

    readPreferenceSettings([&](const QString& key) { return settings.read(key); }, mm.prefs);

    getScreenScale();
    FormMontage& fm = formMontage();
    resizeForm(fm);
    resizeForm(mainMontageWindow());
    resizeForm(spareSourceWindow());
    resizeForm(mainUsedWindow());
    loadPrinterChooserHidden();
    loadPreferencesWindowHidden();

    fm.showMaximized();
    fm.activateWindow();

    fillFirstFileBox(fm, mm, settings);
    fillIncrementBox(fm, mm, settings);

    mainMontageWindow(); // exists hidden since the scaling step

    fm.setMethodChecked(
        StoredValue::toMethodIndex(settings.read(QLatin1String(SettingsKeys::kMontageMethod))),
        true);
    mm.prefs.showOriginatingImage =
        StoredValue::toInt16(settings.read(QLatin1String(SettingsKeys::kOriginatingImage)));
    restoreRecentFiles(fm, settings);
    setTargetColor(settings.readTargetColor());
    if (mm.prefs.makeShortcut == 1)
        renewDesktopShortcut();
    return StartupOutcome::Running;
}

int quorvixMain(int argc, char** argv)
{
    // The platform goes on the command line Qt reads, before the user's own arguments, so a
    // "-platform" of the user's still wins; Qt takes both out again. Unlike QT_QPA_PLATFORM,
    // it is not inherited by the programs this one starts. Qt keeps argv while it runs.
    PlatformChoice choice = choosePlatform(DisplayEnvironment::ofProcess());
    if (choice.placementUpToCompositor)
        std::fputs(kWaylandPlacementNote, stderr);
    QByteArray platformSwitch("-platform");
    std::vector<char*> qtArgv(argv, argv + argc);
    if (!choice.platform.isEmpty() && !qtArgv.empty())
        qtArgv.insert(qtArgv.begin() + 1, {platformSwitch.data(), choice.platform.data()});
    int qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);

    QApplication app(qtArgc, qtArgv.data());
    QApplication::setApplicationName(QStringLiteral("Quorvix"));
    // Closing the main window ends the program, whatever other windows are still open.
    QApplication::setQuitOnLastWindowClosed(false);
    // The arguments as the bytes the system gave, not as Qt's lossy decoding of them.
    if (Main(argumentsFromArgv(qtArgc, qtArgv.data()), QCoreApplication::applicationDirPath()) ==
        StartupOutcome::Ended)
        return 0;
    const int code = QApplication::exec();
    // Windows go before the application object they need.
    destroyPictureWindows();
    destroyFormPreferences();
    destroyAboutBox();
    destroyFormMontage();
    return code;
}
