#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class AtomicFile;
class QIODevice;

// The picture as a 24-bit, bottom-up Windows bitmap file (BITMAPINFOHEADER, rows padded to
// four bytes), the layout every reader of BMP files knows. Empty for a null picture.
QByteArray encodeBmp24(const QImage& picture);

// Writes the same bytes to an open device or atomic file, a slice of rows at a time (no copy
// of the whole file in memory). False when the picture cannot be a bitmap or a write fell
// short; raises VbError 7 when the memory for a slice cannot be had.
bool writeBmp24(const QImage& picture, QIODevice& device);
bool writeBmp24(const QImage& picture, AtomicFile& file);

// Writes the picture as a 24-bit bitmap through a temporary file renamed into place, so a
// failed save leaves an existing file whole. False (with the reason in *error) on any
// failure; nothing is announced as written that was not. Raises VbError 7 when out of
// memory.
bool saveBmpFile(const QImage& picture, const QString& path, QString* error = nullptr);
