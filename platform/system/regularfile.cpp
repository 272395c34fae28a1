/*
 * Reads a whole file into memory only if it is a regular file within a size limit, and otherwise
 * reports which kind of failure it was. The file is opened first and then examined through the
 * open descriptor, so the checks and the reads concern the same file even if the path is replaced
 * meanwhile. Each failure goes through fail, which fills the optional error and gives the empty
 * result.
 */
#include "platform/system/regularfile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<QByteArray> fail(FileReadError* error, FileReadError::Kind kind, const QString& path,
                               const QString& why)
{
    if (error) {
        error->kind = kind;
        error->message = QDir::toNativeSeparators(path) + u' ' + why;
    }
    return std::nullopt;
}

QString systemReason(int e)
{
    return QStringLiteral("cannot be read: ") + QString::fromLocal8Bit(std::strerror(e));
}

// Closes the descriptor on each of the many return paths; copying is barred because two owners
// would close the same number twice.
class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 cap, FileReadError* error)
{
    if (error)
        *error = FileReadError{};
    const QByteArray name = QFile::encodeName(path);
    // A zero byte would end the name early for open, which would then look at a different path.
    if (name.isEmpty() || name.contains('\0'))
        return fail(error, FileReadError::Missing, path, QStringLiteral("does not exist."));
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    const Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // Saved at once, since later calls may change errno.
        const int e = errno;
        // ENOTDIR means that a part of the path before the last is not a folder, so the file
        // cannot exist either.
        if (e == ENOENT || e == ENOTDIR)
            return fail(error, FileReadError::Missing, path, QStringLiteral("does not exist."));
        if (e == EISDIR)
            return fail(error, FileReadError::NotRegular, path,
                        QStringLiteral("is not a file that can be read."));
        return fail(error, FileReadError::Unreadable, path, systemReason(e));
    }
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        return fail(error, FileReadError::Unreadable, path, QStringLiteral("cannot be read."));
    if (!S_ISREG(st.st_mode))
        return fail(error, FileReadError::NotRegular, path,
                    QStringLiteral("is not a file that can be read."));
    const QString tooLarge = QStringLiteral("is larger than %1 bytes and is not read.").arg(cap);
    if (st.st_size > cap)
        return fail(error, FileReadError::TooLarge, path, tooLarge);
    // Back to blocking reads: a regular file never waits, and some file systems refuse
    // O_NONBLOCK reads.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

    // The size may change under us (or be reported as 0, as in /proc): read to the end and
    // keep to the cap whatever stat said.
    QByteArray content;
    content.reserve(static_cast<qsizetype>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            return fail(error, FileReadError::Unreadable, path, systemReason(e));
        }
        if (n == 0)
            break;
        // Tested before appending, so content never grows past cap; a file of exactly cap bytes is
        // still accepted.
        if (content.size() + n > cap)
            return fail(error, FileReadError::TooLarge, path, tooLarge);
        content.append(chunk, static_cast<qsizetype>(n));
    }
    return content;
}
