#pragma once

#include <QByteArray>
#include <QString>

// Writes a file through a temporary file beside it that is renamed into place, so a failed
// or abandoned write leaves the old file whole; without a rename the temporary file is
// removed. Every write, the final flush and the sync to disk are checked: on a full disk the
// bytes often fail only when the buffer is flushed, and a rename after that would put an
// empty or cut file in place of the old one.
//
// A target that is a symbolic link is written through: the file it leads to is replaced and
// the link stays, as with every other writer of the program.
//
// The temporary file has no name until it is whole (where the system allows it), so a
// program killed while writing leaves nothing behind; once named it is the target's name,
// "." and six letters or digits.
class AtomicFile
{
public:
    explicit AtomicFile(const QString& path);
    // Removes a temporary file that was not renamed into place.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open();
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }

    // The new content made whole: flushed, synced to disk and named beside the target, so
    // only the rename is left. False when that, or an earlier write, failed.
    bool finish();
    // Renames the finished file into place; false (the old file untouched) when it failed.
    bool replaceTarget();
    // Both: false (the old file untouched) when any of it failed, or when an earlier write did.
    bool commit() { return finish() && replaceTarget(); }
    // Drops the new content: the temporary file goes, the target stays as it was.
    void cancel();

    QString errorString() const;

    // Test seam: make a step fail, as a full disk or a failing device would, for every file
    // or only for the file written under `target` (the path given to the constructor), once
    // `after` of those steps have gone through. None restores normal writing.
    enum class Fault { None, Write, Flush, Sync, Rename };
    static void setFaultForTests(Fault fault, const QString& target = QString(), int after = 0);

private:
    bool fail(const QString& why);
    bool failWith(int error);
    bool faulty(Fault step) const;
    bool writeOut(const char* data, qint64 size);
    bool flushBuffer();
    bool nameTemporary();
    void discard();

    QString m_path;     // as given
    QByteArray m_final; // the file that is replaced, links followed
    QByteArray m_temp;  // the temporary file's name, empty while it has none
    int m_fd = -1;
    QByteArray m_buffer;
    bool m_failed = false;
    bool m_finished = false;
    QString m_error;
};

// Writes two files as one change: both are written out and synced before either is renamed,
// and then `first` and `second` are renamed into place one right after the other. False when
// any step failed; a failure before the first rename leaves both targets as they were.
bool commitTogether(AtomicFile& first, AtomicFile& second);

// One-shot form: true when the whole file was written and renamed into place.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// Removes the temporary files that writes of `path` left behind when the program was killed
// between naming one and renaming it (the target's name, "." and six letters or digits,
// owned by this user). Only for a caller that knows no write of that file is under way.
// Returns how many were removed.
int removeLeftoverTemporaries(const QString& path);
