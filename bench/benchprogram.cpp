/*
 * Builds the program state on the first call and returns at once on later ones; callers then reach
 * the windows through formMontage() and mainModule(). The setup runs in a fixed order: platform
 * variable, application, configuration folder, screen and message box hook, and the main window
 * last. Ending resets the one global pointer, which takes the windows down first.
 */
#include "bench/benchprogram.h"

#include "output/picturewindows.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/screeninfo.h"
#include "platform/forms/windowmetrics.h"
#include "platform/system/picturebuffer.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

namespace {

struct Program
{
    std::unique_ptr<QApplication> app;
    // A destructor's body runs before the members are destroyed, so both calls finish while app
    // still exists.
    ~Program()
    {
        destroyPictureWindows();
        destroyFormMontage();
    }
};

} // namespace

namespace {
std::unique_ptr<Program> g_program;
} // namespace

void endBenchProgram()
{
    g_program.reset();
}

void ensureBenchProgram()
{
    if (g_program)
        return;
    g_program = std::make_unique<Program>();
    g_program->app = [] {
        // QApplication reads the variable when constructed, so it is set before that; a platform
        // the caller chose stays.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication refers to argc and argv for its whole life, so they must outlive this
        // lambda.
        static int argc = 1;
        static char name[] = "qv_bench";
        static char* argv[] = {name, nullptr};
        auto a = std::make_unique<QApplication>(argc, argv);
        static QTemporaryDir config;
        qputenv("QUORVIX_CONFIG_DIR", config.path().toLocal8Bit());
        setScreenInfo(ScreenInfo::designScreen());
        setWindowMetrics(WindowMetrics::testMetrics());
        setMsgBoxHook([](const MsgBoxRecord&) { return vbOK; });
        // QV_BENCH_PICTURE_BUFFERS=plain, huge or reused measures the picture memory without
        // its reuse, without huge pages either, or reused without huge pages.
        const QString buffers = qEnvironmentVariable("QV_BENCH_PICTURE_BUFFERS");
        if (buffers == QLatin1String("plain"))
            setPictureBufferMode(PictureBufferMode::Plain);
        else if (buffers == QLatin1String("huge"))
            setPictureBufferMode(PictureBufferMode::HugePages);
        else if (buffers == QLatin1String("reused"))
            setPictureBufferMode(PictureBufferMode::Reused);
        MainModule& mm = mainModule();
        mm.takeWindowMetrics();
        mm.silentLoad = false;
        mm.loadOnActivate = false;
        FormMontage& fm = formMontage();
        fm.setMethodChecked(0, true);
        fm.TextIncrement->setText(QStringLiteral("10"));
        return a;
    }();
}
