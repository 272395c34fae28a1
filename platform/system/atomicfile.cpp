#include "platform/system/atomicfile.h"

AtomicFile::AtomicFile(const QString& path) : m_file(path) {}

bool AtomicFile::open()
{
    // QSaveFile refuses to write through a symbolic link's target silently; keep its default.
    m_failed = !m_file.open(QIODevice::WriteOnly);
    return !m_failed;
}

bool AtomicFile::write(const char* data, qint64 size)
{
    if (m_failed)
        return false;
    qint64 done = 0;
    while (done < size) {
        const qint64 n = m_file.write(data + done, size - done);
        if (n <= 0) {
            m_failed = true;
            m_file.cancelWriting();
            return false;
        }
        done += n;
    }
    return true;
}

bool AtomicFile::commit()
{
    if (m_failed)
        return false;
    return m_file.commit();
}

QString AtomicFile::errorString() const
{
    return m_file.errorString();
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    AtomicFile f(path);
    const bool ok = f.open() && f.write(data) && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}
