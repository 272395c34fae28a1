#include "platform/system/atomicfile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

AtomicFile::Fault g_fault = AtomicFile::Fault::None;

QString injected()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

} // namespace

AtomicFile::AtomicFile(const QString& path) : m_file(path) {}

void AtomicFile::setFaultForTests(Fault fault)
{
    g_fault = fault;
}

bool AtomicFile::fail(const QString& why)
{
    m_failed = true;
    m_error = why.isEmpty() ? QStringLiteral("Unknown error") : why;
    m_file.cancelWriting();
    return false;
}

bool AtomicFile::open()
{
    // QSaveFile refuses to write through a symbolic link's target silently; keep its default.
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(m_file.errorString());
    m_failed = false;
    return true;
}

bool AtomicFile::write(const char* data, qint64 size)
{
    if (m_failed)
        return false;
    if (g_fault == Fault::Write)
        return fail(injected());
    qint64 done = 0;
    while (done < size) {
        const qint64 n = m_file.write(data + done, size - done);
        if (n <= 0)
            return fail(m_file.errorString());
        done += n;
    }
    return true;
}

bool AtomicFile::commit()
{
    if (m_failed || !m_file.isOpen())
        return false;
    // QSaveFile::commit() flushes its buffer while closing but renames even when that flush
    // failed; flush and check first.
    if (g_fault == Fault::Flush || !m_file.flush())
        return fail(g_fault == Fault::Flush ? injected() : m_file.errorString());
    if (g_fault == Fault::Sync)
        return fail(injected());
    while (::fsync(m_file.handle()) != 0) {
        // A file system that cannot sync (EINVAL) has nothing more to write back.
        if (errno == EINVAL)
            break;
        if (errno != EINTR)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (g_fault == Fault::Rename)
        return fail(injected());
    if (!m_file.commit()) {
        m_failed = true;
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

QString AtomicFile::errorString() const
{
    return m_failed ? m_error : m_file.errorString();
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    AtomicFile f(path);
    const bool ok = f.open() && f.write(data) && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}
