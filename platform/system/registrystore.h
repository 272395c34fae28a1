#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The registry as the program uses it: keys under a few roots, holding typed values, with the
// Win32 result codes. Kept as one file (written atomically after each change), and re-read on
// every call so separate stores on one file see each other's changes.
// Key paths use "\" between names; names compare regardless of case and keep the case they
// were created with.
class RegistryStore
{
public:
    enum Root : std::uint32_t {
        ClassesRoot = 0x80000000u,
        CurrentUser = 0x80000001u,
        LocalMachine = 0x80000002u,
    };
    enum Type : std::uint32_t {
        RegNone = 0,
        RegSz = 1,
        RegExpandSz = 2,
        RegBinary = 3,
        RegDword = 4
    };
    enum Result : long {
        Success = 0,
        FileNotFound = 2, // no such key or value
        AccessDenied = 5, // deleting a key that has subkeys; or the store cannot be written
        InvalidParameter = 87,
        MoreData = 234, // the value does not fit the buffer
    };

    struct Value
    {
        std::uint32_t type = RegNone;
        QByteArray data; // raw bytes as stored: REG_SZ with its closing NUL, REG_DWORD 4 bytes LE

        static Value sz(const QString& text); // UTF-8 text plus a NUL
        static Value dword(std::uint32_t v);
        QString text() const; // REG_SZ data up to its first NUL
        std::uint32_t dwordValue() const;
    };

    // The file "registry.json" in the given configuration folder.
    explicit RegistryStore(const QString& configFolder);

    const QString& filePath() const { return m_file; }

    // RegCreateKey: opens or creates the key and every key on the way.
    long createKey(Root root, const QString& keyPath) const;
    // RegOpenKeyEx: 0 when the key exists, 2 otherwise.
    long openKey(Root root, const QString& keyPath) const;
    // RegSetValueEx on an existing key ("" names the default value): 2 when the key is missing.
    long setValue(Root root, const QString& keyPath, const QString& valueName,
                  const Value& value) const;
    // RegQueryValueEx with a buffer of bufferSize bytes: 2 when key or value is missing, 234
    // when the data is longer than the buffer.
    long queryValue(Root root, const QString& keyPath, const QString& valueName, Value* out,
                    int bufferSize = 1024) const;
    // RegDeleteKey: 2 for a missing key, 5 for a key with subkeys.
    long deleteKey(Root root, const QString& keyPath) const;
    // RegDeleteValue: 2 when key or value is missing.
    long deleteValue(Root root, const QString& keyPath, const QString& valueName) const;

private:
    QString m_file;
};
