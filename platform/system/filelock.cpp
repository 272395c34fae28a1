/*
 * Takes the lock in the constructor, blocking until it is free; a failure at any step leaves m_fd
 * at -1.
 */
#include "platform/system/filelock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path + QStringLiteral(".lock"));
    if (path.isEmpty() || name.contains('\0'))
        return;
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile: an inherited copy would
    // hold the lock after this object has closed its own.
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return;
        }
    }
    m_fd = fd;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing lets the lock go
}
