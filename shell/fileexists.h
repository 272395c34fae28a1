#pragma once

#include <QString>

// True when the file's modification time can be read; false on any failure, never a
// message. A folder counts, as it did for the original's file test.
bool fileExists(const QString& name);
