#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// Writes a file through a temporary file beside it that is renamed into place by commit(),
// so a failed or abandoned write leaves the old file whole. Without commit() the temporary
// file is removed.
class AtomicFile
{
public:
    explicit AtomicFile(const QString& path);

    bool open();
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
    bool commit();
    QString errorString() const;

private:
    QSaveFile m_file;
    bool m_failed = false;
};

// One-shot form: true when the whole file was written and renamed into place.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
