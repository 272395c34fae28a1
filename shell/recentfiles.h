#pragma once

#include <QString>

// Puts a series' first file (or a project) at the top of the File menu's recent-file list.
void addRecentFile(const QString& name);
