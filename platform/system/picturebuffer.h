#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>

// Images for decoded pictures. A large picture's pixels come from memory of their own, and
// a buffer that a picture gave up is kept for the next picture of the same size: decoding a
// series again then writes into memory that is already there instead of faulting in fresh
// pages, which costs more than the decoding itself. The memory is in ordinary pages: asking
// for huge pages made a fresh process's first run wait on the kernel gathering them (0.29 x
// djpeg against 0.50 x end to end, ten 12-megapixel pictures, on a machine in use).
//
// The image's bytes are not cleared: the caller writes every row before the image is shown
// or read. Raises VbError 7 when the memory cannot be had.
QImage newPictureImage(QSize size, QImage::Format format);

// Bytes kept in buffers that no picture uses, and the most that are kept.
std::size_t idlePictureBufferBytes();
void setIdlePictureBufferLimit(std::size_t bytes);
// Gives the kept buffers back to the system.
void releaseIdlePictureBuffers();
// Test seam: every new image of more than `bytes` fails as an allocation that found no
// memory (VbError 7); 0 restores.
void setPictureAllocationLimitForTests(std::size_t bytes);
// How new images get their memory; for measuring. Plain: Qt's own allocation; Reused:
// mappings of our own kept for the next picture, in ordinary pages.
enum class PictureBufferMode { Plain, HugePages, HugePagesReused, Reused };
void setPictureBufferMode(PictureBufferMode mode);
