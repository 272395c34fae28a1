/*
 * Writes new content to a temporary file in the target's folder and renames it over the target
 * once it is complete. open() resolves links and creates the temporary file, write() collects
 * bytes in a buffer, finish() flushes, syncs, names and closes it, and replaceTarget() renames it;
 * the calls must come in that order. The descriptor and the temporary name show what has to be
 * cleaned up. A failing step records its reason and discards both, and later steps then refuse to
 * run until open() starts afresh. Separate helpers commit two files together and clear leftovers.
 */
#include "platform/system/atomicfile.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by every AtomicFile in the process, and read without a lock.
AtomicFile::Fault g_fault = AtomicFile::Fault::None;
QString g_faultTarget;
int g_faultAfter = 0;

// Bytes kept before they go to the file: small files reach the disk in one write.
constexpr qsizetype kBufferBytes = 64 * 1024;
// Links followed from the target, as the system's own limit for a path.
constexpr int kMaxLinks = 40;
constexpr int kSuffixLength = 6;

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray fileNameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The target's name, "." and six letters or digits.
QByteArray temporaryNameFor(const QByteArray& target)
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = target + '.';
    // The size of the array counts its closing NUL; subtracting 1 leaves 62, and bounded()
    // excludes its upper limit, so the NUL is never picked.
    for (int i = 0; i < kSuffixLength; ++i)
        name += kChars[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kChars) - 1)];
    return name;
}

bool isTemporaryNameOf(const QByteArray& candidate, const QByteArray& base)
{
    // The length test comes first, which makes the index below valid. For "a.txt" a match has 5 +
    // 1 + 6 = 12 characters, such as "a.txt.Ab3xYz".
    if (candidate.size() != base.size() + 1 + kSuffixLength || !candidate.startsWith(base) ||
        candidate[base.size()] != '.')
        return false;
    for (qsizetype i = base.size() + 1; i < candidate.size(); ++i) {
        const char c = candidate[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The file a path leads to through its symbolic links; empty with errno set when there
// are too many of them.
QByteArray followLinks(QByteArray path)
{
    for (int hops = 0;; ++hops) {
        struct stat st
        {
        };
        // A path that does not exist ends the walk as well, so a new file can be created, also at
        // the far end of a dangling link.
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        if (hops == kMaxLinks) {
            errno = ELOOP;
            return {};
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), link.data(), link.size());
        if (n <= 0 || n >= link.size())
            return path; // gone since, or too long: the open below reports it
        link.truncate(n);
        // A relative link counts from the folder holding it, not from the working directory:
        // "dir/a" pointing to "b" leads to "dir/b".
        path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
    }
}

// An unnamed temporary file can be given a name only through /proc.
bool unnamedFilesUsable()
{
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable;
}

} // namespace

AtomicFile::AtomicFile(const QString& path) : m_path(path) {}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::setFaultForTests(Fault fault, const QString& target, int after)
{
    g_fault = fault;
    g_faultTarget = target;
    g_faultAfter = after;
}

bool AtomicFile::faulty(Fault step) const
{
    if (g_fault != step || (!g_faultTarget.isEmpty() && g_faultTarget != m_path))
        return false;
    // Only matching steps count down. With 2, two of them pass and the third fails, as do later
    // ones, because the counter then stays at 0.
    if (g_faultAfter > 0) {
        --g_faultAfter;
        return false;
    }
    return true;
}

void AtomicFile::discard()
{
    // Closing an unnamed temporary file is enough to make it disappear; one with a name also needs
    // the unlink below. Both members are reset, so calling this again does nothing.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
    m_buffer.clear();
}

void AtomicFile::cancel()
{
    discard();
    m_finished = false;
}

bool AtomicFile::fail(const QString& why)
{
    // The text is settled before discard() runs, since its close and unlink may change errno.
    // m_failed outlasts the cleanup and blocks further steps.
    m_failed = true;
    m_error = why.isEmpty() ? QStringLiteral("Unknown error") : why;
    discard();
    return false;
}

bool AtomicFile::failWith(int error)
{
    return fail(reasonOf(error));
}

bool AtomicFile::open()
{
    // Opening again drops an unfinished attempt and its error, so one object can be used for
    // several writes.
    discard();
    m_failed = false;
    m_finished = false;
    m_error.clear();
    const QByteArray given = QFile::encodeName(m_path);
    if (given.isEmpty() || given.contains('\0'))
        return failWith(ENOENT);
    m_final = followLinks(given);
    if (m_final.isEmpty())
        return failWith(errno);

    struct stat st
    {
    };
    const bool exists = ::stat(m_final.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return failWith(EISDIR);
    // A device or a pipe is never replaced by a file of ours.
    if (exists && !S_ISREG(st.st_mode))
        return fail(QStringLiteral("Not a file that can be replaced"));
    // An existing file keeps its permissions; a new one gets 0666 less the umask. The
    // temporary file is private until it has them.
    const mode_t createMode = exists ? 0600 : 0666;

    if (unnamedFilesUsable())
        m_fd = ::open(folderOf(m_final).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    // Also reached when the folder's file system refuses unnamed files. O_EXCL makes creation fail
    // on a name already taken, and only that failure leads to another random name.
    while (m_fd < 0) {
        const QByteArray name = temporaryNameFor(m_final);
        m_fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW,
                      createMode);
        if (m_fd >= 0)
            m_temp = name;
        else if (errno != EEXIST)
            return failWith(errno);
    }
    // The mode is set through the descriptor because the file may have no name yet, and fchmod()
    // is not subject to the umask.
    if (exists)
        ::fchmod(m_fd, st.st_mode & 07777);
    m_buffer.reserve(kBufferBytes);
    return true;
}

bool AtomicFile::writeOut(const char* data, qint64 size)
{
    // In pieces the system takes in one call.
    while (size > 0) {
        const ssize_t n =
            ::write(m_fd, data, static_cast<std::size_t>(std::min<qint64>(size, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing is treated as a full disk; going on would repeat the loop
        // without progress.
        if (n <= 0)
            return failWith(n < 0 ? errno : ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

bool AtomicFile::flushBuffer()
{
    if (!writeOut(m_buffer.constData(), m_buffer.size()))
        return false;
    m_buffer.clear();
    return true;
}

bool AtomicFile::write(const char* data, qint64 size)
{
    if (m_failed || m_finished || m_fd < 0)
        return false;
    if (faulty(Fault::Write))
        return failWith(ENOSPC);
    // Buffered bytes must go out before a large block is written directly, or the order would
    // change. With 60000 bytes held and 10000 arriving, the sum passes 65536: the 60000 are
    // flushed and the 10000 buffered.
    if (m_buffer.size() + size >= kBufferBytes && !flushBuffer())
        return false;
    if (size < kBufferBytes) {
        m_buffer.append(data, static_cast<qsizetype>(size));
        return true;
    }
    return writeOut(data, size); // large writes go straight to the file
}

bool AtomicFile::nameTemporary()
{
    if (!m_temp.isEmpty())
        return true;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (;;) {
        const QByteArray name = temporaryNameFor(m_final);
        // Following the /proc link gives the open file itself a name. linkat() does not overwrite,
        // so a clash shows as EEXIST and another name is tried.
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            m_temp = name;
            return true;
        }
        if (errno != EEXIST)
            return failWith(errno);
    }
}

bool AtomicFile::finish()
{
    // After success the descriptor is gone, so a repeated call still answers true until the rename
    // or a cancel.
    if (m_failed || m_fd < 0)
        return m_finished && !m_failed;
    if (faulty(Fault::Flush))
        return failWith(ENOSPC);
    if (!flushBuffer())
        return false;
    if (faulty(Fault::Sync))
        return failWith(EIO);
    // The sync comes before the rename, so that a crash cannot leave the target's name on content
    // that was not yet on disk.
    while (::fsync(m_fd) != 0) {
        // A file system that cannot sync (EINVAL) has nothing more to write back.
        if (errno == EINVAL)
            break;
        if (errno != EINTR)
            return failWith(errno);
    }
    if (!nameTemporary())
        return false;
    const int fd = m_fd;
    // Cleared before closing, so that discard() cannot close the same number again after it may
    // have been reused.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return failWith(errno);
    m_finished = true;
    return true;
}

bool AtomicFile::replaceTarget()
{
    if (m_failed || !m_finished || m_temp.isEmpty())
        return false;
    if (faulty(Fault::Rename))
        return failWith(EIO);
    // Both names are in one folder, so the rename replaces the target in a single step and readers
    // see either the old file or the new one.
    if (::rename(m_temp.constData(), m_final.constData()) != 0)
        return failWith(errno);
    // The temporary name now belongs to nothing; forgetting it keeps discard() from unlinking that
    // path later.
    m_temp.clear();
    m_finished = false;
    return true;
}

QString AtomicFile::errorString() const
{
    return m_error;
}

bool commitTogether(AtomicFile& first, AtomicFile& second)
{
    if (!first.finish() || !second.finish()) {
        // cancel() leaves the error text alone, so the caller can still ask the failed file for
        // its reason.
        first.cancel();
        second.cancel();
        return false;
    }
    if (!first.replaceTarget()) {
        second.cancel();
        return false;
    }
    // By now the first target has been replaced, and a failure here does not bring its old content
    // back.
    return second.replaceTarget();
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    AtomicFile f(path);
    const bool ok = f.open() && f.write(data) && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

int removeLeftoverTemporaries(const QString& path)
{
    const QByteArray target = followLinks(QFile::encodeName(path));
    if (target.isEmpty())
        return 0;
    const QByteArray folder = folderOf(target);
    const QByteArray base = fileNameOf(target);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    int removed = 0;
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryNameOf(name, base))
            continue;
        struct stat st
        {
        };
        const QByteArray full = folder + '/' + name;
        // lstat() does not follow links, so a symbolic link with a matching name is left alone. A
        // file is counted only when its removal succeeded.
        if (::lstat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == me &&
            ::unlink(full.constData()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}
