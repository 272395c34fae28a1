/*
 * Starts the desktop's opener as a child process and follows it by its process id. The constructor
 * either settles the result at once or leaves the state at Running; state() then polls the child
 * and turns Running into Opened or Failed, after which the id is not used again. An id still
 * Running at destruction moves to a list shared by the whole process, which the next constructor
 * sweeps.
 */
#include "platform/system/desktopopen.h"

#include "platform/system/shell.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Openers that outlived their DesktopOpen, reaped once they end so none stays a zombie.
std::vector<pid_t>& leftRunning()
{
    static std::vector<pid_t> pids;
    return pids;
}

void reapLeftRunning()
{
    std::vector<pid_t>& pids = leftRunning();
    // With WNOHANG, 0 means the child still runs, so its id stays. Its own id back means it was
    // reaped just now, and -1 that it cannot be waited for; both drop it from the list.
    std::erase_if(pids, [](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

// xdg-open with the file as its one argument, its input and output on /dev/null; no shell.
pid_t spawnOpener(const QString& opener, const QString& path)
{
    const QByteArray program = QFile::encodeName(opener);
    const QByteArray file = QFile::encodeName(path);
    // These pointers borrow from the two byte arrays above, which must stay alive until
    // posix_spawn has returned.
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(file.constData()),
                    nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

} // namespace

DesktopOpen::DesktopOpen(const QString& path)
{
    reapLeftRunning();
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (shellHookSet() || opener.isEmpty()) {
        m_state = shellOpen(path) ? State::Opened : State::Failed;
        return;
    }
    if (!openRefusal(path).isEmpty())
        return;
    // An absolute path starts with "/", so a file named "-x.txt" cannot be taken for an option of
    // the opener.
    m_pid = spawnOpener(opener, QFileInfo(path).absoluteFilePath());
    if (m_pid > 0)
        m_state = State::Running;
}

DesktopOpen::~DesktopOpen()
{
    if (m_state == State::Running)
        leftRunning().push_back(m_pid);
}

DesktopOpen::State DesktopOpen::state()
{
    // Once the child is reaped the system may give its id to another process, so a settled state
    // is returned without asking again.
    if (m_state != State::Running)
        return m_state;
    int status = 0;
    pid_t ended = 0;
    do
        ended = ::waitpid(m_pid, &status, WNOHANG);
    while (ended < 0 && errno == EINTR);
    if (ended == 0)
        return m_state;
    if (ended < 0)
        m_state = State::Opened; // reaped elsewhere: nothing can be told against it
    else
        m_state = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? State::Opened : State::Failed;
    return m_state;
}

DesktopOpen::State DesktopOpen::waitForEnd(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The state is read before the clock, so even with ms at 0 the opener is looked at once.
    while (state() == State::Running && timer.elapsed() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_state;
}
