/*
 * Gives each test a closed-off environment and takes it down afterwards. SetUp() creates the
 * folders, redirects the environment variables to them, fixes the screen and metrics, and then
 * installs the fakes and hooks. TearDown() removes the hooks and fakes before it restores the
 * environment and deletes the folders. Actions queued by onNextModal() are used up by the modal
 * hook, one per window shown.
 */
#include "tests/support/qvtest.h"

#include "platform/forms/busyguard.h"
#include "platform/forms/doevents.h"
#include "platform/forms/menus.h"
#include "platform/forms/pointer.h"
#include "platform/forms/screeninfo.h"
#include "platform/forms/windowmetrics.h"
#include "platform/system/help.h"
#include "platform/system/taskbar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

void QvTest::SetUp()
{
    m_root = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_root->isValid());
    // Resolves symbolic links, so these paths match ones the program has resolved itself. The
    // folder must already exist for this to work.
    m_rootPath = QDir(m_root->path()).canonicalPath();
    const QDir root(m_rootPath);
    m_programDir = root.filePath(QStringLiteral("program"));
    m_configDir = root.filePath(QStringLiteral("config"));
    m_homeDir = root.filePath(QStringLiteral("home"));
    m_runtimeDir = root.filePath(QStringLiteral("runtime"));
    for (const QString& d :
         {m_programDir, m_configDir, m_homeDir, m_runtimeDir,
          m_homeDir + QStringLiteral("/.config"), m_homeDir + QStringLiteral("/Desktop")})
        ASSERT_TRUE(QDir().mkpath(d));
    // The XDG rules require a runtime folder that only its owner can access.
    QFile::setPermissions(m_runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    setEnv("QUORVIX_CONFIG_DIR", m_configDir);
    setEnv("HOME", m_homeDir);
    setEnv("XDG_CONFIG_HOME", m_homeDir + QStringLiteral("/.config"));
    setEnv("XDG_DATA_HOME", m_homeDir + QStringLiteral("/.local/share"));
    setEnv("XDG_DESKTOP_DIR", m_homeDir + QStringLiteral("/Desktop"));
    setEnv("XDG_RUNTIME_DIR", m_runtimeDir);

    setScreenInfo(ScreenInfo::designScreen());
    setWindowMetrics(WindowMetrics::testMetrics());
    resetGlobals();

    // Constructing the helpers installs their hooks, and resetting them in TearDown() removes
    // those hooks again.
    msgBoxes.emplace();
    dialogs.emplace();
    clock.emplace();
    shell.emplace();
    Form::setModalHook([this](Form& form) {
        m_modalShown.append(form.designName());
        if (!m_modalActions.empty()) {
            // Taken off the queue before it runs, so a modal window opened by the action gets the
            // next action, not this one again.
            auto action = std::move(m_modalActions.front());
            m_modalActions.pop_front();
            action(form);
        }
        // A modal show ends when the window goes; make sure it has.
        if (form.isVisible()) {
            if (form.isLoaded())
                form.unload();
            else
                form.hide();
        }
    });
    setPopupHook([this](QMenu*, const PopupRecord& r) {
        m_popups.append(Popup{r.menuName, r.clientPos});
    });
}

// GoogleTest calls this even when SetUp() stopped at a failed assertion, so each step must cope
// with things never set up.
void QvTest::TearDown()
{
    setPopupHook({});
    Form::setModalHook({});
    shell.reset();
    clock.reset();
    dialogs.reset();
    msgBoxes.reset();
    resetGlobals();
    resetScreenInfo();
    resetWindowMetrics();
    // Runs backwards so that the oldest value wins: if HOME went from A to B to C, the list holds
    // A then B, and A is written last.
    for (auto it = m_savedEnv.rbegin(); it != m_savedEnv.rend(); ++it) {
        // No saved value means the variable was unset, which is not the same as empty, so it is
        // removed.
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
    m_savedEnv.clear();
    m_root.reset();
}

void QvTest::resetGlobals()
{
    setProgramEnding(false);
    setPointer(Pointer::Default);
    BusyGuard::resetForTests();
    resetTaskbar();
    resetHelpCalls();
}

void QvTest::setEnv(const char* name, const QString& value)
{
    std::optional<QByteArray> old;
    if (qEnvironmentVariableIsSet(name))
        old = qgetenv(name);
    m_savedEnv.append({QByteArray(name), old});
    qputenv(name, value.toUtf8());
}

QString QvTest::pathIn(const QString& relative) const
{
    const QString path = QDir(m_rootPath).filePath(relative);
    // Only the parent folders are made: "a/b.txt" creates "a" but no file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString QvTest::writeFile(const QString& relative, const QByteArray& contents) const
{
    const QString path = pathIn(relative);
    QFile f(path);
    // An ASSERT would not compile here, because it needs a function that returns void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(contents);
    return path;
}

QByteArray QvTest::readFile(const QString& path) const
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void QvTest::onNextModal(std::function<void(Form&)> action)
{
    m_modalActions.push_back(std::move(action));
}
