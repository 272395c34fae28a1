#pragma once

#include <QString>

// True when the file system gives the modification time of name; false on any failure
// (an empty name, a missing file, a name the system cannot take). Shows nothing.
bool fileExists(const QString& name);

// True when name is a regular file, or a link to one: what a series' first picture must be.
// A folder, a pipe or a device is no picture file that can be found or read.
bool regularFileExists(const QString& name);
