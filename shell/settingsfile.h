#pragma once

#include "platform/system/profilefile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The settings file "Quorvix.ini", section "preferences", in the per-user configuration
// folder (the program folder is read-only on an installed system). There is no cache:
// every read goes to the file, every write changes it at once.
class SettingsFile
{
public:
    // The file in the configuration folder of this user.
    SettingsFile();
    explicit SettingsFile(QString path);

    const QString& path() const { return m_path; }

    // A missing file or key reads "0", "key=" reads "". Path keys ("filename", the recent
    // files) are read through a buffer long enough for a path, the others through 255
    // characters. copied receives the number of characters the read returned. The value
    // ends at a NUL held in the file, as the profile functions' buffer would end it.
    QString read(const QString& key, int* copied = nullptr) const;

    // A key's numeric value; a hand-edited value too large for any number ("1e309") never
    // stops the program: it reads as the infinity of its sign.
    double readNumber(const QString& key) const;
    // "Target color" as start-up and the series loader hand it to setTargetColor: rounded
    // and taken modulo 2^24, so any stored text gives a colour.
    float readTargetColor() const;

    // Why a settings file that exists is not read (a FIFO, a device, a file past the size
    // cap, one without read permission): it then reads as missing and is never written over.
    // Empty when the file is readable or simply missing.
    QString problem() const;

    // False when the value was not written: a value or key holding CR or LF is never
    // written, and a failed write leaves the file as it was. Another copy of the program
    // writing other keys at the same time never loses them (ProfileFile).
    bool write(const QString& key, const QString& value) const;

    // Several keys in one rewrite, so a program killed in between leaves all or none.
    using KeyValues = ProfileFile::KeyValues;
    bool write(const KeyValues& values) const;

    // The settings as they are stored at one moment, read by the rules of read().
    class Stored
    {
    public:
        explicit Stored(const std::optional<QByteArray>& content) : m_content(content) {}
        bool exists() const { return m_content.has_value(); }
        QString read(const QString& key) const;

    private:
        const std::optional<QByteArray>& m_content;
    };
    // A change that depends on what is stored: `change` sees the settings as they are under
    // the file's lock and returns the keys to write, in one rewrite. False, with `change` not
    // called, when the file exists but cannot be read or the lock cannot be had.
    bool update(const std::function<KeyValues(const Stored&)>& change) const;

    // Removes the temporary files that writes left behind when the program was killed in
    // the middle of one; how many.
    int removeLeftovers() const;
    // A number in decimal without blanks.
    bool writeNumber(const QString& key, double value) const;

private:
    QString m_path;
};
