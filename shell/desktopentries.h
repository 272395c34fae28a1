#pragma once

#include <QString>

// The two ways the program can be started from outside its own windows: a launcher on the
// desktop, and an entry that the file manager offers for pictures. Neither changes the
// preferences; the preferences window stores what it asked for.

// The running program: the program folder and the executable's own name.
QString runningProgram();

// The desktop launcher "Quorvix.desktop" for `program`, replacing an earlier one; false,
// with nothing written, when there is no desktop folder or the launcher cannot be written.
bool renewDesktopShortcutFor(const QString& program);
QString desktopShortcutPath(); // "" without a desktop folder

// The keys "*\shell\Quorvix" and "*\shell\Quorvix\command" of the registry store, and a
// desktop entry in the user's applications folder that offers the program in "Open With"
// for BMP, JPEG and GIF files. True only when both are in place; a half-made entry is taken
// back.
bool addExplorerEntry();
// Takes the entry away again and tells the user how that went; true when the keys went.
bool removeExplorerEntry();
// The message when adding did not work.
void reportExplorerEntryNotAdded();

// Where the "Open With" entry lives, and the command stored for the file manager.
QString openWithEntryPath();
QString explorerCommand(const QString& program);

inline constexpr const char* kExplorerKey = "*\\shell\\Quorvix";
inline constexpr const char* kExplorerCommandKey = "*\\shell\\Quorvix\\command";
