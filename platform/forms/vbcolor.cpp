/*
 * Packs colours with red in the lowest byte: vbRgb(255, 128, 0) gives 255 + 128 * 256 = 33023.
 */
#include "platform/forms/vbcolor.h"

std::int32_t vbRgb(int red, int green, int blue)
{
    // The masks wrap instead of clamping: 256 becomes 0.
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

QColor toQColor(std::int32_t vbColor)
{
    return QColor(vbColor & 0xFF, (vbColor >> 8) & 0xFF, (vbColor >> 16) & 0xFF);
}

std::int32_t fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return vbRgb(rgb.red(), rgb.green(), rgb.blue());
}
