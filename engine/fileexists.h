#pragma once

#include <QString>

// True when the file system gives the modification time of name; false on any failure
// (an empty name, a missing file, a name the system cannot take). Shows nothing.
bool fileExists(const QString& name);
