#include "bench/x11/programdriver.h"

#include "bench/procmemory.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <stdexcept>

namespace {

const QString kMainTitle = QStringLiteral("Quorvix  -  from Veltmark");
const QString kMontageTitle = QStringLiteral("Montage in focus image from ");
const QString kLimitTitle = QStringLiteral("No wuckas mate");
const QString kCompareTitle = QStringLiteral("You can also compare the images visually");

// Design positions on the main window, in pixels of the 1024 x 768 design screen, from the
// top-left of the area under the menu bar; the program scales its controls to the screen.
constexpr double kFirstFileBoxX = 100, kCommandGoX = 820, kControlsY = 12;
constexpr double kMethodMenuX = 124;

int menuHeight()
{
    const int given = qEnvironmentVariableIntValue("QV_BENCH_MENU_HEIGHT");
    return given > 0 ? given : 19;
}

// User and system CPU ticks of a process so far.
long long cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray all = f.readAll();
    const QList<QByteArray> fields = all.mid(all.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

} // namespace

ProgramDriver::ProgramDriver(XSession& x, const QString& program, const QByteArray& settings)
    : m_x(x)
{
    if (!m_home.isValid())
        throw std::runtime_error("no temporary folder for the program's home");
    const QString config = m_home.filePath(QStringLiteral("config"));
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(config);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!settings.isEmpty()) {
        QFile ini(QDir(config).filePath(QStringLiteral("Quorvix.ini")));
        if (!ini.open(QIODevice::WriteOnly) || ini.write(settings) != settings.size())
            throw std::runtime_error("cannot write the program's settings");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("QUORVIX_CONFIG_DIR"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.setStandardOutputFile(QProcess::nullDevice());
    const auto started = XSession::Clock::now();
    m_program.start(program, {});
    if (!m_program.waitForStarted(10000))
        throw std::runtime_error("the program could not be started");

    // The splash goes at its next tick after a key; the main window follows and loads the
    // sample series on its first activation.
    x.waitForMap(QString(), started, 20);
    x.pump(0.3);
    x.key("Escape");
    m_main = x.waitForMap(kMainTitle, started, 20).first;
    x.waitForMap(QStringLiteral("Image 5 -- "), started, 30);
    waitUntilIdle();
}

ProgramDriver::~ProgramDriver()
{
    m_program.terminate();
    if (!m_program.waitForFinished(5000)) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
    m_x.pump(0.2);
}

void ProgramDriver::waitUntilIdle()
{
    // Idle: no CPU time spent over three looks 100 ms apart.
    long long last = -2;
    int still = 0;
    for (int i = 0; i < 600 && still < 3; ++i) {
        m_x.pump(0.1);
        const long long now = cpuTicks(m_program.processId());
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

QPoint ProgramDriver::mainPoint(double x, double y) const
{
    const QRect client = m_x.clientRect(m_main);
    const double sx = m_x.screenSize().width() / 1024.0;
    const double sy = m_x.screenSize().height() / 768.0;
    return QPoint(client.x() + static_cast<int>(x * sx),
                  client.y() + menuHeight() + static_cast<int>(y * sy));
}

void ProgramDriver::uncoverControls()
{
    // Picture windows as large as the screen are put over the main window's controls by
    // the window manager: they are moved below them, as a user would drag them, before the
    // controls are clicked (their size stays, so the next run finds them as it left them).
    const QRect client = m_x.clientRect(m_main);
    const QPoint below = mainPoint(0, 2 * kControlsY + 20);
    const QRect strip(client.x(), client.y(), client.width(), below.y() - client.y());
    bool moved = false;
    for (xcb_window_t w : m_x.mappedWindows())
        if (w != m_main && m_x.clientRect(w).adjusted(0, -40, 0, 0).intersects(strip)) {
            m_x.moveWindow(w, m_x.clientRect(w).x(), below.y() + 60);
            moved = true;
        }
    if (moved)
        waitUntilIdle();
}

void ProgramDriver::typeFirstFile(const QString& path)
{
    uncoverControls();
    const QPoint box = mainPoint(kFirstFileBoxX, kControlsY);
    m_x.moveMouse(box.x(), box.y());
    m_x.click();
    m_x.key("ctrl+a");
    m_x.type(path);
    waitUntilIdle();
}

double ProgramDriver::createImage(const QString& path)
{
    typeFirstFile(path);
    const QPoint go = mainPoint(kCommandGoX, kControlsY);
    m_x.moveMouse(go.x(), go.y());
    m_x.pump(0.05);
    const auto t0 = XSession::Clock::now();
    m_x.click();
    // A series of exactly 30 files brings the 30-picture message during the run: it is
    // answered at once, as the user would have to.
    bool answered = false;
    for (;;) {
        try {
            const auto mapped = m_x.waitForMap(kMontageTitle, t0, answered ? 300 : 0.05).second;
            waitUntilIdle();
            return std::chrono::duration<double>(mapped - t0).count();
        } catch (const std::runtime_error&) {
            if (answered || XSession::Clock::now() - t0 > std::chrono::seconds(300))
                throw;
        }
        if (m_x.isMappedSince(kLimitTitle, t0)) {
            m_x.keyFast(XSession::kReturn);
            answered = true;
        }
    }
}

double ProgramDriver::compareAllMethods()
{
    uncoverControls();
    const QRect client = m_x.clientRect(m_main);
    m_x.moveMouse(client.x() + static_cast<int>(kMethodMenuX), client.y() + menuHeight() / 2);
    m_x.click();
    m_x.pump(0.3);
    // The comparison is the menu's last visible item: Up from the opened menu reaches it.
    m_x.key("Up");
    waitUntilIdle();
    const auto t0 = XSession::Clock::now();
    m_x.keyFast(XSession::kReturn);
    const auto shown = m_x.waitForMap(kCompareTitle, t0, 600).second;
    waitUntilIdle();
    m_x.keyFast(XSession::kReturn);
    waitUntilIdle();
    return std::chrono::duration<double>(shown - t0).count();
}

double ProgramDriver::residentBytes() const
{
    return statusBytes(QString::number(m_program.processId()), "VmRSS");
}

double ProgramDriver::peakBytes() const
{
    return statusBytes(QString::number(m_program.processId()), "VmHWM");
}

bool ProgramDriver::resetPeak() const
{
    return ::resetPeak(QString::number(m_program.processId()));
}
