#pragma once

#include "shell/settingskeys.h"

#include <QString>
#include <array>
#include <vector>

// The File menu's recent-file list: 12 places, newest first, mirrored key by key in the
// settings file ("recent file 0" .. "recent file 11"). An entry is a series' first file or
// "project " and a project's name without its ".mon"; names keep their case (file names are
// case-sensitive here), so an entry always reopens the file it names.

using RecentList = std::array<QString, SettingsKeys::kRecentFileCount>;

// The list after adding `name`: a name already in the list (exact comparison) moves to the
// top and the entries above its old place move down one; a new name pushes every entry down
// and the twelfth leaves. *changed receives the places whose caption was set, in the order
// they are written (bottom up, place 0 last).
RecentList recentListWith(const RecentList& list, const QString& name,
                          std::vector<int>* changed = nullptr);

// Puts a series' first file (or a project) at the top of the list, in the main window's
// menu and in the settings file at once. A name holding a line break is never added; a
// setting that cannot be written is passed over.
void addRecentFile(const QString& name);
