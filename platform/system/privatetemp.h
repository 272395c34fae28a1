#pragma once

#include <QFile>
#include <QString>
#include <memory>

// The program's private folder for temporary files: "quorvix" under $XDG_RUNTIME_DIR, or
// "quorvix-<uid>" under the temp folder, mode 0700 and owned by us (checked every time, never
// followed through a link). Returns "" when no such folder can be had; *error says why.
QString privateTempFolder(QString* error = nullptr);

// Creates a new empty file (mode 0600) in the private folder, named prefix, a random part
// that cannot be guessed, and suffix ("qvdtempabc-", ".bmp"); created exclusively, never
// through a link. Returns its path, or "" on failure.
QString createPrivateTempFile(const QString& prefix, const QString& suffix,
                              QString* error = nullptr);

// The same, handing back the file open for writing.
std::unique_ptr<QFile> openPrivateTempFile(const QString& prefix, const QString& suffix,
                                           QString* error = nullptr);

// The temporary bitmap of the editor hand-off and the JPEG save, created empty: "qvdtemp",
// three lower-case letters drawn from the program's generator (letter = cint(97 + 25 * rnd()),
// so the sequence advances as the original's does) and ".bmp". A name already in use is
// drawn again.
QString createTemporaryBitmap(QString* error = nullptr);

// Creates the new empty file `name` (no folders) in the private folder, exclusively and never
// through a link. "" on failure; *taken is set when the name was already in use.
QString createPrivateTempFileNamed(const QString& name, bool* taken = nullptr,
                                   QString* error = nullptr);

// Marks this run as a user of the private folder for as long as the program runs (a shared
// lock on a file in it). True when no other run holds it, so what lies there was left by
// runs that have ended and may be removed.
bool holdPrivateTempFolder();

// Uses another base folder instead of $XDG_RUNTIME_DIR and the temp folder ("" restores);
// for tests.
void setPrivateTempBaseForTests(const QString& base);
