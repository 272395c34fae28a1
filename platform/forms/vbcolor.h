#pragma once

#include <QColor>
#include <cstdint>

// Colours are kept as the original stores them: red + 256 * green + 65536 * blue.
// Bits above the 24 colour bits (system colour flags) are ignored.
std::int32_t vbRgb(int red, int green, int blue);
QColor toQColor(std::int32_t vbColor);
std::int32_t fromQColor(const QColor& color);
