#pragma once

#include <QImage>
#include <QString>

// Reads a BMP, JPEG or GIF picture (the first frame of a GIF) and converts it at once to
// QImage::Format_BGR888: 3 bytes per pixel in the order blue, green, red, rows top to bottom,
// each row starting at scanLine(y) (rows are padded to 4 bytes). That is the byte order of the
// pixel stores and of the picture boxes, so showing and capturing a picture is a row copy.
//
// Throws VbError 53 when the file does not exist, 481 Invalid picture when it is no picture,
// is broken, is of another type or would need more memory than pictureMemoryLimit(), and
// 7 Out of memory when the memory could not be had.
QImage loadPicture(const QString& path);

// The bound on what decoding one picture may allocate, in bytes: a quarter of the machine's
// memory, at least 256 MB and at most 16 GB.
qint64 pictureMemoryLimit();
// Overrides the bound (0 returns to the machine's); for tests.
void setPictureMemoryLimit(qint64 bytes);
