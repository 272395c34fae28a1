/*
 * Creates temporary files in a folder that is kept to the current user. The creating functions get
 * the folder from privateTempFolder(), which chooses and checks it anew on each call, and then
 * create the file exclusively, so an existing one is never taken over. They report failure by an
 * empty or null result, with a text in the optional error argument. A lock file in the same folder
 * lets holdPrivateTempFolder() tell whether another run is active.
 */
#include "platform/system/privatetemp.h"

#include "platform/runtime/random.h"
#include "platform/runtime/vbnumber.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString& baseOverride()
{
    static QString base;
    return base;
}

// Returns false in every case, so that a check can report and return in one statement; error may
// be null.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Makes sure path is a real folder of ours that nobody else can enter.
bool ensurePrivateFolder(const QString& path, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    // A folder that already exists is no failure yet: the checks below decide whether it will do.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(error, path + QStringLiteral(": ") + errnoText());
    struct stat st
    {
    };
    // lstat does not follow a symbolic link, so a link at this path is seen as one and fails the
    // folder check.
    if (::lstat(native.constData(), &st) != 0)
        return fail(error, path + QStringLiteral(": ") + errnoText());
    if (!S_ISDIR(st.st_mode))
        return fail(error, path + QStringLiteral(" is not a folder"));
    // Another user's folder is refused whatever its mode bits say, since its owner could change
    // them again.
    if (st.st_uid != ::geteuid())
        return fail(error, path + QStringLiteral(" belongs to another user"));
    // 077 covers the group and other bits: a folder at 0755 is narrowed to 0700, one at 0700 is
    // left alone.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return fail(error, path + QStringLiteral(": ") + errnoText());
    return true;
}

QString randomPart()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    // bounded(36) gives 0 to 35, which fits the 26 letters and 10 digits and leaves out the
    // closing zero. Twelve draws allow about 4.7 * 10^18 names.
    for (int i = 0; i < 12; ++i)
        s.append(QLatin1Char(kChars[QRandomGenerator::system()->bounded(36)]));
    return s;
}

// Creates the file exclusively; returns its descriptor or -1.
int createExclusive(const QString& prefix, const QString& suffix, QString* path, QString* error)
{
    const QString folder = privateTempFolder(error);
    if (folder.isEmpty())
        return -1;
    // A slash would put the file somewhere other than directly in the checked folder.
    if (prefix.contains(u'/') || suffix.contains(u'/')) {
        fail(error, QStringLiteral("a temporary name holds no folders"));
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + u'/' + prefix + randomPart() + suffix;
        // O_EXCL makes the test and the creation one step, so two processes cannot both get the
        // same name. O_CLOEXEC keeps the descriptor out of programs started later.
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *path = candidate;
            return fd;
        }
        // Another random name helps only against a clash; other errors end the search at once.
        if (errno != EEXIST) {
            fail(error, candidate + QStringLiteral(": ") + errnoText());
            return -1;
        }
    }
    fail(error, QStringLiteral("no free temporary name"));
    return -1;
}

} // namespace

void setPrivateTempBaseForTests(const QString& base)
{
    baseOverride() = base;
}

QString privateTempFolder(QString* error)
{
    QString folder;
    if (!baseOverride().isEmpty()) {
        folder = baseOverride() + QStringLiteral("/quorvix");
    } else {
        // The runtime folder is used only when it is an absolute path to an existing folder. The
        // fallback may be shared between users, so the user id goes into the name: user 1000 gets
        // quorvix-1000.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
            folder = runtime + QStringLiteral("/quorvix");
        else
            folder = QDir::tempPath() + QStringLiteral("/quorvix-") + QString::number(::geteuid());
    }
    folder = QDir::cleanPath(folder);
    if (!ensurePrivateFolder(folder, error))
        return QString();
    return folder;
}

QString createPrivateTempFile(const QString& prefix, const QString& suffix, QString* error)
{
    QString path;
    const int fd = createExclusive(prefix, suffix, &path, error);
    if (fd < 0)
        return QString();
    ::close(fd);
    return path;
}

std::unique_ptr<QFile> openPrivateTempFile(const QString& prefix, const QString& suffix,
                                           QString* error)
{
    const QString path = createPrivateTempFile(prefix, suffix, error);
    if (path.isEmpty())
        return nullptr;
    // Opened again by name (QFile forgets the name of a descriptor it adopts); nobody else can
    // reach into the private folder in between.
    auto file = std::make_unique<QFile>(path);
    // ExistingOnly keeps this from making a new file should the first one be gone. The caller gets
    // an open file and has to delete it, as QFile only closes it.
    if (!file->open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        fail(error, file->errorString());
        QFile::remove(path);
        return nullptr;
    }
    return file;
}

QString createPrivateTempFileNamed(const QString& name, bool* taken, QString* error)
{
    if (taken)
        *taken = false;
    // This is the whole file name, not a part of one, so the two dot entries have to be ruled out
    // as well.
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String("..") ||
        name == QLatin1String(".")) {
        fail(error, QStringLiteral("a temporary name holds no folders"));
        return QString();
    }
    const QString folder = privateTempFolder(error);
    if (folder.isEmpty())
        return QString();
    const QString path = folder + u'/' + name;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Only a clash counts as taken, which tells createTemporaryBitmap() that another name is
        // worth trying.
        if (taken)
            *taken = errno == EEXIST;
        fail(error, path + QStringLiteral(": ") + errnoText());
        return QString();
    }
    ::close(fd);
    return path;
}

QString createTemporaryBitmap(QString* error)
{
    // 26^3 names; a run that holds more than a few is already unusual.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        QString letters;
        // 97 is the letter a and 97 + 25 is z: a draw of 0.2 gives 102, an f.
        for (int i = 0; i < 3; ++i)
            letters.append(
                QChar(static_cast<char16_t>(cint(97.0 + 25.0 * static_cast<double>(rnd())))));
        bool taken = false;
        const QString path = createPrivateTempFileNamed(
            QStringLiteral("qvdtemp") + letters + QStringLiteral(".bmp"), &taken, error);
        // After a clash, error may still hold its text although a later name worked, so success is
        // told by the path alone.
        if (!path.isEmpty() || !taken)
            return path;
    }
    fail(error, QStringLiteral("no free temporary name"));
    return QString();
}

bool holdPrivateTempFolder()
{
    // The descriptor stays open on purpose: closing it would give up the lock. The system closes
    // it when the process ends, even after a crash.
    static int heldFd = -1;
    static QString heldFolder;
    const QString folder = privateTempFolder();
    if (folder.isEmpty())
        return false;
    if (heldFd >= 0 && heldFolder == folder)
        return false; // this run already holds it; what lies there may be its own
    // Reached when the folder has changed since the last call; the lock on the old one is given up
    // first.
    if (heldFd >= 0)
        ::close(heldFd);
    heldFd = ::open(QFile::encodeName(folder + QStringLiteral("/runs.lock")).constData(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    heldFolder = folder;
    if (heldFd < 0)
        return false;
    // Alone when the exclusive lock can be had; then kept shared, so later runs see us.
    const bool alone = ::flock(heldFd, LOCK_EX | LOCK_NB) == 0;
    ::flock(heldFd, LOCK_SH);
    // The shared request just above has no LOCK_NB, so it can wait for a run that has the
    // exclusive lock and has not yet turned it into a shared one.
    return alone;
}
