#pragma once

#include "shell/settingskeys.h"

#include <QString>
#include <array>
#include <functional>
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

// The list as the settings hold it, read key by key: each value without its surrounding
// blanks, and "0" (what a missing key reads as) an empty entry.
RecentList recentListFrom(const std::function<QString(const QString& key)>& read);

// Changes the list as it is stored, so two copies of the program running at once add to one
// list instead of writing over each other's: under the settings file's lock the list is read
// from the file, changed (`change` names the places it set), the changed places written in
// one rewrite, and the menu then shows the list. Without a settings file that can be read
// the change is made to the menu's own list, and a setting that cannot be written is passed
// over.
using RecentChange = std::function<RecentList(const RecentList& list, std::vector<int>* changed)>;
void changeRecentList(const RecentChange& change);

// Puts a series' first file (or a project) at the top of the list, in the main window's
// menu and in the settings file at once. A name holding a line break is never added.
void addRecentFile(const QString& name);
