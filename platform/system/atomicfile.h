#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// Writes a file through a temporary file beside it that is renamed into place by commit(),
// so a failed or abandoned write leaves the old file whole. Without commit() the temporary
// file is removed. Every write, the final flush and the sync to disk are checked: on a full
// disk the bytes often fail only when the buffer is flushed, and a rename after that would
// put an empty or cut file in place of the old one.
class AtomicFile
{
public:
    explicit AtomicFile(const QString& path);

    bool open();
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
    // Flushes, syncs and renames into place; false (the old file untouched) when any of it
    // failed, or when an earlier write did.
    bool commit();
    QString errorString() const;

    // Test seam: make every atomic write fail at one step, as a full disk or a failing
    // device would. None restores normal writing.
    enum class Fault { None, Write, Flush, Sync, Rename };
    static void setFaultForTests(Fault fault);

private:
    bool fail(const QString& why);

    QSaveFile m_file;
    bool m_failed = false;
    QString m_error;
};

// One-shot form: true when the whole file was written and renamed into place.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
