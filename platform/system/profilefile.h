#pragma once

#include "platform/system/regularfile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A profile (INI) file read and written by the rules of the Windows profile functions, which
// the settings file and the project reader rely on:
//  - section and key names match regardless of case and of the blanks around them; the first
//    matching section is the one searched, and the first matching key in it wins;
//  - a value loses its surrounding blanks and then one pair of enclosing quotes (" or ');
//  - a read copies at most bufferSize - 1 characters and reports how many it copied; a missing
//    key, section or file (or one that cannot be read) gives the default, "0" for our callers;
//    "key=" gives the empty text;
//  - lines starting with ";" are comments; a line without "=" is a key with an empty value;
//  - a write creates the file, the section or the key as needed, replaces the first match and
//    keeps every other line; it goes through a temporary file renamed into place, and reads
//    the file and writes it again under an exclusive lock (FileLock), so a key that another
//    writer, in this program or another copy of it, wrote meanwhile is never lost.
// Files are UTF-8 (a line that is not valid UTF-8 is read as Latin-1 and written back
// unchanged); CRLF is written, CR, LF and CRLF are read.
class ProfileFile
{
public:
    // The buffer the program's readers use: 255 characters, so at most 254 are returned.
    static constexpr int kDefaultBufferSize = 255;

    struct ReadResult
    {
        QString value;
        int count = 0; // characters copied, as GetPrivateProfileString returns it
    };

    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }

    // Larger files are not read: they read as missing and are never written over.
    static constexpr qint64 kFileCap = kDataFileCap;

    // GetPrivateProfileString. Never fails: an unreadable file reads as missing, and so does
    // one that is no regular file (a FIFO, a device) or is larger than kFileCap.
    ReadResult read(const QString& section, const QString& key,
                    const QString& defaultValue = QStringLiteral("0"),
                    int bufferSize = kDefaultBufferSize) const;
    // The value alone.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QStringLiteral("0"),
                       int bufferSize = kDefaultBufferSize) const
    {
        return read(section, key, defaultValue, bufferSize).value;
    }

    // GetPrivateProfileString without a key name: the names of the section's keys, each
    // followed by a zero character, and one more zero character at the end (a lone zero
    // character when the section or file is missing). When they do not fit in bufferSize
    // characters, the last name that fits is cut and two zero characters end the text; count is
    // then bufferSize - 2, else the length without the final zero.
    ReadResult readKeyNames(const QString& section, int bufferSize) const;
    static ReadResult readKeyNamesFrom(const QByteArray& content, const QString& section,
                                       int bufferSize);

    // Why the file, though it exists, reads as missing; nullopt when it is readable or
    // simply missing. For a caller that tells the user once.
    std::optional<FileReadError> problem() const;

    // WritePrivateProfileString. Throws VbError 5 when the section, key or value holds CR or LF
    // (it would break the file's lines). Returns false when the file could not be written (or is
    // one that reads as missing though it exists); the old file is then left whole.
    bool write(const QString& section, const QString& key, const QString& value) const;

    // Keys and their values, written in one rewrite of the file.
    using KeyValues = std::vector<std::pair<QString, QString>>;
    bool write(const QString& section, const KeyValues& values) const;
    // A change that depends on what the file holds: under the lock, `change` gets the file's
    // bytes as they are now (nullopt when there is no file) and returns the keys to write, all
    // in one rewrite. False, with `change` not called, for a file that exists but cannot be
    // read, or when the lock cannot be had; false too when the write fails.
    bool
    update(const QString& section,
           const std::function<KeyValues(const std::optional<QByteArray>& current)>& change) const;

    // Removes what writes of this file left behind when the program was killed in the middle
    // of one (see removeLeftoverTemporaries), under the lock so no write is under way.
    int removeLeftoverTemporaries() const;

    // The same rules on a file's bytes, for callers and tests that hold the text themselves.
    static ReadResult readFrom(const QByteArray& content, const QString& section,
                               const QString& key,
                               const QString& defaultValue = QStringLiteral("0"),
                               int bufferSize = kDefaultBufferSize);
    static QByteArray writeInto(const QByteArray& content, const QString& section,
                                const QString& key, const QString& value);

private:
    QString m_path;
};
