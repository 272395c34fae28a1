#pragma once

#include <QString>

// A process's memory as the kernel counts it. `process` is a process id, or "self".
// Bytes of a /proc/PROCESS/status value ("VmRSS" resident now, "VmHWM" the peak); 0 when
// it cannot be read.
double statusBytes(const QString& process, const char* key);
// Starts a new peak: the kernel resets VmHWM to the present resident size.
bool resetPeak(const QString& process);
