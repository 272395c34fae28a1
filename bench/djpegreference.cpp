/*
 * Times an external decoder over a list of files and takes medians of such figures. Each child is
 * waited for before the next starts, so process start-up is part of the time.
 */
#include "bench/djpegreference.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

double djpegSeriesSeconds(const QStringList& paths)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (const QString& path : paths) {
        const QByteArray file = path.toLocal8Bit();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 1 is the child's standard output; this process keeps its own.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char prog[] = "djpeg";
        char bmp[] = "-bmp";
        char* argv[] = {prog, bmp, const_cast<char*>(file.constData()), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "djpeg", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // The order matters: pid is valid only after a successful spawn, and status only after
        // waitpid has filled it.
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            throw std::runtime_error("djpeg -bmp failed");
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // For example, 3, 1, 2, 10 sorts to 1, 2, 3, 10 and gives (2 + 3) / 2 = 2.5.
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}
