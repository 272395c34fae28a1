#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a whole file that the program keeps its own data in (settings, registry store,
// projects). Only a regular file is read, and only up to a size cap: a FIFO would block the
// read for ever, and a link to /dev/zero or a huge file would take all memory.
struct FileReadError
{
    enum Kind {
        None,
        Missing,    // no such file (or a folder on the way is missing)
        NotRegular, // a FIFO, a device, a folder, a socket
        TooLarge,   // larger than the cap
        Unreadable, // no permission, an I/O error
    };
    Kind kind = None;
    QString message; // a sentence for the user, naming the file
};

// The cap for the program's own text files (settings, registry store, projects): they are
// small, and this leaves a hand-edited or grown file plenty of room.
inline constexpr qint64 kDataFileCap = 16 * 1024 * 1024;

// The file's bytes, or nullopt with *error filled (when given). A symbolic link is followed;
// what it points at must be a regular file.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 cap,
                                          FileReadError* error = nullptr);
